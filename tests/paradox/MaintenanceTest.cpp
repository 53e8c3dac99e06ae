/*
 * Exercises the table maintenance utilities: restructure (level, block size, strict integrity),
 * verify and rebuild. The helpers build a populated table, read back every record, and record a
 * SHA-1 per file in a folder. Tests compare records before and after a change, or compare
 * snapshots to show that a refused call left every file byte-identical. Other tests patch raw
 * bytes of the .DB and .MB files to fake damage, then check what verify reports and what rebuild
 * recovers, backs up, or moves to the problem and key-violation tables. pxlib serves as an outside
 * reader of header fields such as version, block size and table name.
 */
#include "PxlibOracle.h"
#include "TempFolder.h"
#include "TestTables.h"

#include <zet/paradox/Paradox.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace zet::paradox;
using zet::test::TempFolder;

namespace {

// Opens the table and collects every record by index, so two calls can be compared for equality;
// the table object is destroyed when t leaves scope on return.
std::vector<Record> allRecords(const QString& path)
{
    auto t = TableFile::open(path);
    std::vector<Record> out;
    for (int i = 0; i < t->recordCount(); ++i)
        out.push_back(t->read(i));
    return out;
}

// Maps each plain file name in the folder to the SHA-1 of its content; equal snapshots mean no
// file was added, removed or changed.
QMap<QString, QByteArray> folderSnapshot(const QString& path)
{
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(path).entryList(QDir::Files)) {
        QFile f(QDir(path).filePath(name));
        f.open(QIODevice::ReadOnly);
        out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// Always writes Config.DB, so each TempFolder holds one such table; flush(true) runs before t is
// destroyed on return.
QString makeTable(const TempFolder& dir, int level, int blockSize, bool strict, int count = 200)
{
    TableDef def = zet::test::analyserStyleTable(level, blockSize);
    def.strictIntegrity = strict;
    const QString path = dir.file("Config.DB");
    auto t = TableFile::create(path, def);
    for (const auto& r : zet::test::analyserStyleRecords(def, count))
        t->insert(r);
    t->flush(true);
    return path;
}

} // namespace

TEST(Restructure, Level4To7WithIntegrityKeepsRecords)
{
    TempFolder dir;
    const QString path = makeTable(dir, 4, 2048, false);
    const auto before = allRecords(path);
    // A stray secondary index file, which the listing after the restructure must no longer
    // contain.
    dir.write("Config.X02", "secondary index");

    restructure(path, "LEVEL", "7");
    restructure(path, "STRICTINTEGRTY", "TRUE");
    // The repeated call changes no setting. After these three calls the header is expected to
    // report restructureVersion 3.
    restructure(path, "STRICTINTEGRTY", "TRUE");
    // The lower-case name still finds Config.DB, the file written under mixed case.
    const TableProperties p = readProperties(dir.file("config.db"));
    EXPECT_EQ(p.level, 7);
    EXPECT_TRUE(p.strictIntegrity);
    EXPECT_EQ(p.blockSize, 2048);
    EXPECT_EQ(p.restructureVersion, 3);
    EXPECT_EQ(allRecords(path), before);
    // A secondary index would point into the old blocks: it is not carried over.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Config.DB", "Config.MB", "Config.PX"}));
    EXPECT_EQ(zet::test::pxlibRead(path).fileVersion, 70);
    // The header names the table, not the temporary family it was written as.
    EXPECT_EQ(zet::test::pxlibRead(path).tableName, QStringLiteral("Config"));
    EXPECT_TRUE(verifyTable(path).ok);
}

TEST(Restructure, BlockSizeAndLevel3)
{
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(3, 1024);
    // The fields come from the level 3 layout, but the table is created at level 4 with strict
    // integrity, so the later move to level 3 must drop strict integrity.
    def.level = 4;
    def.strictIntegrity = true;
    auto t = TableFile::create(dir.file("Old.DB"), def);
    for (const auto& r : zet::test::analyserStyleRecords(def, 300))
        t->insert(r);
    t->flush(true);
    t.reset();
    const auto before = allRecords(dir.file("Old.DB"));

    // Each restructure is followed by a properties check, so the block size change must persist
    // before the level change runs on the rewritten file.
    restructure(dir.file("Old.DB"), "BLOCK SIZE", "4096");
    EXPECT_EQ(readProperties(dir.file("Old.DB")).blockSize, 4096);
    restructure(dir.file("Old.DB"), "LEVEL", "3");
    const TableProperties p = readProperties(dir.file("Old.DB"));
    EXPECT_EQ(p.level, 3);
    EXPECT_FALSE(p.strictIntegrity);
    EXPECT_EQ(allRecords(dir.file("Old.DB")), before);
    // pxlib reports the block size in kilobytes: 4096 bytes is 4.
    EXPECT_EQ(zet::test::pxlibRead(dir.file("Old.DB")).blockSizeKb, 4);
}

// A refused value leaves every file byte-identical.
TEST(Restructure, RefusedValuesLeaveFilesUntouched)
{
    TempFolder dir;
    const QString path = makeTable(dir, 7, 2048, true, 50);
    const auto before = folderSnapshot(dir.path());
    // The option name STRICTINTEGRTY is accepted as spelled above, so the spelling STRICTINTEGRITY
    // is expected to be refused.
    const std::vector<std::pair<QString, QString>> refused{
        {"LEVEL", "3"}, // memo, logical and timestamp fields
        {"LEVEL", "4"}, // logical and timestamp fields
        {"LEVEL", "6"},
        {"LEVEL", ""},
        {"BLOCK SIZE", "8192"},
        {"BLOCK SIZE", "3000"},
        {"BLOCK SIZE", ""},
        {"STRICTINTEGRTY", "YES"},
        {"STRICTINTEGRITY", "TRUE"},
    };
    for (const auto& [option, value] : refused) {
        EXPECT_THROW(restructure(path, option, value), ParadoxError)
            << option.toStdString() << "=" << value.toStdString();
        // The snapshot is compared after every attempt, so a refused call may not leave a
        // temporary or partial file either.
        EXPECT_EQ(folderSnapshot(dir.path()), before) << option.toStdString();
    }
}

// Restructure and rebuild replace the family's files: files marked
// read-only are refused, and the new files keep the old mode, owner and
// group, so the other users of a shared folder keep their access.
TEST(Restructure, ReadOnlyFamilyIsRefusedAndAccessIsKept)
{
    TempFolder dir;
    const QString path = makeTable(dir, 7, 2048, true, 50);
    // A table with memo fields has at least its .DB and .MB files in the family.
    const QStringList family = familyFiles(path);
    ASSERT_GE(family.size(), 2);
    auto setMode = [&](mode_t mode) {
        for (const QString& f : familyFiles(path))
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), mode), 0);
    };
    // Mode 0444 on every family file; both replacing operations must then throw with a message
    // naming read-only.
    setMode(0444);
    const auto before = folderSnapshot(dir.path());
    // Restructure and rebuild are tried in turn; each must throw and leave the folder as
    // snapshotted.
    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { restructure(path, "BLOCK SIZE", "4096"); }, [&] { rebuildTable(path); }}) {
        try {
            attempt();
            ADD_FAILURE() << "a read-only table was replaced";
        } catch (const ParadoxError& e) {
            EXPECT_TRUE(e.message().contains("read-only")) << e.message().toStdString();
        }
        EXPECT_EQ(folderSnapshot(dir.path()), before);
    }

    // 0640 gives the owner write access back, so both operations can now replace the files.
    setMode(0640);
    // Only root may give the files another owner; others check the mode.
    const bool root = ::geteuid() == 0;
    // The owner and group 4321 and 8765 are set only when running as root, and expectAccess checks
    // them only then.
    if (root) {
        for (const QString& f : familyFiles(path))
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 4321, 8765), 0);
    }
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits from st_mode.
    auto expectAccess = [&](const char* step) {
        for (const QString& f : familyFiles(path)) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u) << step << " " << f.toStdString();
            if (root) {
                EXPECT_EQ(st.st_uid, 4321u) << step << " " << f.toStdString();
                EXPECT_EQ(st.st_gid, 8765u) << step << " " << f.toStdString();
            }
        }
    };
    restructure(path, "BLOCK SIZE", "4096");
    EXPECT_EQ(readProperties(path).blockSize, 4096);
    expectAccess("restructure");
    // Rebuild runs on the files restructure just wrote, so access must survive two replacements in
    // a row.
    rebuildTable(path);
    expectAccess("rebuild");
    EXPECT_EQ(allRecords(path).size(), 50u);
}

