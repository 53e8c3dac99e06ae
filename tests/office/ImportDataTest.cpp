/*
 * Tests the office side of importing ship data: the import dialog run with a queued archive and
 * queued answers, the import log dialog, a configuration disk that carries the calculation
 * library, and transfer archives merged into an office vessel. During the merge a grid, the main
 * window and the vessel list stay bound to the data module. OfficeFixture supplies the office
 * setup, the message recorder rec, the mode view and helpers such as addVessel, openVessel and
 * logRows. importArchive drives TFrm_ImportData as a user would and keeps its two result labels
 * for the checks. Imports that end early must leave no files, no log rows and no old module
 * behind.
 */
#include "OfficeFixture.h"

#include "zet/data/CalcLib.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/office/OfficeVessels.h"
#include "zet/office/TFrm_ConfigVessel.h"
#include "zet/office/TFrm_ImportData.h"
#include "zet/office/TFrm_ImportLog.h"
#include "zet/program/MainWindowModeView.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace zet;
using namespace zet::data;
using namespace zet::disks;
using namespace zet::office;

namespace {

// 10:00 on day d of one fixed month, so trial times are ordered and repeatable.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 3, d), QTime(10, 0));
}

} // namespace

class ImportDataTest : public OfficeFixture {
protected:
    // Browse picks the archive; the dialog then runs Start Import with the
    // answers queued.
    void importArchive(const QString& archive, std::vector<MessageButton> answers = {})
    {
        TFrm_ImportData dialog;
        rec->fileAnswers.push_back(archive);
        QTest::mouseClick(dialog.Cmd_Browse, Qt::LeftButton);
        // An ASSERT in a void helper returns only from the helper, so the test goes on with
        // trialsLabel and status left unchanged.
        ASSERT_TRUE(dialog.Cmd_StartImport->isEnabled());
        rec->answers = std::move(answers);
        QTest::mouseClick(dialog.Cmd_StartImport, Qt::LeftButton);
        // Both labels are read after Start Import returns, before the dialog is destroyed at the
        // end of the helper.
        trialsLabel = dialog.Lbl_NumberOfTrial->text();
        status = dialog.Lbl_Status->text();
    }
    // Drops any filter on the log, scans every row, and keeps the Status of the last row for
    // vessel, or an empty string when there is none; the filter stays removed afterwards.
    QString lastLogStatus(const QString& vessel)
    {
        QString s;
        db::Table& log = dm().Tab_ImportLog;
        log.removeFilter();
        for (log.first(); !log.eof(); log.next())
            if (log.fieldByName(QStringLiteral("VesselName")).asString() == vessel)
                s = log.fieldByName(QStringLiteral("Status")).asString();
        return s;
    }
    // Writes stale files with mixed-case names into the vessel folder, so a failed import must
    // also remove files it did not create.
    void putLeftovers(const QString& folder)
    {
        for (const char* name : {"ZETDataTab_Trial.DB", "zetdatatab_trial.px", "ZETDataTab_TrendInc.VAL"}) {
            QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
            f.open(QIODevice::WriteOnly);
            f.write("stale");
        }
    }

    QString trialsLabel;
    QString status;
};

