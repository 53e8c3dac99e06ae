/*
 * Drives the vessel list dialog (TFrm_ConfigVessel) through the office fixture: adding, deleting,
 * renaming and opening vessels. Each test checks the Tab_Vessels rows, the folders under the
 * vessels folder, the recorded message texts, and the view's recorded actions. Names typed into
 * the Add and Rename boxes are queued in the recorder's input answers before the button click that
 * asks for them.
 */
#include "OfficeFixture.h"

#include "zet/db/DataSource.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/office/TFrm_ConfigVessel.h"
#include "zet/office/TFrm_SelectVessel.h"
#include "zet/office/VesselFolder.h"

#include <QFileInfo>

using namespace zet;
using namespace zet::data;
using namespace zet::office;

namespace {

QStringList entriesOf(const QString& folder)
{
    // Lists hidden and system entries too, without the dot entries and sorted by name, so the
    // comparisons see everything a delete or add left behind.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

using VesselListTest = OfficeFixture;

// "A/B" is accepted with folder AB. "AB" then fails because that folder exists. The nine-character
// case gets folder xy. The 31-character name is cut to 30 'N', so the next 31-character name, cut
// to the same 30, already exists. An empty answer adds nothing and says nothing. The four unusable
// names each get UnusableVesselNameText.
TEST_F(VesselListTest, NamesAreCutRefusedOrGivenAFolderOfTheirOwn)
{
    office();
    const QString nine = QStringLiteral("x\\/:*?\"><|y");
    const QString long31 = QString(30, QLatin1Char('N')) + QLatin1Char('Z');
    const struct {
        QString typed;
        QString message; // empty: none
    } steps[] = {
        {QStringLiteral("A/B"), {}},
        {QStringLiteral("AB"), QStringLiteral("Unable to create vessel folder: ") + vesselFolder("AB")},
        {nine, {}},
        {long31, {}},
        {QString(30, QLatin1Char('N')) + QLatin1Char('Q'), QStringLiteral("This vessel name already exists")},
        {QString(), {}},
        {QStringLiteral("."), UnusableVesselNameText(QStringLiteral("."))},
        {QStringLiteral(".."), UnusableVesselNameText(QStringLiteral(".."))},
        {QStringLiteral("///"), UnusableVesselNameText(QStringLiteral("///"))},
        {QStringLiteral(" . "), UnusableVesselNameText(QStringLiteral(" . "))},
        // The module makes no export folder among the vessels' folders.
        {QStringLiteral("PDF"), {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed.toStdString());
        rec->clear();
        addVessel(s.typed);
        // One expected message means exactly one recorded text; no message means none at all.
        EXPECT_EQ(rec->texts(), s.message.isEmpty() ? QStringList() : QStringList{s.message});
    }
    EXPECT_EQ(vesselNames(), (QStringList{QStringLiteral("A/B"), QString(30, QLatin1Char('N')),
                                          QStringLiteral("PDF"), nine}));
    EXPECT_EQ(entriesOf(vesselsDir()), (QStringList{QStringLiteral("AB"), QString(30, QLatin1Char('N')),
                                                    QStringLiteral("PDF"), QStringLiteral("xy")}));
    // The PDF vessel's folder must be empty, so the module put no export folder in it.
    EXPECT_TRUE(entriesOf(vesselFolder("PDF")).isEmpty());
    ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("A/B")));
    // The folder is stored without a trailing separator. The source folder starts empty, the
    // archive name defaults, and MaxDataSets starts at 50.
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("TargetDirName")).asString(), vesselFolder("AB"));
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("SourceDirName")).asString(), QString());
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("SourceFileName")).asString(),
              QStringLiteral("ZET_Data.ZIP"));
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("MaxDataSets")).asInteger(), 50);
    // The first input box shows the Add Vessel caption and prompt.
    EXPECT_EQ(rec->inputBoxes.front().caption, QStringLiteral("Add Vessel"));
    EXPECT_EQ(rec->inputBoxes.front().prompt, QStringLiteral("Enter vessel name"));
}

