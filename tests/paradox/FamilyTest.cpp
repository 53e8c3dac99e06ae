#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <gtest/gtest.h>

#include <map>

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

TEST(Family, OnlyTheFamilysSuffixesBelongToIt)
{
    TempFolder dir;
    makeFamily(dir);
    // Belong: the table's own files and secondary indexes Xnn, Ynn, XGn, YGn
    // (n hexadecimal) in any letter case.
    for (const char* name : {"trend.tv", "Trend.FAM", "trend.xg3", "TREND.YGa", "Trend.XfF", "trend.y0a"})
        dir.write(name, "x");
    // Do not: other suffixes, other lengths, other digits, other base names.
    for (const char* name : {"Trend.X1", "Trend.XG", "Trend.XGG", "trend.X0G", "Trend.DBX", "Trend.MB~", "Trend.Z01",
                             "Trend.", "Trends.DB", "Tren.DB", ".DB", "Trend.X 1"})
        dir.write(name, "x");
    const QStringList expected{"TREND.Y02", "TREND.YGa", "Trend.DB", "Trend.FAM", "Trend.MB", "Trend.PX",
                               "Trend.VAL", "Trend.XfF", "trend.tv", "trend.x02", "trend.xg3", "trend.y0a"};
    EXPECT_EQ(names(familyFiles(dir.file("Trend.DB"))), expected);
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

namespace {

QString swapSeen;
QByteArray swapBytes;

void keepSwapRecord(const char* step)
{
    if (std::strcmp(step, "swap-done") == 0) {
        QFile f(swapSeen);
        if (f.open(QIODevice::ReadOnly))
            swapBytes = f.readAll();
    }
}

QString journalSeen;
QString dataSeen;
QByteArray journalBytes;
QByteArray dataBytes;

// Keeps a copy of the journal and of the .DB as they stand while a flush
// writes in place (its blocks written, its header not yet).
void keepJournal(const char* step)
{
    if (std::strcmp(step, "db-header") == 0) {
        QFile f(journalSeen);
        if (f.open(QIODevice::ReadOnly))
            journalBytes = f.readAll();
        QFile d(dataSeen);
        if (d.open(QIODevice::ReadOnly))
            dataBytes = d.readAll();
    }
}

} // namespace

// A journal left by a killed program undoes its flush at the next open, but
// never acts on another table that later takes the same name.
TEST(Family, JournalRollsBackItsFlushButNotANewTableOfTheName)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048, 1);
    const auto records = zet::test::analyserStyleRecords(def, 30);
    const QString path = dir.file("Units.DB");
    {
        auto t = TableFile::create(path, def);
        for (int i = 0; i < 20; ++i)
            t->insert(records[size_t(i)]);
        t->flush(false);
        journalSeen = dir.file("Units.JNL");
        dataSeen = path;
        setWriteObserver(keepJournal);
        for (int i = 20; i < 30; ++i)
            t->insert(records[size_t(i)]);
        t->flush(false);
        setWriteObserver(nullptr);
    }
    ASSERT_FALSE(journalBytes.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("Units.JNL")));
    // As if the power had failed after the flush was complete, before its
    // journal was retired on disk: the flush stands.
    dir.write("Units.JNL", journalBytes);
    EXPECT_EQ(TableFile::open(path)->recordCount(), 30);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Units.JNL")));
    // As if the program had died in the middle of writing in place.
    dir.write("Units.JNL", journalBytes);
    dir.write("Units.DB", dataBytes);
    EXPECT_EQ(TableFile::open(path)->recordCount(), 20);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Units.JNL")));
    EXPECT_TRUE(verifyTable(path).ok);

    dir.write("Units.JNL", journalBytes);
    deleteFamily(path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    {
        auto t = TableFile::create(path, def);
        for (const auto& r : records)
            t->insert(r);
        t->flush(false);
    }
    EXPECT_EQ(TableFile::open(path)->recordCount(), 30);
    EXPECT_TRUE(verifyTable(path).ok);
}

// The record of a finished swap is removed without a sync: when a power
// failure brings it back, the next open finishes the swap again and finds
// nothing left to do.
TEST(Family, ASwapRecordThatComesBackChangesNothing)
{
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048, 1);
    const QString path = dir.file("Units.DB");
    {
        auto t = TableFile::create(path, def);
        for (const auto& r : zet::test::analyserStyleRecords(def, 40))
            t->insert(r);
        t->flush(true);
    }
    swapSeen = dir.file("Units.SWAP");
    setWriteObserver(keepSwapRecord);
    restructure(path, QStringLiteral("BLOCK SIZE"), QStringLiteral("4096"));
    setWriteObserver(nullptr);
    ASSERT_TRUE(swapBytes.contains("drop"));
    auto files = [&] {
        std::map<QString, QByteArray> out;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile f(dir.file(name));
            if (f.open(QIODevice::ReadOnly))
                out[name] = f.readAll();
        }
        return out;
    };
    const auto after = files();
    dir.write("Units.SWAP", swapBytes);
    EXPECT_EQ(TableFile::open(path)->recordCount(), 40);
    EXPECT_EQ(files(), after);
    EXPECT_EQ(readProperties(path).blockSize, 4096);
    // Spelt in another letter case (a copy through a disk that changes it):
    // found, finished and removed the same way.
    dir.write("units.swap", swapBytes);
    EXPECT_EQ(TableFile::open(path)->recordCount(), 40);
    EXPECT_EQ(files(), after);
}
