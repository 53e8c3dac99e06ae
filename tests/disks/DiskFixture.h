/*
 * Google Test fixture shared by the disk tests. SetUp creates the global data module over the demo
 * installation, points the global program folder at an empty temporary folder and clears both
 * last-transfer dates, so every test starts from the same state. Helpers add trial and trend rows,
 * set and read the transfer dates in the options table, and build a ConfigDiskRun aimed at the
 * target folder. After a run, members lists an archive with the unzip tool, unpack extracts it
 * with ZipReader and rowsOf counts a table's rows, so tests can check what the run wrote.
 */
#pragma once

#include "DemoInstallation.h"
#include "TempFolder.h"

#include "zet/archive/ZipReader.h"
#include "zet/common/Folders.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/disks/ConfigDiskRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A demo installation opened in normal mode (its ship library in the data
// folder, as an installation keeps it), an empty program folder and an empty
// target folder.
class DiskFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        zet::data::CreateDataModule();
        // A failed ASSERT ends SetUp, and Google Test then skips the test body, when the module or
        // either data table did not open.
        ASSERT_NE(zet::data::DM_System, nullptr);
        ASSERT_TRUE(dm().Tab_TrialData.active());
        ASSERT_TRUE(dm().Tab_TrendData.active());
        // Stored with a trailing separator, the same form that targetDir returns.
        zet::data::ProgramDir = zet::IncludeTrailingSeparator(programDir.path());
        // Clears LastTransferTrial and LastTransferTrend, so no date kept in the demo data carries
        // into a test.
        setTransferDates(std::nullopt, std::nullopt);
    }

    zet::data::TDM_System& dm() { return *zet::data::DM_System; }
    QString dataDir() const { return zet::data::DataDir; }
    QString targetDir() const { return zet::IncludeTrailingSeparator(target.path()); }
    QString archive() const { return targetDir() + QStringLiteral("ZET_Data.ZIP"); }

    // Every day of one fixed month at the same hour, so rows are ordered by the day number alone.
    static QDateTime day(int d) { return QDateTime(QDate(2024, 3, d), QTime(10, 0)); }

    void addTrial(const QDateTime& at)
    {
        auto& t = dm().Tab_TrialData;
        t.append();
        t.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(at);
        t.fieldByName(QStringLiteral("TrialDescription"))
            .setAsString(QStringLiteral("Trial ") + at.toString());
        t.post();
    }
    void addTrend(const QDateTime& at)
    {
        auto& t = dm().Tab_TrendData;
        t.append();
        t.fieldByName(QStringLiteral("LogDate")).setAsDateTime(at);
        t.post();
    }
    // Both fields change inside one edit/post of the first options row. A present value is
    // written; an absent one clears the field.
    void setTransferDates(std::optional<QDateTime> trial, std::optional<QDateTime> trend)
    {
        auto& o = dm().Tab_Options;
        // first() places the cursor on the single options row before the edit, wherever an earlier
        // call left it.
        o.first();
        o.edit();
        for (const auto& [name, value] :
             {std::pair{"LastTransferTrial", trial}, std::pair{"LastTransferTrend", trend}}) {
            auto& f = o.fieldByName(QString::fromLatin1(name));
            if (value)
                f.setAsDateTime(*value);
            else
                f.clear();
        }
        o.post();
    }
    // Reads the named date from the first options row; a cleared field gives whatever asDateTime
    // returns for an empty value.
    QDateTime transferDate(const char* name)
    {
        auto& o = dm().Tab_Options;
        o.first();
        return o.fieldByName(QString::fromLatin1(name)).asDateTime();
    }

    // Of the four checked flags, the first and the last are always set; the middle two are set
    // only for tabs other than Config.
    std::unique_ptr<zet::disks::ConfigDiskRun> run(zet::disks::DiskTab tab, bool incremental = true)
    {
        auto r = std::make_unique<zet::disks::ConfigDiskRun>(dm());
        r->targetFolder = targetDir();
        r->tab = tab;
        r->incremental = incremental;
        const bool data = tab != zet::disks::DiskTab::Config;
        r->checked = {true, data, data, true};
        return r;
    }

    // Member names as Info-ZIP lists them, sorted.
    static QStringList members(const QString& zip)
    {
        // Waits at most 30 s. If unzip cannot start or does not finish in time, the output is
        // empty and so is the returned list.
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
        p.waitForFinished(30000);
        // -Z1 prints one member name per line. Empty lines are dropped and the list is sorted, so
        // tests compare members without regard to archive order.
        QStringList names =
            QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        return names;
    }

    // Unpacks with ZipReader into a new folder below `into`.
    static QString unpack(const QString& zip, const zet::test::TempFolder& into, const QString& name)
    {
        const QString folder = into.file(name);
        QDir().mkpath(folder);
        zet::archive::ZipReader reader(zip);
        reader.setUnzipToFolder(folder);
        // A failed unzip only records an EXPECT failure: the folder is still returned, so the
        // caller's later checks report what is missing.
        const auto r = reader.unzip();
        EXPECT_TRUE(zet::archive::isSuccess(r)) << reader.errorDescription(r).toStdString();
        return folder;
    }

    // Opens the table by folder and table name, reads recordCount and closes the table again
    // before returning the count.
    static int rowsOf(const QString& folder, const QString& table)
    {
        zet::db::Table t;
        t.setDatabaseName(folder);
        t.setTableName(table);
        t.open();
        const int n = t.recordCount();
        t.close();
        return n;
    }

    // The increment tables never stay in the data folder.
    void expectNoIncrements()
    {
        // The search ignores letter case, so these names are found in whatever case they were
        // written.
        for (const char* name : {"ZETDataTab_TrialInc.DB", "ZETDataTab_TrialInc.PX", "ZETDataTab_TrendInc.DB",
                                 "ZETDataTab_TrendInc.PX"})
            EXPECT_TRUE(zet::FindFileIgnoringCase(dataDir(), QString::fromLatin1(name)).isEmpty()) << name;
    }

    // Fields are constructed before SetUp runs, so the demo installation and the temporary folders
    // exist when SetUp creates the data module and sets the program folder.
    zet::test::DemoInstallation demo;
    zet::test::TempFolder programDir;
    zet::test::TempFolder target;
    zet::test::TempFolder scratch;
};