TEST_F(VesselListTest, DeleteEmptiesOnlyARealVesselFolder)
{
    test::TempFolder outside;
    outside.write(QStringLiteral("precious.DB"), "keep");
    office();
    addVessel(QStringLiteral("Victim's"));
    QFile::link(outside.path(), vesselsDir() + QStringLiteral("LinkOut"));
    QFile(vesselsDir() + QStringLiteral("loose.txt")).open(QIODevice::WriteOnly);
    // Rows pointing at an empty path, the office folder, the vessels folder, a link out of it, or
    // a folder outside are not vessel folders.
    const QString forged[] = {QString(), officeDir(), vesselsDir(), vesselsDir() + QStringLiteral("LinkOut"),
                              outside.path()};
    // For each row the confirmation comes, then a refusal naming the path with a trailing
    // separator. The row itself leaves the list, but nothing on disk is touched.
    for (const QString& target : forged) {
        SCOPED_TRACE(target.toStdString());
        rec->clear();
        dm().Tab_Vessels.append();
        dm().Tab_Vessels.fieldByName(QStringLiteral("VesselName")).setAsString(QStringLiteral("Forged"));
        dm().Tab_Vessels.fieldByName(QStringLiteral("TargetDirName")).setAsString(target);
        dm().Tab_Vessels.post();
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Delete, Qt::LeftButton);
        EXPECT_EQ(
            rec->texts(),
            (QStringList{QStringLiteral("Are you sure you want to delete the vessel 'Forged'"),
                         QStringLiteral("Could not delete directory ") + IncludeTrailingSeparator(target)}));
        EXPECT_EQ(vesselNames(), QStringList{QStringLiteral("Victim's")});
    }
    // The outside file, the link, the loose file and the office vessels table all survive.
    EXPECT_EQ(entriesOf(outside.path()), QStringList{QStringLiteral("precious.DB")});
    EXPECT_EQ(entriesOf(vesselsDir()), (QStringList{QStringLiteral("LinkOut"), QStringLiteral("Victim's"),
                                                    QStringLiteral("loose.txt")}));
    EXPECT_TRUE(FileExistsIgnoringCase(officeDir(), QStringLiteral("ZETOfficeConfigTab_Vessels.db")));

    // A real vessel folder with a folder of the user's: the files and the
    // program's own export folder go, the user's folder and the vessel
    // folder stay.
    QDir().mkpath(vesselFolder("Victim's") + QStringLiteral("/PDF"));
    // The real folder holds the export folder with a file, a user folder (Notes) and a hidden
    // file. Only Notes remains, reported as a file that could not be deleted, followed by the
    // refusal for the vessel folder itself.
    QFile(vesselFolder("Victim's") + QStringLiteral("/PDF/Trial - Results.pdf")).open(QIODevice::WriteOnly);
    QDir().mkpath(vesselFolder("Victim's") + QStringLiteral("/Notes"));
    QFile(vesselFolder("Victim's") + QStringLiteral("/.hidden")).open(QIODevice::WriteOnly);
    rec->clear();
    {
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Delete, Qt::LeftButton);
        // With the last vessel gone, Delete and Rename are disabled.
        EXPECT_FALSE(dialog.Cmd_Delete->isEnabled());
        EXPECT_FALSE(dialog.Cmd_Rename->isEnabled());
    }
    const QString f = vesselFolder("Victim's") + QLatin1Char('/');
    EXPECT_EQ(rec->texts(),
              (QStringList{QStringLiteral("Are you sure you want to delete the vessel 'Victim's'"),
                           QStringLiteral("Could not delete file ") + f + QStringLiteral("Notes"),
                           QStringLiteral("Could not delete directory ") + f}));
    EXPECT_EQ(entriesOf(f), QStringList{QStringLiteral("Notes")});
    // With no vessel left, the import and import log actions are hidden.
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_ImportNewVesselData")));
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_ViewImportLog")));
}

TEST_F(VesselListTest, DeletingAnotherVesselKeepsTheCurrentOneOpen)
{
    office();
    addVessel(QStringLiteral("Current"));
    addVessel(QStringLiteral("Other"));
    openVessel(QStringLiteral("Current"));
    // Its tables come from a configuration: copy the demo's in.
    FreeDataModule();
    for (const QString& name :
         QDir(demo.layout.dataDir()).entryList({QStringLiteral("ZETConfigTab_*")}, QDir::Files))
        QFile::copy(demo.layout.dataDir() + name, vesselFolder("Current") + QLatin1Char('/') + name);
    office();
    ASSERT_TRUE(dm().Tab_Units.active());
    addLogRow(QStringLiteral("Other"), QDateTime::currentDateTime());
    addLogRow(QStringLiteral("Current"), QDateTime::currentDateTime());

    ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("Current")));
    rec->clear();
    {
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Delete, Qt::LeftButton);
    }
    // Deleting the current vessel is refused. Only the last text is compared, so a confirmation
    // before it does not matter.
    EXPECT_EQ(
        rec->texts().last(),
        QStringLiteral("It is not possible to delete the current vessel from the database. Please first "
                       "select another vessel as the current vessel."));
    ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("Other")));
    {
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Delete, Qt::LeftButton);
    }
    // Deleting Other removes its row, its folder and its log rows. Current's log row stays, and
    // its tables stay open.
    EXPECT_EQ(vesselNames(), QStringList{QStringLiteral("Current")});
    EXPECT_FALSE(QFileInfo::exists(vesselFolder("Other")));
    EXPECT_TRUE(dm().Tab_Units.active());
    EXPECT_EQ(logRows(QStringLiteral("Other")), 0);
    EXPECT_EQ(logRows(QStringLiteral("Current")), 1);
}

