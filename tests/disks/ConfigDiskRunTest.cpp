/*
 * Runs ConfigDiskRun directly, without the dialog, against DiskFixture's data folder and checks
 * the archives it writes. The tests cover which files each tab packs, how transfer increments are
 * cut by the last transfer dates, and when those dates are updated. They also cover what failures,
 * spanning and missing media leave behind. Each test builds a run with run(tab, incremental) and
 * may change its checked groups, target, volume capacity or disk events. It then calls execute and
 * inspects the Outcome, the archive members from members(archive()), and row counts from unpacked
 * tables via rowsOf.
 */
#include "DiskFixture.h"

#include "zet/common/Error.h"
#include "zet/disks/DiskFiles.h"

#include <QFileInfo>

using namespace zet::data;
using namespace zet::disks;
using zet::test::TempFolder;

namespace {

// Takes a copy and returns it sorted, so expected lists can be built in any order and compared
// with members(), whose result the tests compare as sorted.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class ConfigDiskRunTest : public DiskFixture {
protected:
    // The demo's configuration tables as the folder lists them, plus the
    // fixture's extras.
    // Call before addFixtureFiles.
    QStringList configMembers() const
    {
        // An open table keeps its idle journal beside it; that is never packed.
        QStringList out =
            QDir(dataDir()).entryList({QStringLiteral("ZETConfigTab_*")}, QDir::Files | QDir::CaseSensitive);
        out.removeIf([](const QString& name) { return zet::disks::IsTableWorkFile(name); });
        // The mixed-case table and the fixture's diagram file belong in the config group too,
        // although the case-sensitive listing above cannot find them.
        out << QStringLiteral("zetconfigtab_MIXED.db") << QStringLiteral("heatbalance.RES");
        return out;
    }
    // The name a table file has on disk.
    QString onDisk(const char* name) const
    {
        // An empty name results when the file is absent, which the trial list below relies on.
        return QFileInfo(zet::FindFileIgnoringCase(dataDir(), QString::fromLatin1(name))).fileName();
    }
    void addFixtureFiles()
    {
        const QString d = dataDir();
        // The demo's own diagram gives way to the fixture's mixed-case one.
        QFile::remove(zet::FindFileIgnoringCase(d, QStringLiteral("HeatBalance.res")));
        // Among these, only the table, the diagram and the validity file appear in any expected
        // list. The text file and the table name with an extra suffix must stay out of the
        // archive.
        for (const char* name : {"zetconfigtab_MIXED.db", "heatbalance.RES", "ZETDataTab_Trial.VAL",
                                 "ReadMe.txt", "ZETConfigTab_Units.DB.a1B2c3"}) {
            QFile f(d + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("fixture");
        }
        // A config table inside a subfolder. No expected list contains it, so packing must not
        // descend into subfolders.
        QDir().mkpath(d + QStringLiteral("Sub"));
        QFile sub(d + QStringLiteral("Sub/ZETConfigTab_Old.DB"));
        ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    }
};

TEST_F(ConfigDiskRunTest, EachTabPacksItsGroupsOnce)
{
    const QStringList config = configMembers();
    addFixtureFiles();
    addTrial(day(1));
    addTrend(day(1));
    // The library's actual on-disk spelling, since the archive member keeps that spelling.
    const QString lib = onDisk("ZETLibShip.dll");
    ASSERT_FALSE(lib.isEmpty());
    // A validity file goes with the first change of its table, so it is
    // packed only while it is there.
    QStringList trialFull = {onDisk("ZETDataTab_Trial.PX"), onDisk("ZETDataTab_Trial.VAL"),
                             onDisk("ZETDataTab_Trial.db")};
    // Drops whichever of the three trial files onDisk could not find.
    trialFull.removeAll(QString());
    const QStringList trendFull = {QStringLiteral("ZETDataTab_Trend.DB"),
                                   QStringLiteral("ZETDataTab_Trend.PX")};
    const QStringList trialInc = {QStringLiteral("ZETDataTab_TrialInc.DB"),
                                  QStringLiteral("ZETDataTab_TrialInc.PX")};
    // Config packs no data tables. Backup and a full transfer pack both tables whole. An
    // incremental transfer replaces the trial table with its increment.
    const struct {
        DiskTab tab;
        bool incremental;
        QStringList data;
    } cases[] = {
        {DiskTab::Config, true, {}},
        {DiskTab::Backup, true, trialFull + trendFull},
        {DiskTab::Transfer, false, trialFull + trendFull},
        // First transfer: every trial as an increment, the trend in full.
        {DiskTab::Transfer, true, trialInc + trendFull},
    };
    for (const auto& c : cases) {
        // Both dates are cleared before each case, because transfer cases store new ones and a
        // date would shrink the next increment.
        setTransferDates(std::nullopt, std::nullopt);
        auto r = run(c.tab, c.incremental);
        ASSERT_EQ(r->execute(), ConfigDiskRun::Outcome::Created) << r->failureText().toStdString();
        // Trend configuration tables match two groups: packed once, still a success.
        EXPECT_TRUE(zet::archive::isSuccess(r->zipResult()));
        QStringList got = members(archive());
        // Every case also carries the config tables and the library.
        EXPECT_EQ(got, sorted(config + c.data + QStringList{lib})) << int(c.tab);
        // removeDuplicates returns how many it removed, so 0 shows each member appears once.
        EXPECT_EQ(got.removeDuplicates(), 0);
        expectNoIncrements();
    }
}

TEST_F(ConfigDiskRunTest, IncrementsCarryTheRowsSinceTheLastTransfer)
{
    struct Case {
        const char* name;
        int trials;                   // rows on days 1, 2, ...
        std::optional<int> trialDate; // last transfer on that day, 12:00
        int trends;
        std::optional<int> trendDate;
        QString trialCount; // the record count text
        int trialRows;      // rows of the trial increment; -1 none
        QString trendCount;
        int trendRows; // -1: the full trend table is packed
    };
    // In 'k new rows', trials on days 1..5 with the last transfer at noon on day 3 expect days 4
    // and 5, so 2 rows. Trends on days 1..4 after noon on day 1 expect 3 rows. 'nothing new' still
    // expects one row in each increment. With no trial date every trial row is in the increment,
    // while a trend with no date is packed whole.
    const Case cases[] = {
        {"empty trial table", 0, 1, 0, std::nullopt, "0 records.", -1, "0 records.", -1},
        {"no transfer date", 3, std::nullopt, 2, std::nullopt, "3 records.", 3, "2 records.", -1},
        {"nothing new", 3, 5, 2, 5, "1 records.", 1, "1 records.", 1},
        {"k new rows", 5, 3, 4, 1, "2 records.", 2, "3 records.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so each case starts from its own rows only.
        dm().Tab_TrialData.emptyTable();
        dm().Tab_TrendData.emptyTable();
        for (int i = 1; i <= c.trials; ++i)
            addTrial(day(i));
        for (int i = 1; i <= c.trends; ++i)
            addTrend(day(i));
        // Turns a case's day into noon on that day, or no date.
        const auto at = [](std::optional<int> d) -> std::optional<QDateTime> {
            if (!d)
                return std::nullopt;
            return QDateTime(QDate(2024, 3, *d), QTime(12, 0));
        };
        setTransferDates(at(c.trialDate), at(c.trendDate));

        auto r = run(DiskTab::Transfer);
        std::map<DiskGroup, QString> counts;
        // Collects the count text reported per group. A group never reported reads as an empty
        // string through operator[].
        r->onRecordCount = [&](DiskGroup g, const QString& text) { counts[g] = text; };
        // One second earlier, so a stored date cut to whole seconds still compares as not before
        // the run.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ASSERT_EQ(r->execute(), ConfigDiskRun::Outcome::Created);
        EXPECT_EQ(counts[DiskGroup::Trial], c.trialCount);
        EXPECT_EQ(counts[DiskGroup::Trend], c.trendCount);

        const QStringList got = members(archive());
        // Each case unpacks into its own scratch subfolder named after the case.
        const QString out = unpack(archive(), scratch, QString::fromLatin1(c.name));
        // A transfer never carries the full trial table, only its increment.
        EXPECT_FALSE(got.contains(QStringLiteral("ZETDataTab_Trial.db"), Qt::CaseInsensitive));
        if (c.trialRows < 0)
            EXPECT_FALSE(got.contains(QStringLiteral("ZETDataTab_TrialInc.DB")));
        else
            EXPECT_EQ(rowsOf(out, QStringLiteral("ZETDataTab_TrialInc.DB")), c.trialRows);
        if (c.trendRows < 0) {
            EXPECT_TRUE(got.contains(QStringLiteral("ZETDataTab_Trend.DB")));
            EXPECT_FALSE(got.contains(QStringLiteral("ZETDataTab_TrendInc.DB")));
        } else {
            EXPECT_FALSE(got.contains(QStringLiteral("ZETDataTab_Trend.DB")));
            EXPECT_EQ(rowsOf(out, QStringLiteral("ZETDataTab_TrendInc.DB")), c.trendRows);
        }
        // A successful transfer stores both dates, also for an empty increment.
        EXPECT_GE(transferDate("LastTransferTrial"), before);
        EXPECT_GE(transferDate("LastTransferTrend"), before);
        expectNoIncrements();
    }
}

TEST_F(ConfigDiskRunTest, TransferDatesChangeOnlyOnTheTransferTabAndForCheckedGroups)
{
    addTrial(day(1));
    addTrend(day(1));
    const QDateTime old = day(20);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Config and backup runs leave both dates exactly as stored.
    for (DiskTab tab : {DiskTab::Config, DiskTab::Backup}) {
        setTransferDates(old, old);
        ASSERT_EQ(run(tab)->execute(), ConfigDiskRun::Outcome::Created);
        EXPECT_EQ(transferDate("LastTransferTrial"), old);
        EXPECT_EQ(transferDate("LastTransferTrend"), old);
    }
    // Only the trend box checked: the trial date stays.
    auto r = run(DiskTab::Transfer, false);
    // checked replaces the run's group selection. With only the trend group on, the trial date
    // stays.
    r->checked = {false, false, true, false};
    ASSERT_EQ(r->execute(), ConfigDiskRun::Outcome::Created);
    EXPECT_EQ(transferDate("LastTransferTrial"), old);
    EXPECT_GE(transferDate("LastTransferTrend"), before);
}

TEST_F(ConfigDiskRunTest, FailuresLeaveDatesAndNoIncrementBehind)
{
    for (int i = 1; i <= 3; ++i) {
        addTrial(day(i));
        addTrend(day(i));
    }
    const QDateTime old = day(2);

    // The writer cannot write its archive (a folder holds the name).
    setTransferDates(old, old);
    QDir().mkpath(archive());
    auto blocked = run(DiskTab::Transfer);
    ASSERT_EQ(blocked->execute(), ConfigDiskRun::Outcome::ZipFailed);
    EXPECT_FALSE(blocked->failureText().isEmpty());
    EXPECT_EQ(transferDate("LastTransferTrial"), old);
    EXPECT_EQ(transferDate("LastTransferTrend"), old);
    expectNoIncrements();
    // Removes the blocking folder so the second case can write its archive.
    QDir(archive()).removeRecursively();

    // The user cancels the second disk.
    auto cancelled = run(DiskTab::Transfer);
    // A 4096-byte volume is too small for three trials and trends, so the run reaches insertDisk.
    cancelled->volumeCapacity = 4096;
    int asked = 0;
    // Refusing the first disk request ends the run; asked confirms that no second request follows.
    cancelled->zipEvents.insertDisk = [&](int) {
        ++asked;
        return false;
    };
    ASSERT_EQ(cancelled->execute(), ConfigDiskRun::Outcome::ZipFailed);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(transferDate("LastTransferTrial"), old);
    EXPECT_EQ(transferDate("LastTransferTrend"), old);
    expectNoIncrements();
}

TEST_F(ConfigDiskRunTest, NothingToPackWritesNoArchive)
{
    // An archive from an earlier run sits at the target. A run with nothing to pack must remove
    // it.
    QFile old(archive());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older disk");
    old.close();
    auto r = run(DiskTab::Backup);
    r->checked = {false, false, false, false};
    EXPECT_EQ(r->execute(), ConfigDiskRun::Outcome::NothingToZip);
    EXPECT_FALSE(QFileInfo::exists(archive()));
}

TEST_F(ConfigDiskRunTest, AMissingMediumTouchesNothing)
{
    auto r = run(DiskTab::Backup);
    // The error names the path one folder above the target. No part of that path may be created.
    r->targetFolder = QStringLiteral("/media/zet-no-such-user/STICK/ZET/");
    try {
        r->execute();
        FAIL() << "no error";
    } catch (const MediumNotAccessibleError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("/media/zet-no-such-user/STICK/ is not accessible"));
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/media/zet-no-such-user")));
    expectNoIncrements();

    // Elsewhere the missing folder chain is made.
    auto deep = run(DiskTab::Config);
    // Under the fixture's writable target, both missing levels are created and the archive lands
    // in the deepest one.
    deep->targetFolder = targetDir() + QStringLiteral("one/two/");
    ASSERT_EQ(deep->execute(), ConfigDiskRun::Outcome::Created);
    EXPECT_TRUE(QFileInfo::exists(targetDir() + QStringLiteral("one/two/ZET_Data.ZIP")));
}

TEST_F(ConfigDiskRunTest, ASpannedDiskSetReadsBack)
{
    for (int i = 1; i <= 4; ++i)
        addTrial(day(i));
    auto r = run(DiskTab::Backup);
    // 4096 bytes per volume makes four trial rows fill at least three disks, as the check on asked
    // below requires.
    r->volumeCapacity = 4096;
    std::vector<int> asked;
    // Each full disk is taken out of the drive and shelved.
    r->zipEvents.insertDisk = [&](int disk) {
        asked.push_back(disk);
        // Disk n is asked for once disk n-1 is full, so the archive on the drive is saved as
        // disk(n-1).zip before the run writes the next one.
        EXPECT_TRUE(QFile::rename(archive(), scratch.file(QStringLiteral("disk%1.zip").arg(disk - 1))));
        return true;
    };
    ASSERT_EQ(r->execute(), ConfigDiskRun::Outcome::Created) << r->failureText().toStdString();
    ASSERT_GE(asked.size(), 2u);
    // Prompts come in the order 2, 3, … with no repeats or gaps.
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], int(i) + 2);
    // The archive still at the target is the last disk, numbered one more than the prompts.
    const int disks = int(asked.size()) + 1;
    ASSERT_TRUE(QFile::rename(archive(), scratch.file(QStringLiteral("disk%1.zip").arg(disks))));

