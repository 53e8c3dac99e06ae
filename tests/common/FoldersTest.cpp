/*
 * Checks case-insensitive file look-up in a folder: which spelling wins when several match, names
 * beyond ASCII, and look-ups relative to the current folder. It also covers answering several
 * names in one call and listing files by the start of their names. Each test builds its files in a
 * fresh TempFolder.
 */
#include "TempFolder.h"

#include "zet/common/Folders.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(Folders, TrailingSeparator)
{
    // An empty folder becomes the root, and a separator that is already present is not doubled.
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
    // Both exact.DB and EXACT.db match; the spelling that was asked for is preferred.
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "exact.DB"), base + "exact.DB"); // exact spelling wins
    EXPECT_TRUE(FindFileIgnoringCase(dir.path(), "missing.DB").isEmpty());
    EXPECT_TRUE(FileExistsIgnoringCase(dir.path(), "zetconfigtab_var.DB"));
    // Only files count, so the folder Sub is not found when looking for sub.
    EXPECT_FALSE(FileExistsIgnoringCase(dir.path(), "sub")); // a folder is not a file
    // When nothing matches, the resolved path is the name as asked, joined to the folder.
    EXPECT_EQ(ResolveFileIgnoringCase(dir.path(), "New.DB"), base + "New.DB");
}

TEST(Folders, SpellingChosenInCodeOrderWhenNoneIsExact)
{
    test::TempFolder dir;
    dir.write("fuzz.jnl", "x");
    dir.write("Fuzz.jnl", "x");
    dir.write("FUZZ.JNL", "x");
    // With no exact match, the spelling that sorts first by code unit wins: 'F' comes before 'f'
    // and 'U' before 'u', so FUZZ.JNL beats Fuzz.jnl and fuzz.jnl.
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "fuzz.JNL"), IncludeTrailingSeparator(dir.path()) + "FUZZ.JNL");
}

TEST(Folders, FindsNamesBeyondAsciiAndRelativeToTheCurrentFolder)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("\u00d6lk\u00fchler.DB"), "x");
    dir.write("plain.db", "x");
    const QString base = IncludeTrailingSeparator(dir.path());
    struct Case {
        QString name;
        QString found; // empty: none
    };
    // Case folding covers letters beyond ASCII, but an accented letter never matches its plain
    // form, and an extra character after the name makes it a different name.
    const Case cases[] = {
        {QStringLiteral("\u00f6LK\u00dcHLER.db"), base + QStringLiteral("\u00d6lk\u00fchler.DB")},
        {QStringLiteral("\u00d6lk\u00fchler.DB"), base + QStringLiteral("\u00d6lk\u00fchler.DB")},
        {QStringLiteral("olkuhler.DB"), {}},
        {QStringLiteral("PLAIN.DB"), base + "plain.db"},
        {QStringLiteral("pl\u00e4in.db"), {}},
        {QStringLiteral("plain.db\u00e9"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFileIgnoringCase(dir.path(), c.name), c.found) << c.name.toStdString();

    // No folder: the current one, and the answer as bare as the question.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Found names carry no folder when none was given, whatever case the request used.
    EXPECT_EQ(FindFileIgnoringCase(QString(), "Plain.DB"), QStringLiteral("plain.db"));
    EXPECT_EQ(FindFileIgnoringCase(QString(), "plain.db"), QStringLiteral("plain.db"));
    EXPECT_TRUE(FindFileIgnoringCase(QString(), "other.db").isEmpty());
    // Puts back the process-wide current folder so that later tests see the one they started with.
    QDir::setCurrent(previous);
}

TEST(Folders, FindsSeveralNamesAtOnce)
{
    test::TempFolder dir;
    dir.write("Trend.DB", "x");
    dir.write("trend.jnl", "x");
    dir.write("TREND.JNL", "x");
    // A longer name that begins with one asked for is not it (a swap record
    // being written aside is not the swap record).
    dir.write("trend.swap.new", "x");
    const QString base = IncludeTrailingSeparator(dir.path());
    // Includes an empty name and one file asked for in several spellings; each entry is answered
    // in place, in the order asked.
    const QStringList names{"Trend.DB", "Trend.JNL", "Trend.SWAP", "", "TREND.db", "trend.JNL"};
    const QStringList expected{base + "Trend.DB", base + "TREND.JNL", QString(), QString(), base + "Trend.DB",
                               base + "TREND.JNL"};
    // The batch call must agree, entry by entry, with separate calls.
    EXPECT_EQ(FindFilesIgnoringCase(dir.path(), names), expected);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(FindFileIgnoringCase(dir.path(), names[i]), expected[i]) << names[i].toStdString();
}

TEST(Folders, ListsFilesByTheStartOfTheirNames)
{
    test::TempFolder dir;
    const QString base = IncludeTrailingSeparator(dir.path());
    QSet<QString> files;
    // Long names, so the listing takes several reads of the folder.
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("table_with_a_long_name_%1.DB").arg(i);
        dir.write(name, "x");
        files << name;
    }
    dir.write(".hidden", "x");
    files << ".hidden";
    QDir(dir.path()).mkdir("Sub");
    // A link to a folder is left out of the listing, but a dangling link is listed, as are hidden
    // files; folders themselves are not listed.
    ASSERT_EQ(::symlink("Sub", QFile::encodeName(base + "toSub").constData()), 0);
    ASSERT_EQ(::symlink("gone", QFile::encodeName(base + "dangling").constData()), 0);
    files << "dangling";
    const QStringList tables{"Trend.DB", "TREND.px", "trend.MB", "Trends.DB", QStringLiteral("\u00d6lk\u00fchler.DB"),
                             QStringLiteral("\u00f6LK\u00dcHLER.px")};
    for (const QString& t : tables) {
        dir.write(t, "x");
        files << t;
    }
    QDir(dir.path()).mkdir("trend.folder");

    const auto set = [](const QStringList& l) { return QSet<QString>(l.begin(), l.end()); };
    // An empty prefix lists every file.
    EXPECT_EQ(set(FolderFileNamesStartingWith(dir.path(), QString())), files);
    struct Case {
        QString prefix;
        QSet<QString> found;
    };
    // Prefixes match in any case, so 'TREND' also finds Trends.DB while 'trend.' does not, and a
    // prefix longer than every name finds nothing.
    const Case cases[] = {
        {"trend.", {"Trend.DB", "TREND.px", "trend.MB"}},
        {"TREND", {"Trend.DB", "TREND.px", "trend.MB", "Trends.DB"}},
        {QStringLiteral("\u00d6LK\u00dcHLER."), {QStringLiteral("\u00d6lk\u00fchler.DB"), QStringLiteral("\u00f6LK\u00dcHLER.px")}},
        {"olkuhler.", {}},
        {"Trend.DB.", {}},
        {"dang", {"dangling"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set(FolderFileNamesStartingWith(dir.path(), c.prefix)), c.found) << c.prefix.toStdString();
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(FolderFileNamesStartingWith(base + "missing", QString()).isEmpty());
}

} // namespace