TEST(Restructure, LargeBlocksAtLevel4AreRefused)
{
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(4, 16384);
    // Created at level 5 with 16 KiB blocks; moving it down to level 4 must be refused with the
    // folder unchanged.
    def.level = 5;
    auto t = TableFile::create(dir.file("Big.DB"), def);
    t.reset();
    const auto before = folderSnapshot(dir.path());
    EXPECT_THROW(restructure(dir.file("Big.DB"), "LEVEL", "4"), ParadoxError);
    EXPECT_EQ(folderSnapshot(dir.path()), before);
}

TEST(Restructure, EightKilobyteBlocksAreReadAndRestructured)
{
    TempFolder dir;
    const QString path = makeTable(dir, 7, 8192, false, 120);
    const auto before = allRecords(path);
    EXPECT_EQ(readProperties(path).blockSize, 8192);
    // 8192 bytes down to 2048 means four times as many blocks, with every record kept in order.
    restructure(path, "BLOCK SIZE", "2048");
    EXPECT_EQ(readProperties(path).blockSize, 2048);
    EXPECT_EQ(allRecords(path), before);
}

TEST(Verify, HealthyTableReportsEveryPhase)
{
    TempFolder dir;
    const QString path = makeTable(dir, 7, 2048, false, 100);
    std::vector<std::pair<UtilityPhase, int>> seen;
    // The callback records every (phase, percent) pair; each of the three verify phases must
    // report 100 at some point.
    const VerifyResult v = verifyTable(path, [&](UtilityPhase p, int pct) { seen.emplace_back(p, pct); });
    EXPECT_TRUE(v.ok) << v.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(v.readableRecords, 100);
    for (auto phase : {UtilityPhase::Header, UtilityPhase::Indexes, UtilityPhase::Data})
        EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(phase, 100)), seen.end());

    // The same list keeps growing, so its last entry is rebuild's final report.
    const RebuildResult r = rebuildTable(path, [&](UtilityPhase p, int pct) { seen.emplace_back(p, pct); });
    EXPECT_EQ(r.recovered, 100);
    EXPECT_EQ(r.problems + r.keyViolations, 0);
    EXPECT_EQ(seen.back(), std::make_pair(UtilityPhase::Rebuild, 100));
    EXPECT_EQ(QFileInfo(r.backupPath).fileName(), QStringLiteral("Config_Backup.DB"));
    // A second rebuild keeps the first one's backup.
    EXPECT_EQ(QFileInfo(rebuildTable(path).backupPath).fileName(), QStringLiteral("Config_Backup2.DB"));
    EXPECT_EQ(allRecords(dir.file("Config_Backup.DB")).size(), 100u);
}