    // The last disk first, then the others as asked.
    QFile::copy(scratch.file(QStringLiteral("disk%1.zip").arg(disks)), archive());
    const QString out = scratch.file(QStringLiteral("out"));
    QDir().mkpath(out);
    zet::archive::ZipReader reader(archive());
    reader.setUnzipToFolder(out);
    // The reader asks for a disk by number. 0 is answered with the last disk and any other number
    // with that disk, each copied over the archive path.
    reader.setEvents({[&](int disk) {
                          QFile::remove(archive());
                          return QFile::copy(
                              scratch.file(QStringLiteral("disk%1.zip").arg(disk == 0 ? disks : disk)),
                              archive());
                      },
                      {},
                      {}});
    const auto result = reader.unzip();
    ASSERT_TRUE(zet::archive::isSuccess(result)) << reader.errorDescription(result).toStdString();
    // All four rows come back only if every disk was read.
    EXPECT_EQ(rowsOf(out, QStringLiteral("ZETDataTab_Trial.db")), 4);
}

TEST_F(ConfigDiskRunTest, ATrendRowPostedJustBeforeIsPacked)
{
    addTrend(day(7));
    // The row is already posted when the run starts, and the backup must contain it.
    ASSERT_EQ(dm().Tab_TrendData.state(), zet::db::DataSetState::Browse);
    ASSERT_EQ(run(DiskTab::Backup)->execute(), ConfigDiskRun::Outcome::Created);
    EXPECT_EQ(
        rowsOf(unpack(archive(), scratch, QStringLiteral("out")), QStringLiteral("ZETDataTab_Trend.DB")), 1);
}