// A vessel that was opened has the export folder the program made in it;
// deleting the vessel removes it with the rest, so the name can be added
// again.
TEST_F(VesselListTest, ADeletedVesselsNameCanBeAddedAgain)
{
    office();
    addVessel(QStringLiteral("Again"));
    addVessel(QStringLiteral("Other"));
    openVessel(QStringLiteral("Again"));
    // Opening the vessel made its export folder. The file put in it must not block the folder's
    // removal.
    ASSERT_TRUE(QFileInfo(vesselFolder("Again") + QStringLiteral("/PDF")).isDir());
    QFile(vesselFolder("Again") + QStringLiteral("/PDF/x - Results.pdf")).open(QIODevice::WriteOnly);
    openVessel(QStringLiteral("Other"));

    ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("Again")));
    rec->clear();
    {
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Delete, Qt::LeftButton);
    }
    // Only the confirmation is recorded, with no refusal, and the whole folder goes.
    EXPECT_EQ(rec->texts(),
              QStringList{QStringLiteral("Are you sure you want to delete the vessel 'Again'")});
    EXPECT_FALSE(QFileInfo::exists(vesselFolder("Again")));

    rec->clear();
    // Adding the same name again succeeds silently and makes a fresh folder.
    addVessel(QStringLiteral("Again"));
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(vesselNames(), (QStringList{QStringLiteral("Again"), QStringLiteral("Other")}));
    EXPECT_TRUE(QFileInfo(vesselFolder("Again")).isDir());
}