// Three imports that stop early, after No, on a damaged archive and on a cancelled disk request,
// must each create the data module once, leave the vessel folder empty and the log without rows,
// and show the import and log actions again.
TEST_F(ImportDataTest, AnImportThatEndsEarlyLeavesNoTraceAndANewModule)
{
    test::TempFolder sources;
    // 300 bytes of one letter: the file exists but is not a ZIP.
    const QString damaged = sources.write(QStringLiteral("ZET_Data.ZIP"), QByteArray(300, 'Z'));
    office();
    addVessel(QStringLiteral("Ship"));
    openVessel(QStringLiteral("Ship"));
    const QString folder = vesselFolder("Ship");
    // lastBox is matched as a prefix because the box text goes on after it.
    const struct {
        const char* name;
        QString archive;
        std::vector<MessageButton> answers;
        QString status;
        QString lastBox; // the start of the last box's text
    } cases[] = {
        {"answered No",
         damaged,
         {MessageButton::No},
         QString(),
         QStringLiteral("You are about to import data to vessel ")},
        // Not on removable media: no disk is asked for.
        {"a damaged archive",
         damaged,
         {MessageButton::Yes},
         QStringLiteral("Unzip operation FAILED."),
         QStringLiteral("The file is not a ZIP file, or not the last disk of a spanned set.\n") + damaged +
             QStringLiteral(" is not a ZIP archive.")},
        {"a cancelled disk",
         sources.file(QStringLiteral("ZETmissing.zip")),
         {MessageButton::Yes, MessageButton::Cancel},
         QStringLiteral("Unzip operation FAILED."),
         QStringLiteral("The operation was cancelled by the user.")},
    };
    // A new module is proven by the created signal: a freed module's address
    // may well be the next one's.
    int created = 0;
    QObject counter;
    // counter owns the connection, so the connection ends with the test.
    QObject::connect(&DataModuleEvents::instance(), &DataModuleEvents::created, &counter,
                     [&created] { ++created; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers are written again for each case, so every case has to delete them.
        putLeftovers(folder);
        created = 0;
        view->shown.clear();
        rec->clear();
        importArchive(c.archive, c.answers);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(status, c.status);
        ASSERT_FALSE(rec->messages.empty());
        EXPECT_TRUE(rec->messages.back().text.startsWith(c.lastBox))
            << rec->texts().join(QLatin1Char('|')).toStdString();
        // Boxes counted as one per queued answer plus a failure box when a status is expected: 1
        // for No, 2 for the damaged archive, 3 for the cancelled disk.
        EXPECT_EQ(rec->messages.size(), std::size_t(c.answers.size()) + (c.status.isEmpty() ? 0 : 1))
            << rec->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
        EXPECT_EQ(logRows(QStringLiteral("Ship")), 0);
        EXPECT_TRUE(view->shown.at(QStringLiteral("Action_ImportNewVesselData")));
        EXPECT_TRUE(view->shown.at(QStringLiteral("Action_ViewImportLog")));
    }
    // The disk request names the archive's folder.
    ASSERT_GE(rec->messages.size(), 2u);
    // rec was cleared before the last case, so box 1 is the disk request that follows the
    // confirmation; it names the archive's folder with a trailing separator.
    EXPECT_EQ(rec->messages[1].text,
              QStringLiteral("Please insert the last disk of the spanned disk set into ") +
                  IncludeTrailingSeparator(sources.path()));
    EXPECT_EQ(rec->fileRequests.back().filter, QStringLiteral("ZET Import Data (ZET*.zip)"));
    // The first file request of the last case starts with no folder.
    EXPECT_EQ(rec->fileRequests.front().startFolder, QString());
    // One close of the data set per import, three in all.
    EXPECT_EQ(view->executed.count(QStringLiteral("Action_CloseDataset")), 3);
}

// An installation keeps its ship library in the data folder, and its
// program folder holds none: the configuration disk made there carries the
// library, and the office calculates the vessel it is imported into.
TEST_F(ImportDataTest, AConfigDiskFromAnInstallationBringsTheLibraryAshore)
{
    test::TempFolder programFolder;
    test::TempFolder medium;
    // Mode 0 with a data module created, and ProgramDir pointed at an empty folder, before the
    // disk run.
    setMode("0");
    CreateDataModule();
    ASSERT_NE(DM_System, nullptr);
    ProgramDir = IncludeTrailingSeparator(programFolder.path());
    ConfigDiskRun run(dm());
    run.targetFolder = IncludeTrailingSeparator(medium.path());
    run.tab = DiskTab::Config;
    run.checked = {true, false, false, true};
    // failureText is streamed so that a refused run shows why.
    ASSERT_EQ(run.execute(), ConfigDiskRun::Outcome::Created) << run.failureText().toStdString();
    EXPECT_FALSE(run.libraryMissing());
    // The module is freed before the office setup creates its own.
    FreeDataModule();
    // Nothing of the board's library stays loaded in this process.
    ReleaseCalcLib();

    office();
    addVessel(QStringLiteral("Ship"));
    openVessel(QStringLiteral("Ship"));
    // Not loaded before the import, so the handle checked later comes from the import.
    EXPECT_FALSE(CalcLibHandle.isLoaded());
    rec->clear();
    importArchive(run.archivePath(), {MessageButton::Yes});
    // The configuration disk carries no trial data, so the status is the nothing-new text even
    // though the library arrives.
    EXPECT_EQ(status, QStringLiteral("No new data was imported !"));
    EXPECT_TRUE(FileExistsIgnoringCase(vesselFolder("Ship"), QStringLiteral("ZETLibShip.dll")));
    ASSERT_TRUE(CalcLibHandle.isLoaded());
    // The library is loaded from the vessel folder; both sides are compared as absolute paths.
    EXPECT_EQ(QFileInfo(CalcLibHandle.filePath()).absolutePath(),
              QFileInfo(vesselFolder("Ship")).absoluteFilePath());
    // The calculation routines run on the imported library without throwing.
    EXPECT_NO_THROW({
        InitiateArrays();
        ZETCalcs();
        BoilerCalc();
        SteamPlantCalc();
    });
}

// The log dialog shows only the open vessel's rows, and Clear removes only those, after a
// confirmation that names the vessel.
TEST_F(ImportDataTest, ClearLogDeletesOnlyTheCurrentVesselsRows)
{
    office();
    // The apostrophe in the name must pass through the vessel filter and the confirmation text.
    addVessel(QStringLiteral("Ship's"));
    addVessel(QStringLiteral("Other"));
    openVessel(QStringLiteral("Ship's"));
    addLogRow(QStringLiteral("Other"), day(1));
    addLogRow(QStringLiteral("Ship's"), day(2));
    addLogRow(QStringLiteral("Ship's"), day(3));
    TFrm_ImportLog dialog;
    dialog.show();
    EXPECT_EQ(dialog.Lbl_VesselName->text(), QStringLiteral("Ship's"));
    // Two rows, those of the open vessel, out of three in the table.
    EXPECT_EQ(dm().Tab_ImportLog.recordCount(), 2);
    ASSERT_TRUE(dialog.Cmd_Clear->isEnabled());
    rec->answers = {MessageButton::No};
    // Answered No, so the rows stay.
    QTest::mouseClick(dialog.Cmd_Clear, Qt::LeftButton);
    EXPECT_EQ(logRows(QStringLiteral("Ship's")), 2);
    // The queued No is used up, and this second click is expected to delete the rows and disable
    // Clear.
    QTest::mouseClick(dialog.Cmd_Clear, Qt::LeftButton);
    EXPECT_EQ(rec->texts().last(),
              QStringLiteral("Are you sure you want to delete the import log for vessel 'Ship's'"));
    EXPECT_FALSE(dialog.Cmd_Clear->isEnabled());
    EXPECT_EQ(logRows(QStringLiteral("Ship's")), 0);
    EXPECT_EQ(logRows(QStringLiteral("Other")), 1);
}

// The demo vessel's transfer archives, written by the disks code, brought
// into a new office vessel through the dialogs, with the main window, the
// vessel list and a view of the trial data open throughout.
TEST_F(ImportDataTest, TransferArchivesFromTheShipArriveInTheOffice)
{
    test::TempFolder first;
    test::TempFolder second;
    // Three trial times and two trend times, written into first.
    const QString archive1 = transferArchive({day(1), day(2), day(3)}, {day(1), day(2)}, first, true);

    test::TempFolder programDir;
    mainwindow::TFrm_Main window(programDir.path());
    office(std::make_shared<program::MainWindowModeView>(&window));
    dbcontrols::DataGrid trialView;
    // The grid follows whichever module DM_System holds, or no source when there is none.
    const auto bindView = [&] { trialView.setDataSource(DM_System ? &DM_System->DS_TrialData : nullptr); };
    // The binding detaches the grid when a module goes and rebinds it when a new one is created,
    // so the grid is not left on a freed module.
    DataModuleBinding binding([&] { trialView.setDataSource(nullptr); }, [&](TDM_System*) { bindView(); });
    bindView();

    addVessel(QStringLiteral("Northern Venture"));
    openVessel(QStringLiteral("Northern Venture"));
    EXPECT_FALSE(dm().Tab_TrialData.active());
    // Files left by an earlier run would be kept by the skip rule and merged
    // in place of the archive's if they were not removed first.
    {
        // One stale row at day 20; the trial count of 3 below shows it was not merged.
        db::Table stale;
        stale.setDatabaseName(vesselFolder("Northern Venture"));
        stale.setTableName(QStringLiteral("zetdatatab_trialinc.db"));
        stale.fieldDefs.add(QStringLiteral("TrialDateTime"), db::FieldType::Timestamp, 0, true);
        stale.indexDefs.add(QString(), QStringLiteral("TrialDateTime"), true);
        stale.createTable();
        stale.open();
        stale.append();
        stale.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(day(20));
        stale.post();
    }

    rec->clear();
    importArchive(archive1);
    // Only the confirmation box appears, its lines split by carriage returns.
    EXPECT_EQ(rec->texts().front(),
              QStringLiteral("You are about to import data to vessel \rNorthern Venture\rDo "
                             "you want to continue ?"));
    EXPECT_EQ(rec->texts().size(), 1) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(status, QStringLiteral("Importing New Vessel Data completed successfully."));
    // The count is followed by two spaces, as the label is built.
    EXPECT_EQ(trialsLabel, QStringLiteral("3  records."));
    EXPECT_EQ(dm().Tab_TrialData.recordCount(), 3);
    EXPECT_EQ(dm().Tab_TrendData.recordCount(), 2);
    EXPECT_TRUE(dm().Tab_Units.active());
    EXPECT_EQ(lastLogStatus(QStringLiteral("Northern Venture")),
              QStringLiteral("New Vessel Data imported successfully."));
    // The grid now points at the trial table of the module the import created.
    EXPECT_EQ(trialView.table(), &dm().Tab_TrialData);
    EXPECT_EQ(trialView.model()->rowCount(), 3);
    EXPECT_EQ(window.statusBarOffice()->panelText(1), QStringLiteral("Northern Venture"));
    // Panel 1 holds the vessel name, and panel 5 must no longer read N/A.
    EXPECT_NE(window.statusBarOffice()->panelText(5), QStringLiteral("N/A"));

    // Two later trials and a trend row on board, sent in the next archive.
    const QDateTime now = QDateTime::currentDateTime();
    // Times after now, so they are newer than anything in the first archive and are imported as
    // new data.
    const QString archive2 =
        transferArchive({now.addDays(1), now.addDays(2)}, {now.addDays(1)}, second, false);
    // The office is set up again with the same window before the repeated import.
    office(std::make_shared<program::MainWindowModeView>(&window));
    // The same archive imported twice: the first round takes trials from 3 to 5 and trend rows
    // from 2 to 3, and the second adds nothing and logs the nothing-new status while the counts
    // stay.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rec->clear();
        importArchive(archive2);
        EXPECT_EQ(rec->texts().size(), 1) << rec->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dm().Tab_TrialData.recordCount(), 5);
        EXPECT_EQ(dm().Tab_TrendData.recordCount(), 3);
        EXPECT_EQ(lastLogStatus(QStringLiteral("Northern Venture")),
                  round == 0 ? QStringLiteral("New Vessel Data imported successfully.")
                             : QStringLiteral("No new data was imported !"));
    }
    EXPECT_EQ(status, QStringLiteral("No new data was imported !"));
    // The last round imported no trials.
    EXPECT_EQ(trialsLabel, QStringLiteral("0  records."));
    // One log row per import: the first archive plus two rounds of the second.
    EXPECT_EQ(logRows(QStringLiteral("Northern Venture")), 3);

    // Renamed with the list open: the view and the list follow the new module.
    TFrm_ConfigVessel list;
    addVessel(QStringLiteral("Spare"));
    // Another vessel is opened first; after the rename the current vessel is the renamed one, with
    // its five trials.
    openVessel(QStringLiteral("Spare"));
    // The rename acts on the vessel row located here.
    ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("Northern Venture")));
    // The new name is queued as the input box's answer.
    rec->inputAnswers.push_back(QStringLiteral("Northern Star"));
    QTest::mouseClick(list.Cmd_Rename, Qt::LeftButton);
    EXPECT_EQ(CurrentVessel, QStringLiteral("Northern Star"));
    EXPECT_EQ(dm().Tab_TrialData.recordCount(), 5);
    EXPECT_EQ(trialView.model()->rowCount(), 5);
    // The list's grid is rebound to the vessel table of the new module.
    EXPECT_EQ(list.DBGrid_ConfigVessel->table(), &dm().Tab_Vessels);
    EXPECT_EQ(window.statusBarOffice()->panelText(1), QStringLiteral("Northern Star"));
}