// A damaged block: its header is garbage (its record count unusable) and one
// record of another block holds an impossible value. Every intact record is
// recovered, the doubtful ones go to the problem table, the original stays
// as a backup.
TEST(Rebuild, DamagedBlockRecoversIntactRecords)
{
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(7, 1024);
    const QString path = dir.file("Trial.DB");
    auto t = TableFile::create(path, def);
    const auto records = zet::test::analyserStyleRecords(def, 60);
    for (const auto& r : records)
        t->insert(r);
    t->flush(true);
    const int recordSize = t->properties().recordSize;
    t.reset();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Bytes 2 and 3 hold the header size, little-endian; block n then starts at headerSize +
        // (n - 1) * 1024, so block 3 starts at headerSize + 2048.
        const int headerSize = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3])
                                                                          << 8;
        // Block 3: record count 0x7777.
        bytes[headerSize + 2 * 1024 + 4] = 0x77;
        bytes[headerSize + 2 * 1024 + 5] = 0x77;
        // Block 1, second record: the logical field byte 0x55.
        const int logicalOffset = 4 + 20 + 2 + 8;
        bytes[headerSize + 6 + recordSize + logicalOffset] = 0x55;
        f.seek(0);
        f.write(bytes);
    }
    // Opening fails, yet verify below still reads 59 of the 60 records: the bad count costs none.
    EXPECT_THROW(TableFile::open(path), ParadoxError);
    const VerifyResult v = verifyTable(path);
    EXPECT_FALSE(v.ok);
    // The records of the block with the damaged count still read cleanly.
    EXPECT_EQ(v.damagedRecords, 1);
    EXPECT_EQ(v.readableRecords, 59);

    const RebuildResult r = rebuildTable(path);
    EXPECT_EQ(r.recovered, 59);
    EXPECT_EQ(r.problems, 1);
    EXPECT_EQ(r.expected, 60);
    EXPECT_EQ(r.keyViolations, 0);
    // The problem table takes the table name with the suffix _Problem.
    EXPECT_EQ(QFileInfo(r.problemPath).fileName(), QStringLiteral("Trial_Problem.DB"));
    // The rebuilt header names the table Trial, not the name of any file written while rebuilding.
    EXPECT_EQ(zet::test::pxlibRead(path, dir.file("Trial.MB")).tableName, QStringLiteral("Trial"));
    auto rebuilt = TableFile::open(path);
    EXPECT_EQ(rebuilt->recordCount(), r.recovered);
    EXPECT_TRUE(verifyTable(path).ok);
    // The records outside the damaged spots are those of the original.
    EXPECT_EQ(rebuilt->read(0), records[0]);
    EXPECT_EQ(rebuilt->read(r.recovered - 1), records.back());
    EXPECT_EQ(TableFile::open(r.problemPath)->recordCount(), 1);
    EXPECT_TRUE(tableExists(r.backupPath));
}