TEST_F(VesselListTest, RenameMovesTheFolderFirstAndOpensTheVessel)
{
    office();
    addVessel(QStringLiteral("Old"));
    addVessel(QStringLiteral("Busy"));
    addVessel(QStringLiteral("Current"));
    openVessel(QStringLiteral("Current"));
    QFile(vesselFolder("Old") + QStringLiteral("/HeatBalance.res")).open(QIODevice::WriteOnly);
    QDir().mkdir(vesselFolder("Taken"));
    addLogRow(QStringLiteral("Old"), QDateTime::currentDateTime());

    TFrm_ConfigVessel dialog;
    // Each attempt starts on the Old row with a cleared recorder and queues the new name for the
    // Rename input box.
    auto rename = [&](const QString& to) {
        ASSERT_TRUE(dm().Tab_Vessels.locate(QStringLiteral("VesselName"), QStringLiteral("Old")));
        rec->clear();
        rec->inputAnswers.push_back(to);
        QTest::mouseClick(dialog.Cmd_Rename, Qt::LeftButton);
    };
    // A folder named Taken exists on disk with no row, so the name passes the list check but the
    // folder move fails. The message contains a '\r' before the quoted path.
    const QString moveFailed =
        QStringLiteral("Unable to remove vessel folder \r'") + vesselFolder("Old") + QLatin1Char('\'');
    const struct {
        QString to;
        QString message;
    } refused[] = {
        {QStringLiteral("Taken"), moveFailed},
        {QStringLiteral("Busy"),
         QStringLiteral("This vessel name already exists, please enter a different vessel name.")},
        {QStringLiteral("Old"),
         QStringLiteral("This vessel name already exists, please enter a different vessel name.")},
        {QStringLiteral(".."), UnusableVesselNameText(QStringLiteral(".."))},
    };
    // A new module is proven by the created signal: a freed module's address
    // may well be the next one's.
    int created = 0;
    // The counter object is the connection's context, so the connection ends when the counter
    // leaves scope at the end of the test.
    QObject counter;
    QObject::connect(&DataModuleEvents::instance(), &DataModuleEvents::created, &counter,
                     [&created] { ++created; });
    // The view's maps are cleared here, so the at() calls after the successful rename throw if
    // that rename did not set those entries.
    const int startScreens = view->startScreens;
    view->enabled.clear();
    view->shown.clear();
    // Every refused rename leaves the names, Old's file, the current vessel, the module and the
    // start screen exactly as they were.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.to.toStdString());
        rename(r.to);
        EXPECT_EQ(rec->texts(), QStringList{r.message});
        EXPECT_EQ(vesselNames(),
                  (QStringList{QStringLiteral("Busy"), QStringLiteral("Current"), QStringLiteral("Old")}));
        EXPECT_TRUE(QFileInfo(vesselFolder("Old") + QStringLiteral("/HeatBalance.res")).exists());
        EXPECT_EQ(CurrentVessel, QStringLiteral("Current"));
        EXPECT_EQ(created, 0);
        EXPECT_EQ(view->startScreens, startScreens);
    }

    // A successful rename records no text and creates exactly one new module. It opens the renamed
    // vessel on its moved folder and returns the window to its start screen.
    rename(QStringLiteral("New's"));
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(created, 1);
    // The main window is back on its start screen, with nothing of the
    // previous vessel's data set to show.
    EXPECT_EQ(view->startScreens, startScreens + 1);
    EXPECT_TRUE(view->enabled.at(QStringLiteral("Action_LoadData")));
    for (const char* name : {"Action_ViewInputForm", "Action_ViewResults", "Action_ViewHeatBalance"})
        EXPECT_FALSE(view->enabled.at(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_ViewHeatBalanceKeyValues")));
    EXPECT_EQ(CurrentVessel, QStringLiteral("New's"));
    // DataDir carries a trailing separator; the stored TargetDirName does not.
    EXPECT_EQ(DataDir, vesselFolder("New's") + QLatin1Char('/'));
    EXPECT_FALSE(QFileInfo::exists(vesselFolder("Old")));
    EXPECT_TRUE(QFileInfo(vesselFolder("New's") + QStringLiteral("/HeatBalance.res")).exists());
    // No log rows remain under the old name.
    EXPECT_EQ(logRows(QStringLiteral("Old")), 0);
    EXPECT_EQ(vesselNames(),
              (QStringList{QStringLiteral("Busy"), QStringLiteral("Current"), QStringLiteral("New's")}));
    // The open list follows the new module, on the renamed row.
    EXPECT_EQ(dialog.DBGrid_ConfigVessel->table(), &dm().Tab_Vessels);
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("VesselName")).asString(), QStringLiteral("New's"));
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("TargetDirName")).asString(),
              vesselFolder("New's"));
    EXPECT_EQ(dm().Session_ZETOfficeVessel.aliasParams(QStringLiteral("ZET Office Vessel")).path,
              vesselFolder("New's"));
}

// With exactly one vessel, the list's OK opens it, binds DataDir to its folder and shows the start
// screen once.
TEST_F(VesselListTest, OpeningAVesselBindsTheModuleToItsFolder)
{
    office();
    addVessel(QStringLiteral("One"));
    // The list dialog's OK opens the only vessel.
    {
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
    }
    EXPECT_EQ(CurrentVessel, QStringLiteral("One"));
    EXPECT_EQ(DataDir, vesselFolder("One") + QLatin1Char('/'));
    EXPECT_EQ(view->startScreens, 1);
    // An open vessel shows the import and import log actions and hides the key values action. Load
    // is enabled, and the views that need a loaded data set are disabled.
    EXPECT_TRUE(view->shown.at(QStringLiteral("Action_ImportNewVesselData")));
    EXPECT_TRUE(view->shown.at(QStringLiteral("Action_ViewImportLog")));
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_ViewHeatBalanceKeyValues")));
    EXPECT_TRUE(view->enabled.at(QStringLiteral("Action_LoadData")));
    for (const char* name : {"Action_ViewInputForm", "Action_ViewResults", "Action_ViewHeatBalance"})
        EXPECT_FALSE(view->enabled.at(QString::fromLatin1(name))) << name;
    // A vessel without configuration says so.
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QLatin1Char('|')).toStdString();

    // With two vessels the list's OK opens nothing.
    addVessel(QStringLiteral("Two"));
    {
        // With two vessels, OK leaves the current vessel and the start screen count unchanged.
        TFrm_ConfigVessel dialog;
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
    }
    EXPECT_EQ(CurrentVessel, QStringLiteral("One"));
    EXPECT_EQ(view->startScreens, 1);
}