// The disk carries the library the program loads (the data folder's), the
// program folder's only when the data folder has none, and says when it
// carries none.
TEST_F(ConfigDiskRunTest, TheLibraryIsTheDataFoldersOrElseTheProgramFolders)
{
    const QString dataLib = zet::FindFileIgnoringCase(dataDir(), QStringLiteral("ZETLibShip.dll"));
    ASSERT_FALSE(dataLib.isEmpty());
    QFile f(dataLib);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dataBytes = f.readAll();
    f.close();
    // 5000 bytes of filler, which gives 4 after the division by 1024.
    const QByteArray programBytes(5000, 'L');
    const struct {
        const char* name;
        bool inData;
        bool inProgram;
        QByteArray packed; // empty: no library member
    } cases[] = {
        {"data folder only", true, false, dataBytes},
        {"both folders", true, true, dataBytes},
        {"program folder only", false, true, programBytes},
        {"neither", false, false, {}},
    };
    const QString aside = scratch.file(QStringLiteral("lib-aside"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(aside);
        // For cases without it, the data folder's copy is moved into scratch; it is moved back at
        // the end of the case.
        if (!c.inData) {
            ASSERT_TRUE(QFile::rename(dataLib, aside));
        }
        // The program folder's copy, spelled with an upper-case extension, is deleted each time
        // and written only where the case wants it.
        QFile::remove(programDir.file(QStringLiteral("ZETLibShip.DLL")));
        if (c.inProgram)
            programDir.write(QStringLiteral("ZETLibShip.DLL"), programBytes);

        auto r = run(DiskTab::Config);
        // The group size is the chosen file's byte count divided by 1024, or 0 when there is none.
        EXPECT_EQ(r->groupSizeKiB(DiskGroup::LibShip), c.packed.size() / 1024);
        ASSERT_EQ(r->execute(), ConfigDiskRun::Outcome::Created) << r->failureText().toStdString();
        // libraryMissing is true exactly when no library member is expected.
        EXPECT_EQ(r->libraryMissing(), c.packed.isEmpty());
        // Spaces become dashes to name the case's unpack folder.
        const QString out = unpack(archive(), scratch, QString::fromLatin1(c.name).replace(' ', '-'));
        const QString lib = zet::FindFileIgnoringCase(out, QStringLiteral("ZETLibShip.dll"));
        if (c.packed.isEmpty()) {
            EXPECT_TRUE(lib.isEmpty());
            EXPECT_EQ(r->libraryMissingText(),
                      QStringLiteral("The disk carries no ship library: ZETLibShip.dll is neither in ") +
                          dataDir() + QStringLiteral(" nor in ") + zet::data::ProgramDir +
                          QStringLiteral("."));
        } else {
            QFile packed(lib);
            ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
            // Comparing bytes shows which folder's file went in: with both present, the data
            // folder's copy wins.
            EXPECT_TRUE(packed.readAll() == c.packed);
        }
        if (!c.inData) {
            ASSERT_TRUE(QFile::rename(aside, dataLib));
        }
    }
}

TEST_F(ConfigDiskRunTest, BackupAndTransferPassBothReadersAndTheBackupRestores)
{
    for (int i = 1; i <= 3; ++i)
        addTrial(day(i));
    addTrend(day(1));
    addTrend(day(2));

    ASSERT_EQ(run(DiskTab::Backup)->execute(), ConfigDiskRun::Outcome::Created);
    const QString backup = scratch.file(QStringLiteral("backup.zip"));
    // The backup is moved aside so the transfer run can write its own archive at the same path.
    ASSERT_TRUE(QFile::rename(archive(), backup));
    ASSERT_EQ(run(DiskTab::Transfer)->execute(), ConfigDiskRun::Outcome::Created);
    // Each archive is tested by the program's ZipReader and by the external unzip -t, which must
    // exit with 0 within 30 seconds.
    for (const QString& zip : {backup, archive()}) {
        zet::archive::ZipReader reader(zip);
        const auto r = reader.test();
        EXPECT_TRUE(zet::archive::isSuccess(r)) << reader.errorDescription(r).toStdString();
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
    }

    // Restored into the emptied data folder, the vessel opens with its trials.
    QStringList trials;
    for (dm().Tab_TrialData.first(); !dm().Tab_TrialData.eof(); dm().Tab_TrialData.next())
        trials << dm().Tab_TrialData.fieldByName(QStringLiteral("TrialDescription")).asString();
    const QString data = dataDir();
    // The data module is freed before its folder is deleted, then rebuilt on the restored files
    // below.
    zet::data::FreeDataModule();
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    zet::archive::ZipReader restore(backup);
    restore.setUnzipToFolder(data);
    ASSERT_TRUE(zet::archive::isSuccess(restore.unzip()));
    zet::data::CreateDataModule();
    QStringList restored;
    auto& t = dm().Tab_TrialData;
    ASSERT_TRUE(t.active());
    for (t.first(); !t.eof(); t.next())
        restored << t.fieldByName(QStringLiteral("TrialDescription")).asString();
    // The trial descriptions come back in the same order, and the trend table has its two rows.
    EXPECT_EQ(restored, trials);
    EXPECT_EQ(dm().Tab_TrendData.recordCount(), 2);
}