TEST(Rebuild, DuplicateKeysGoToTheKeyViolationTable)
{
    TempFolder dir;
    TableDef def = zet::test::analyserStyleTable(7, 2048, 0);
    const QString path = dir.file("Dup.DB");
    {
        auto t = TableFile::create(path, def);
        auto records = zet::test::analyserStyleRecords(def, 10);
        // records[3] is appended again, so the 11 rows hold one duplicate key; the table has no
        // key yet, so inserting it succeeds.
        records.push_back(records[3]);
        for (const auto& r : records)
            t->insert(r);
        t->flush(true);
    }
    // Turn it into a keyed table by patching the header: the rebuild then
    // finds the duplicate key.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The 16-bit little-endian value at 0x23 becomes 1 and the byte at 0x04 becomes 0; after
        // the rebuild the definition must report one key field.
        f.seek(0x23);
        f.write(QByteArray("\x01\x00", 2));
        f.seek(0x04);
        f.write(QByteArray("\x00", 1));
    }
    const RebuildResult r = rebuildTable(path);
    EXPECT_EQ(r.keyViolations, 1);
    // 11 rows minus the one duplicate, which goes to the key-violation table.
    EXPECT_EQ(r.recovered, 10);
    EXPECT_EQ(TableFile::open(r.keyViolationPath)->recordCount(), 1);
    EXPECT_EQ(TableFile::open(path)->definition().keyFieldCount, 1);
}

