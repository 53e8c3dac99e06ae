// The office demo (scripts/demo --office): the demo vessel arrives ashore
// from its own transfer archive, written by the disks code on board and
// imported by the office import.
#include "DemoInstallation.h"
#include "TempFolder.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/office/OfficeVessels.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zet;

namespace {

// Opens the table and returns its record count. Used to measure the board's tables, so the office
// side is compared against what the board actually holds.
int rowsOf(const QString& folder, const QString& file)
{
    db::Table t;
    t.setDatabaseName(folder);
    t.setTableName(file);
    t.open();
    return t.recordCount();
}

} // namespace

TEST(OfficeDemo, TheVesselArrivesFromTheBoardsOwnTransferArchive)
{
    test::DemoInstallation board;
    demovessel::WriteDemoTrials(board.layout.dataDir());
    demovessel::AppendDemoTrialHistory(board.layout.dataDir());
    demovessel::WriteDemoTrendRows(board.layout.dataDir(), QDateTime::currentDateTime());
    const int boardTrials = rowsOf(board.layout.dataDir(), QStringLiteral("ZETDataTab_Trial.DB"));
    const int boardTrends = rowsOf(board.layout.dataDir(), QStringLiteral("ZETDataTab_Trend.DB"));
    // Only the trial count is pinned: demo trials plus appended history give 6. The trend count
    // depends on the current time passed in, so it is only compared.
    ASSERT_EQ(boardTrials, 6);

    test::TempFolder officeRoot;
    const demovessel::DemoLayout office{officeRoot.path()};
    ScopedMessageRecorder messages;
    // Twice: a second run replaces the vessel of the first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto out = demovessel::WriteOfficeDemo(office.root, board.layout.root);
        EXPECT_EQ(out.vessel, QStringLiteral("SS Northern Venture"));
        EXPECT_EQ(out.trials, boardTrials);
        EXPECT_EQ(out.trends, boardTrends);
        EXPECT_EQ(out.logText, QStringLiteral("New Vessel Data imported successfully."));
    }
    // The recorder must stay empty over both runs. On failure, every recorded text is printed
    // joined by '|'.
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
    // The process is left pointing at the installation it started with.
    EXPECT_EQ(qEnvironmentVariable("ZET_REGISTRY"), board.layout.registryFile());
    // WriteOfficeDemo must leave no data module alive, so the code below starts one of its own.
    EXPECT_EQ(data::DM_System, nullptr);

    // The archive on the board's medium holds every group, the library too
    // (read with Info-ZIP).
    QProcess unzip;
    // unzip -Z1 lists only member names, one per line. Up to 30 seconds are allowed, and empty
    // lines are dropped before the names are matched case-insensitively.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-Z1"), board.layout.transferDir() + "ZET_Data.ZIP"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QStringList names =
        QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const char* member : {"ZETConfigTab_Var.DB", "ZETDataTab_Trial.DB", "ZETDataTab_Trend.DB",
                               "ZETLibShip.dll", "HeatBalance.res"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(member), Qt::CaseInsensitive))
            << member << " in " << names.join(' ').toStdString();

    // Ashore, as ZET starts on the office installation's own settings.
    qputenv("ZET_REGISTRY", office.registryFile().toUtf8());
    // Both variables must point at the office layout before DbConfig is reloaded, so the aliases
    // the data module opens resolve to the office folders.
    qputenv("ZET_DBCONFIG", office.aliasFile().toUtf8());
    db::DbConfig::reloadGlobal();
    data::CreateDataModule();
    ASSERT_NE(data::DM_System, nullptr);
    EXPECT_EQ(data::ProgramMode, data::ModeOffice);
    data::TDM_System& dm = *data::DM_System;
    // After two runs there is still exactly one vessel row. Its source folder is the board's
    // transfer folder.
    ASSERT_EQ(dm.Tab_Vessels.recordCount(), 1);
    ASSERT_TRUE(dm.Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("SS Northern Venture")));
    EXPECT_EQ(dm.Tab_Vessels.fieldByName(QStringLiteral("SourceDirName")).asString(),
              board.layout.transferDir());
    // One import log row after two runs.
    EXPECT_EQ(dm.Tab_ImportLog.recordCount(), 1);
    // Opens the vessel of the row that the locate above left current.
    office::OpenSelectedVessel();
    ASSERT_NE(data::DM_System, nullptr);
    EXPECT_EQ(data::CurrentVessel, QStringLiteral("SS Northern Venture"));
    EXPECT_EQ(data::DM_System->Tab_TrialData.recordCount(), boardTrials);
    EXPECT_EQ(data::DM_System->Tab_TrendData.recordCount(), boardTrends);
    // Opening the vessel must also load the calculation library shipped in the archive.
    EXPECT_TRUE(data::CalcLibHandle.isLoaded());
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
    // Teardown runs in reverse order: free the module, clear the current vessel, point both
    // variables back at the board and reload. Later tests then see the installation the process
    // started with.
    data::FreeDataModule();
    data::CurrentVessel.clear();
    qputenv("ZET_REGISTRY", board.layout.registryFile().toUtf8());
    qputenv("ZET_DBCONFIG", board.layout.aliasFile().toUtf8());
    db::DbConfig::reloadGlobal();
}

// An empty folder given as the board installation makes WriteOfficeDemo throw Error.
TEST(OfficeDemo, NeedsTheBoardInstallation)
{
    test::TempFolder nothing;
    test::TempFolder officeRoot;
    EXPECT_THROW(demovessel::WriteOfficeDemo(officeRoot.path(), nothing.path()), Error);
}
