#include "TempFolder.h"

#include "zet/common/Folders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(Folders, TrailingSeparator)
{
    EXPECT_EQ(IncludeTrailingSeparator(""), "/");
    EXPECT_EQ(IncludeTrailingSeparator("/data"), "/data/");
    EXPECT_EQ(IncludeTrailingSeparator("/data/"), "/data/");
}

TEST(Folders, FindsFilesIgnoringCase)
{
    test::TempFolder dir;
    dir.write("ZETConfigTab_Var.db", "x");
    dir.write("exact.DB", "x");
    dir.write("EXACT.db", "y");
    QDir(dir.path()).mkdir("Sub");

    const QString base = IncludeTrailingSeparator(dir.path());
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "ZETConfigTab_Var.DB"), base + "ZETConfigTab_Var.db");
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "exact.DB"), base + "exact.DB"); // exact spelling wins
    EXPECT_TRUE(FindFileIgnoringCase(dir.path(), "missing.DB").isEmpty());
    EXPECT_TRUE(FileExistsIgnoringCase(dir.path(), "zetconfigtab_var.DB"));
    EXPECT_FALSE(FileExistsIgnoringCase(dir.path(), "sub")); // a folder is not a file
    EXPECT_EQ(ResolveFileIgnoringCase(dir.path(), "New.DB"), base + "New.DB");
}

} // namespace