// A blob file that is gone or damaged costs each row only the fields it held
// there: the rows are kept, the lost fields named, nothing goes to _Problem.
TEST(Rebuild, RowsKeepTheirOwnFieldsWhenTheBlobFileIsMissingOrDamaged)
{
    struct Case {
        const char* name;
        std::function<void(const QString& mb)> damage;
    };
    // Both cases run the same checks: the .MB file is removed, or every byte from offset 4096 on
    // is overwritten with 0xA5.
    for (const Case& c : std::initializer_list<Case>{
             {"missing", [](const QString& mb) { ASSERT_TRUE(QFile::remove(mb)); }},
             {"damaged",
              [](const QString& mb) {
                  QFile f(mb);
                  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                  QByteArray bytes = f.readAll();
                  // The file must reach past 4096 bytes, or the overwrite would change nothing.
                  ASSERT_GT(bytes.size(), 4096);
                  for (qsizetype i = 4096; i < bytes.size(); ++i)
                      bytes[i] = char(0xA5);
                  f.seek(0);
                  f.write(bytes);
              }},
         }) {
        TempFolder dir;
        const TableDef def = zet::test::analyserStyleTable(7, 2048);
        const QString path = dir.file("Config.DB");
        const auto records = zet::test::analyserStyleRecords(def, 10);
        {
            auto t = TableFile::create(path, def);
            for (const auto& r : records)
                t->insert(r);
            t->flush(true);
        }
        c.damage(dir.file("Config.MB"));
        // With either damage, opening and reading every row must throw somewhere.
        EXPECT_THROW(
            {
                auto t = TableFile::open(path);
                for (int i = 0; i < t->recordCount(); ++i)
                    t->read(i);
            },
            ParadoxError)
            << c.name;

        const RebuildResult r = rebuildTable(path);
        EXPECT_EQ(r.recovered, 10) << c.name;
        EXPECT_EQ(r.problems, 0) << c.name;
        EXPECT_TRUE(r.problemPath.isEmpty()) << c.name;
        auto rebuilt = TableFile::open(path);
        ASSERT_EQ(rebuilt->recordCount(), 10) << c.name;
        QStringList lostLines;
        for (int i = 0; i < 10; ++i) {
            // want starts as the inserted row; each field stored in the blob file is set to null
            // and its quoted name is added to lost.
            Record want = records[size_t(i)];
            QStringList lost;
            for (size_t f = 0; f < def.fields.size(); ++f) {
                // Memos longer than their record part (14 bytes) and every
                // picture live in the blob file; the rest stays in the row.
                const Value& v = want[f];
                const bool inBlobFile = (def.fields[f].type == FieldType::Memo && std::holds_alternative<QString>(v) &&
                                         std::get<QString>(v).toLatin1().size() > 14) ||
                                        (def.fields[f].type == FieldType::Graphic && !isNull(v));
                if (inBlobFile) {
                    lost << QLatin1Char('"') + def.fields[f].name + QLatin1Char('"');
                    want[f] = std::monostate{};
                }
            }
            EXPECT_EQ(rebuilt->read(i), want) << c.name << " row " << i;
            // Expected lines use 1-based row numbers: row index 0 with Id 5 and two lost fields
            // gives Row 1 (Id 5) lost "A", "B".
            if (!lost.isEmpty())
                lostLines << QStringLiteral("Row %1 (Id %2) lost %3")
                                 .arg(i + 1)
                                 .arg(std::get<std::int64_t>(want[0]))
                                 .arg(lost.join(QStringLiteral(", ")));
        }
        // Ensures some row really kept data in the blob file, so the comparison below tests
        // something.
        ASSERT_FALSE(lostLines.isEmpty());
        // The expectation marks every blob-file field as lost in both cases, whether the file is
        // gone or overwritten only from 4096 on.
        EXPECT_EQ(r.lostBlobs, lostLines) << c.name;
        EXPECT_TRUE(verifyTable(path).ok) << c.name;
    }

    // A row whose own bytes are damaged still goes to _Problem.
    TempFolder dir;
    const TableDef def = zet::test::analyserStyleTable(7, 2048);
    const QString path = dir.file("Config.DB");
    {
        auto t = TableFile::create(path, def);
        for (const auto& r : zet::test::analyserStyleRecords(def, 3))
            t->insert(r);
        t->flush(true);
    }
    // Removing the .MB alone sends no row to _Problem, so the damaged logical byte in the first
    // row must still send that row there.
    ASSERT_TRUE(QFile::remove(dir.file("Config.MB")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const int headerSize = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
        bytes[headerSize + 6 + 4 + 20 + 2 + 8] = 0x55; // first row: its logical field
        f.seek(0);
        f.write(bytes);
    }
    const RebuildResult r = rebuildTable(path);
    // Of the three rows, the two with intact bytes are recovered and the first goes to _Problem.
    EXPECT_EQ(r.recovered, 2);
    EXPECT_EQ(r.problems, 1);
}
