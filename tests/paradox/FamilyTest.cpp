#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zet::paradox;
using zet::test::TempFolder;

namespace {

QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    out.sort();
    return out;
}

// A keyed table with a blob file, plus companions written by other programs
// in mixed letter case, and a stranger with the same base name.
void makeFamily(const TempFolder& dir)
{
    auto t = TableFile::create(dir.file("Trend.DB"), zet::test::analyserStyleTable());
    t->insert(zet::test::analyserStyleRecords(t->definition(), 1)[0]);
    t->flush(false);
    dir.write("trend.x02", "secondary");
    dir.write("TREND.Y02", "secondary");
    dir.write("Trend.VAL", "checks");
    dir.write("Trend.txt", "not part of the table");
}

} // namespace

TEST(Family, CompanionsAreFoundIgnoringCase)
{
    TempFolder dir;
    makeFamily(dir);
    const QStringList expected{"TREND.Y02", "Trend.DB", "Trend.MB", "Trend.PX", "Trend.VAL", "trend.x02"};
    EXPECT_EQ(names(familyFiles(dir.file("trend.db"))), expected);
    EXPECT_EQ(QFileInfo(findTableFile(dir.file("TREND.db"))).fileName(), QStringLiteral("Trend.DB"));
    EXPECT_TRUE(tableExists(dir.file("tReNd.Db")));
    EXPECT_EQ(TableFile::open(dir.file("trend.db"))->properties().indexCount, 2);
}

TEST(Family, CopyRenameDeleteCarryEveryCompanion)
{
    TempFolder dir;
    makeFamily(dir);
    copyFamily(dir.file("trend.db"), dir.file("Copy.DB"));
    EXPECT_EQ(names(familyFiles(dir.file("Copy.DB"))),
              (QStringList{"Copy.DB", "Copy.MB", "Copy.PX", "Copy.VAL", "Copy.Y02", "Copy.x02"}));
    EXPECT_EQ(TableFile::open(dir.file("Copy.DB"))->recordCount(), 1);

    EXPECT_THROW(copyFamily(dir.file("Trend.DB"), dir.file("COPY.db")), ParadoxError);
    EXPECT_THROW(renameFamily(dir.file("Copy.DB"), dir.file("trend.DB")), ParadoxError);
    EXPECT_THROW(copyFamily(dir.file("Missing.DB"), dir.file("Other.DB")), ParadoxError);

    renameFamily(dir.file("copy.db"), dir.file("Moved.DB"));
    EXPECT_TRUE(familyFiles(dir.file("Copy.DB")).isEmpty());
    EXPECT_EQ(TableFile::open(dir.file("Moved.DB"))->read(0), TableFile::open(dir.file("Trend.DB"))->read(0));

    deleteFamily(dir.file("MOVED.DB"));
    deleteFamily(dir.file("Trend.DB"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Trend.txt"});
}
