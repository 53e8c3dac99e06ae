/*
 * Runs the data module start-up through the fixture's create against a demo installation. For each
 * program mode read from the registry file, it checks which tables open, which folders appear,
 * which messages are raised and what the main window is told. Free helpers name the table sets
 * checked together, record view calls, and damage or read table files directly. Tests that edit
 * the alias file or ZET_DBCONFIG reload the global configuration before starting up and restore
 * the environment afterwards. Each create replaces the module of the previous call, so table
 * pointers from before it must not be used.
 */
#include "DataModuleFixture.h"

#include "zet/common/Messages.h"
#include "zet/data/CalcLib.h"
#include "zet/data/EDLLLoadError.h"
#include "zet/data/StartupFolders.h"
#include "zet/data/Units.h"

#include "zet/paradox/Maintenance.h"
#include "zet/paradox/TableFile.h"
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>

#include <map>

namespace data = zet::data;
using zet::db::Table;

namespace {

// These are the fifteen configuration tables that normal mode opens. The pointers belong to the
// current module and die with it on the next create.
std::vector<Table*> configurationTables(data::TDM_System& dm)
{
    return {&dm.Tab_Units,        &dm.Tab_VarConfig,       &dm.Tab_VarGroup,    &dm.Tab_VarConfig2,
            &dm.Tab_VarGroup2,    &dm.Tab_PlantOp,         &dm.Tab_SystemConst, &dm.Tab_Options,
            &dm.Tab_Calibration,  &dm.Tab_XYPlotConfig,    &dm.Tab_HBKeyValues, &dm.Tab_HBUnits,
            &dm.Tab_ScreenSystem, &dm.Tab_TrendPlotConfig, &dm.Tab_TrendConfig};
}

// These are the logger tables: open in normal mode, and closed in client mode when there is no
// trial file.
std::vector<Table*> loggerTables(data::TDM_System& dm)
{
    return {&dm.Tab_QUBTrialReportSetup, &dm.Tab_QUBTrialReportGeneral, &dm.Tab_QUBVarData,
            &dm.Tab_QUBVarConfig};
}

// Records what the start-up does to the main window.
class RecordingView : public data::ProgramModeView {
public:
    // A later call for the same component overwrites the earlier one; a name missing from the map
    // was never touched by start-up.
    void setComponentVisible(const QString& name, bool visible) override { shown[name] = visible; }
    // Only office mode is expected to call this, once per start-up.
    void refreshOfficeStatus() override { ++refreshes; }
    std::map<QString, bool> shown;
    int refreshes = 0;
};

// Garbles the record count of the first data block, so the table cannot be
// opened until it is rebuilt.
void damageFirstBlock(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The header size is the little-endian 16-bit value in bytes 2 and 3. If byte 2 is 0 and byte
    // 3 is 8, the size is 8 × 256 = 2048, so the bytes changed below are 2052 and 2053.
    const int headerSize = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
    // A failing ASSERT only returns from this helper; the test calling it carries on.
    ASSERT_GT(bytes.size(), headerSize + 6);
    bytes[headerSize + 4] = 0x77;
    bytes[headerSize + 5] = 0x77;
    f.seek(0);
    // The array keeps its length, so writing it over the file from offset 0 needs no truncation.
    f.write(bytes);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array rather than an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using DataModuleTest = DataModuleFixture;

TEST_F(DataModuleTest, NormalModeOpensEveryTableAndLoadsTheLibrary)
{
    zet::ScopedMessageRecorder rec;
    auto view = std::make_shared<RecordingView>();
    // An empty string means no zet::Error left start-up.
    EXPECT_EQ(create(view), QString());
    EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join(QStringLiteral(" | ")).toStdString();

    EXPECT_EQ(data::ProgramMode, 0);
    EXPECT_EQ(data::DataDir, layout.dataDir());
    EXPECT_EQ(data::SharedDataDir, layout.sharedDir());
    for (Table* t : configurationTables(dm()))
        EXPECT_TRUE(t->active()) << t->name().toStdString();
    for (Table* t : loggerTables(dm()))
        EXPECT_TRUE(t->active()) << t->name().toStdString();
    EXPECT_TRUE(dm().Tab_TrialData.active());
    EXPECT_TRUE(dm().Tab_TrendData.active());
    // The vessel list belongs to office mode and stays closed here.
    EXPECT_FALSE(dm().Tab_Vessels.active());
    EXPECT_TRUE(data::CalcLibHandle.isLoaded());
    EXPECT_TRUE(QFileInfo(layout.dataDir() + "PDF").isDir());

    // The trial table follows the input variables, the trend table the trend
    // configuration.
    EXPECT_NE(dm().Tab_TrialData.findField(QStringLiteral("BoilerSteamPressure2")), nullptr);
    EXPECT_NE(dm().Tab_TrialData.findField(QStringLiteral("Boilers1")), nullptr);
    EXPECT_EQ(dm().Tab_TrialData.findField(QStringLiteral("BoilerEffDirect1")), nullptr);
    EXPECT_NE(dm().Tab_TrendData.findField(QStringLiteral("ShaftPower")), nullptr);

    // The units table serves the conversions; the ship name the caption.
    EXPECT_DOUBLE_EQ(data::ToDisplayUnit(QStringLiteral("Percent"), 0.5), 50.0);
    EXPECT_EQ(data::ShipNameOfOptions(), QString::fromLatin1(zet::demovessel::DemoShipName));

    // The main window keeps the design-time state of the normal-mode actions.
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_ConfigVessels")));
    EXPECT_TRUE(view->shown.at(QStringLiteral("StatusBar1")));
    EXPECT_FALSE(view->shown.at(QStringLiteral("StatusBar_Office")));
    // A count of 0 shows that start-up never set Action_New in normal mode, unlike client mode,
    // which hides it.
    EXPECT_EQ(view->shown.count(QStringLiteral("Action_New")), 0u);
    EXPECT_EQ(view->refreshes, 0);
}

TEST_F(DataModuleTest, AnExistingTrialTableIsKept)
{
    ASSERT_EQ(create(), QString());
    dm().Tab_TrialData.append();
    dm().Tab_TrialData.fieldByName(QStringLiteral("TrialDateTime"))
        .setAsDateTime(QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
    dm().Tab_TrialData.fieldByName(QStringLiteral("TrialMode")).setAsString(QStringLiteral("Trial"));
    dm().Tab_TrialData.post();
    // The second start-up replaces the module. The trial file already exists, so its row is kept
    // rather than the table being built anew.
    ASSERT_EQ(create(), QString());
    EXPECT_EQ(dm().Tab_TrialData.recordCount(), 1);
}

TEST_F(DataModuleTest, RegistryValueUsesItsLowByte)
{
    // 258 is 256 + 2, so its low byte gives program mode 2.
    setRegistryValue("258");
    zet::ScopedMessageRecorder rec;
    create();
    EXPECT_EQ(data::ProgramMode, 2);
}

TEST_F(DataModuleTest, UnknownModeOpensNothingButMakesThePdfFolder)
{
    setRegistryValue("3");
    auto view = std::make_shared<RecordingView>();
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(view), QString());
    EXPECT_EQ(data::ProgramMode, 3);
    EXPECT_EQ(data::DataDir, layout.dataDir());
    for (Table* t : configurationTables(dm()))
        EXPECT_FALSE(t->active()) << t->name().toStdString();
    EXPECT_FALSE(dm().Tab_TrialData.active());
    EXPECT_TRUE(view->shown.empty());
    EXPECT_TRUE(rec->empty());
    EXPECT_TRUE(QFileInfo(layout.dataDir() + "PDF").isDir());
}

TEST_F(DataModuleTest, NormalModeWithoutLibraryOpensAllTablesFirst)
{
    // With the library gone, start-up throws its load error only after every configuration table
    // and the trend data have opened, and the PDF folder is not made.
    QFile::remove(layout.dataDir() + "ZETLibShip.dll");
    zet::ScopedMessageRecorder rec;
    const QString error = create();
    EXPECT_EQ(error, QStringLiteral("Unable to load library : ZETLibShip.dll"));
    for (Table* t : configurationTables(dm()))
        EXPECT_TRUE(t->active()) << t->name().toStdString();
    EXPECT_TRUE(dm().Tab_TrendData.active());
    EXPECT_FALSE(QFileInfo::exists(layout.dataDir() + "PDF"));
}

TEST_F(DataModuleTest, ClientWithoutTrialFileStaysSilent)
{
    // In mode 1 with no trial file on disk, start-up neither builds the trial table nor reports
    // that it is absent.
    setRegistryValue("1");
    auto view = std::make_shared<RecordingView>();
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(view), QString());
    EXPECT_TRUE(rec->empty()) << rec->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(dm().Tab_TrialData.active());
    EXPECT_FALSE(zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETDataTab_Trial.db")));
    for (Table* t : loggerTables(dm()))
        EXPECT_FALSE(t->active());
    EXPECT_TRUE(dm().Tab_Units.active());
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_New")));
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_ConfigDisk")));
    // Client mode never sets this at all, unlike Action_New and Action_ConfigDisk, which it hides.
    EXPECT_EQ(view->shown.count(QStringLiteral("Action_LoadData")), 0u);
}

TEST_F(DataModuleTest, OfficeModeCreatesTheVesselListAndImportLog)
{
    setRegistryValue("2");
    // Removing the folder shows that start-up creates it when it is absent.
    QDir(layout.officeDir() + "Vessels").removeRecursively();
    auto view = std::make_shared<RecordingView>();
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(view), QString());
    EXPECT_TRUE(rec->empty()) << rec->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(QFileInfo(layout.officeDir() + "Vessels").isDir());
    EXPECT_TRUE(dm().Tab_Vessels.active());
    EXPECT_TRUE(dm().Tab_ImportLog.active());
    EXPECT_TRUE(
        zet::FileExistsIgnoringCase(layout.officeDir(), QStringLiteral("ZETOfficeConfigTab_Vessels.db")));
    // The vessel folder holds no configuration yet: those tables stay closed.
    EXPECT_FALSE(dm().Tab_Units.active());
    EXPECT_FALSE(dm().Tab_TrialData.active());
    EXPECT_EQ(dm().Tab_TrialData.tableName(), QStringLiteral("ZETOfficeTab_Trial.DB"));
    EXPECT_TRUE(view->shown.at(QStringLiteral("Action_ConfigVessels")));
    EXPECT_TRUE(view->shown.at(QStringLiteral("StatusBar_Office")));
    EXPECT_FALSE(view->shown.at(QStringLiteral("Mnu_TransferToOffice")));
    EXPECT_FALSE(view->shown.at(QStringLiteral("Action_Options")));
    EXPECT_EQ(view->refreshes, 1);

    // The vessel list's rows survive the next start; the import log has no
    // key, so two rows alike both stay.
    dm().Tab_Vessels.append();
    // 35 characters go in; after the restart 30 come back, the width the stored VesselName keeps.
    dm().Tab_Vessels.fieldByName(QStringLiteral("VesselName")).setAsString(QString(35, QLatin1Char('V')));
    dm().Tab_Vessels.post();
    for (int i = 0; i < 2; ++i) {
        dm().Tab_ImportLog.append();
        dm().Tab_ImportLog.fieldByName(QStringLiteral("VesselName")).setAsString(QStringLiteral("A"));
        dm().Tab_ImportLog.post();
    }
    // This restarts in office mode without a view; the registry file still says 2.
    EXPECT_EQ(create(), QString());
    EXPECT_EQ(dm().Tab_Vessels.recordCount(), 1);
    EXPECT_EQ(dm().Tab_Vessels.fieldByName(QStringLiteral("VesselName")).asString().size(), 30);
    EXPECT_EQ(dm().Tab_ImportLog.recordCount(), 2);
    // Both identical rows are found and deleted by vessel name.
    EXPECT_EQ(dm().DeleteImportLogOf(QStringLiteral("A")), 2);
}

TEST_F(DataModuleTest, OfficeModeKeepsTablesStoredUnderAnotherLetterCase)
{
    setRegistryValue("2");
    {
        zet::ScopedMessageRecorder rec;
        ASSERT_EQ(create(), QString());
        dm().Tab_Vessels.append();
        dm().Tab_Vessels.fieldByName(QStringLiteral("VesselName"))
            .setAsString(QStringLiteral("Northern Venture"));
        dm().Tab_Vessels.post();
        // Freeing the module before the rename leaves no open table on the file.
        data::FreeDataModule();
    }
    const QString stored =
        zet::FindFileIgnoringCase(layout.officeDir(), QStringLiteral("ZETOfficeConfigTab_Vessels.db"));
    ASSERT_FALSE(stored.isEmpty());
    // The letter case differs in both the name and the extension; start-up must find this file
    // rather than make a new one.
    ASSERT_TRUE(QFile::rename(stored, layout.officeDir() + "zetofficeconfigtab_vessels.DB"));
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    EXPECT_TRUE(rec->empty());
    ASSERT_TRUE(dm().Tab_Vessels.active());
    EXPECT_EQ(dm().Tab_Vessels.recordCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(layout.officeDir() + "ZETOfficeConfigTab_Vessels.db"));
}

TEST_F(DataModuleTest, OfficeModeOpensTheVesselsConfiguration)
{
    // The vessel folder holds the demo configuration.
    setRegistryValue("2");
    zet::db::DbConfig aliases = zet::db::DbConfig::load(layout.aliasFile());
    // Points the vessel alias at the demo data folder, so office mode finds a full configuration
    // there.
    aliases.setAlias({QStringLiteral("ZET Office Vessel"), QStringLiteral("STANDARD"), layout.dataDir()});
    aliases.save(layout.aliasFile());
    // The saved aliases are reloaded into the global configuration before start-up.
    zet::db::DbConfig::reloadGlobal();
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    EXPECT_TRUE(rec->empty());
    EXPECT_TRUE(dm().Tab_Units.active());
    EXPECT_EQ(dm().Tab_Units.databaseName(), QStringLiteral("ZET Office Vessel"));
    // The second configuration set stays closed in office mode even with a configuration present.
    EXPECT_FALSE(dm().Tab_VarConfig2.active());
    EXPECT_TRUE(data::CalcLibHandle.isLoaded());
}

TEST_F(DataModuleTest, DamagedConfigurationTableIsReportedRebuiltAndOpened)
{
    const QString path = zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Units.DB"));
    // The row count is read before the damage so the rebuilt table can be compared with it.
    const int rows = zet::paradox::readProperties(path).recordCount;
    ASSERT_GT(rows, 0);
    damageFirstBlock(path);
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    // There is exactly one error message: the rebuild notice, which names the table's full path.
    ASSERT_EQ(rec->messages.size(), 1u);
    const zet::MessageRequest& m = rec->messages[0];
    EXPECT_EQ(m.kind, zet::MessageKind::Error);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("The error : "))) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("\n occured while trying to activate table \n") + path +
                                QStringLiteral(".\n\nA table rebuild will now be performed.")))
        << m.text.toStdString();
    EXPECT_TRUE(dm().Tab_Units.active());
    // The damaged count hid no row: every unit is back, none moved aside.
    EXPECT_EQ(dm().Tab_Units.recordCount(), rows);
    EXPECT_DOUBLE_EQ(data::ToDisplayUnit(QStringLiteral("Percent"), 0.25), 25.0);
    // No _Problem file means no row was set aside; a _Backup file is left beside the table.
    EXPECT_FALSE(
        zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Units_Problem.DB")));
    EXPECT_TRUE(
        zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Units_Backup.DB")));
    // Start-up carries on after the rebuild, since the last configuration table opens too.
    EXPECT_TRUE(dm().Tab_TrendConfig.active());
}

// Only the logo lived in the blob file: the rebuild keeps the options row
// with every other field, and start-up says which row lost which field.
TEST_F(DataModuleTest, AMissingBlobFileCostsTheOptionsRowOnlyItsLogo)
{
    const QString path = zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Options.DB"));
    const QString blobs = zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Options.MB"));
    ASSERT_FALSE(blobs.isEmpty());
    zet::paradox::Record before;
    zet::paradox::TableDef def;
    {
        auto t = zet::paradox::TableFile::open(path);
        ASSERT_EQ(t->recordCount(), 1);
        before = t->read(0);
        def = t->definition();
    }
    ASSERT_TRUE(QFile::remove(blobs));
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    // First comes the rebuild notice, then a warning listing, per row, which fields the blob file
    // could not give back.
    ASSERT_EQ(rec->messages.size(), 2u) << rec->texts().join('\n').toStdString();
    EXPECT_TRUE(rec->messages[0].text.endsWith(QStringLiteral("A table rebuild will now be performed.")));
    EXPECT_EQ(rec->messages[1].kind, zet::MessageKind::Warning);
    // Rows are numbered from 1 in the warning, so the only record, index 0, is Row 1.
    EXPECT_EQ(rec->messages[1].text,
              QStringLiteral("The table ") + path +
                  QStringLiteral(" was rebuilt.\nKept without what the blob file could not give back (now "
                                 "empty):\nRow 1 lost \"Logo\""));
    ASSERT_TRUE(dm().Tab_Options.active());
    ASSERT_EQ(dm().Tab_Options.recordCount(), 1);
    EXPECT_FALSE(
        zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Options_Problem.DB")));
    // Read back from disk: the row as it was, without its logo.
    dm().Tab_Options.close();
    const zet::paradox::Record after = zet::paradox::TableFile::open(path)->read(0);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // Every field but Logo must compare equal; Logo was set before and is null now.
        if (def.fields[i].name == QLatin1String("Logo")) {
            EXPECT_FALSE(zet::paradox::isNull(before[i]));
            EXPECT_TRUE(zet::paradox::isNull(after[i]));
        } else {
            EXPECT_EQ(after[i], before[i]) << def.fields[i].name.toStdString();
        }
    }
}

TEST_F(DataModuleTest, TableHeldByAnotherProgramIsInUseAndNotRebuilt)
{
    const QString path = zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Units.DB"));
    const QByteArray before = fileBytes(path);
    QProcess other;
    // DB_CHILD_HELPER runs as another process that holds the units table exclusively and reports
    // open on a line. It then waits for a line on its input before letting go.
    other.start(QStringLiteral(DB_CHILD_HELPER),
                {QStringLiteral("hold-exclusive"), layout.dataDir(), QFileInfo(path).fileName()});
    // Start-up must not begin before the helper holds the table; ten seconds are allowed for its
    // first line.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("open"));

    zet::ScopedMessageRecorder rec;
    const QString error = create();
    // The helper is released only after create, so start-up meets the table locked throughout.
    other.write("\n");
    other.closeWriteChannel();
    other.waitForFinished(10000);
    EXPECT_TRUE(error.contains(QStringLiteral("in use"))) << error.toStdString();
    EXPECT_TRUE(rec->empty());
    EXPECT_FALSE(dm().Tab_Units.active());
    // Unchanged bytes and no _Backup file show that no rebuild was tried on the locked table.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(
        zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Units_Backup.DB")));
}

TEST_F(DataModuleTest, DamagedTableInOfficeModeWarnsAndStaysUntouched)
{
    setRegistryValue("2");
    zet::db::DbConfig aliases = zet::db::DbConfig::load(layout.aliasFile());
    aliases.setAlias({QStringLiteral("ZET Office Vessel"), QStringLiteral("STANDARD"), layout.dataDir()});
    aliases.save(layout.aliasFile());
    zet::db::DbConfig::reloadGlobal();
    const QString path = zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Units.DB"));
    // The damage is done before the bytes are saved, so the last check proves start-up left the
    // damaged file as it was.
    damageFirstBlock(path);
    const QByteArray before = fileBytes(path);

    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    ASSERT_EQ(rec->messages.size(), 1u);
    EXPECT_EQ(rec->messages[0].kind, zet::MessageKind::Warning);
    EXPECT_EQ(rec->messages[0].text,
              QStringLiteral("There is no configuration data for this vessel in the "
                             "database. \nPlease import configuration and data first"));
    EXPECT_FALSE(dm().Tab_Units.active());
    EXPECT_TRUE(dm().Tab_HBKeyValues.active());
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(DataModuleTest, EmptyAliasPathIsAConfigurationError)
{
    zet::db::DbConfig aliases = zet::db::DbConfig::load(layout.aliasFile());
    aliases.setAlias({QStringLiteral("ZET"), QStringLiteral("STANDARD"), QString()});
    aliases.save(layout.aliasFile());
    zet::db::DbConfig::reloadGlobal();
    const QString error = create();
    // The error names the alias whose path is empty, and the units table is not opened.
    EXPECT_TRUE(error.contains(QStringLiteral("\"ZET\" has no PATH"))) << error.toStdString();
    EXPECT_FALSE(dm().Tab_Units.active());
}

TEST_F(DataModuleTest, MissingAliasNamesTheAliasesFileAndTheWindowStillFollowsTheMode)
{
    const QByteArray saved = qgetenv("ZET_DBCONFIG");
    const QString missing = folder.file("nowhere/dbconfig.ini");
    const QString empty = folder.write("empty.ini", "; no aliases\n");
    // These are two ways to lack the QUB Common alias: an aliases file that does not exist, and
    // one that holds only a comment.
    const struct {
        QString file;
        const char* says;
    } cases[] = {
        {missing, "does not exist"},
        {empty, "does not define it"},
    };
    for (const auto& c : cases) {
        // Each case points ZET_DBCONFIG at its file and reloads before start-up.
        qputenv("ZET_DBCONFIG", c.file.toUtf8());
        zet::db::DbConfig::reloadGlobal();
        auto view = std::make_shared<RecordingView>();
        const QString error = create(view);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Unknown database alias: QUB Common.")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(c.file)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("ZET_DBCONFIG"))) << error.toStdString();
        // Start-up ended at the folders, yet the office actions are hidden.
        EXPECT_EQ(view->shown[QStringLiteral("Action_ConfigVessels")], false);
        EXPECT_EQ(view->shown[QStringLiteral("Action_SelectVessel")], false);
        EXPECT_EQ(view->shown[QStringLiteral("StatusBar1")], true);
        EXPECT_EQ(view->shown[QStringLiteral("StatusBar_Office")], false);
    }
    // All checks above are EXPECTs, so this restore always runs and later tests see the original
    // aliases.
    qputenv("ZET_DBCONFIG", saved);
    zet::db::DbConfig::reloadGlobal();
}

TEST_F(DataModuleTest, RecreationReplacesTheModuleAndItsTables)
{
    ASSERT_EQ(create(), QString());
    QPointer<Table> oldUnits = &dm().Tab_Units;
    QPointer<data::TDM_System> oldModule = data::DM_System;
    // The spies attach after the first create, so they count only the second: one free and one
    // creation.
    QSignalSpy freed(&data::DataModuleEvents::instance(), &data::DataModuleEvents::aboutToFree);
    QSignalSpy created(&data::DataModuleEvents::instance(), &data::DataModuleEvents::created);
    ASSERT_EQ(create(), QString());
    // QPointer clears when its object is destroyed, so null here shows the old table and module
    // were deleted, not reused.
    EXPECT_TRUE(oldUnits.isNull());
    EXPECT_TRUE(oldModule.isNull());
    EXPECT_EQ(freed.count(), 1);
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(dm().Tab_Units.active());
    EXPECT_DOUBLE_EQ(data::ToDisplayUnit(QStringLiteral("Percent"), 0.25), 25.0);

    data::FreeDataModule();
    EXPECT_EQ(data::DM_System, nullptr);
    // After freeing, the unit lookup is gone, and reading the ship name throws instead of using a
    // stale module.
    EXPECT_EQ(data::currentUnitTable(), nullptr);
    EXPECT_THROW(data::ShipNameOfOptions(), zet::Error);
}

TEST_F(DataModuleTest, PostsToFlushedTablesReachTheFile)
{
    ASSERT_EQ(create(), QString());
    Table& options = dm().Tab_Options;
    options.edit();
    options.fieldByName(QStringLiteral("ShipName")).setAsString(QStringLiteral("SS Renamed"));
    options.post();
    // Posting returns the table to Browse state.
    EXPECT_EQ(options.state(), zet::db::DataSetState::Browse);
    // The file itself, read beside the still open table, holds the new name.
    const QByteArray stored =
        fileBytes(zet::ResolveFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Options.db")));
    EXPECT_TRUE(stored.contains("SS Renamed"));
    EXPECT_FALSE(stored.contains(QByteArray(zet::demovessel::DemoShipName)));
}

TEST(StartupFolders, TempDirFallsBackWhenTooLong)
{
    const QByteArray saved = qgetenv("TEMP");
    // 257 characters is too long, so TempDir falls back to Qt's temp path with a trailing
    // separator; a short value is taken as given, plus the separator.
    qputenv("TEMP", QByteArray(257, 'x'));
    EXPECT_EQ(data::TempDir(), zet::IncludeTrailingSeparator(QDir::tempPath()));
    qputenv("TEMP", "/var/tmp");
    EXPECT_EQ(data::TempDir(), QStringLiteral("/var/tmp/"));
    qputenv("TEMP", saved);
}

TEST(StartupFolders, PrivateSessionFoldersAreOwnerOnly)
{
    zet::test::TempFolder folder;
    // TEMP is pointed at a fresh folder so the session folder is made inside it.
    qputenv("TEMP", folder.path().toUtf8());
    const QString dir = data::PrivateSessionDir(QStringLiteral("ZETOffice"));
    EXPECT_TRUE(dir.startsWith(zet::IncludeTrailingSeparator(folder.path())));
    // cleanPath drops the trailing separator, so path() gives the session folder's parent; both
    // folders must grant nothing to group or others.
    for (const QString& path : {dir, QFileInfo(QDir::cleanPath(dir)).path()})
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther |
                                                   QFile::ExeOther | QFile::ExeGroup | QFile::WriteGroup),
                  QFileDevice::Permissions())
            << path.toStdString();
}

TEST_F(DataModuleTest, VariableLimitsShowAndTakeTheDisplayedUnit)
{
    ASSERT_EQ(create(), QString());
    Table& vars = dm().Tab_VarConfig;
    ASSERT_TRUE(vars.findKey({QStringLiteral("Boilers"), QStringLiteral("BoilerFlueGasO2")}));
    // 0.013 is stored and 1.3 is shown, a factor of 100 between the internal and displayed unit.
    EXPECT_NEAR(vars.fieldByName(QStringLiteral("AbsLimitMin")).asFloat(), 0.013, 1e-12);
    EXPECT_EQ(vars.fieldByName(QStringLiteral("AbsLimitMin")).text(), QStringLiteral("1.3"));
    vars.edit();
    // Text is taken in the displayed unit, so 5 is stored as 0.05.
    vars.fieldByName(QStringLiteral("AbsLimitMax")).setText(QStringLiteral("5"));
    // Text that is not a number throws and leaves the stored minimum as it was, as the check after
    // post shows.
    EXPECT_THROW(vars.fieldByName(QStringLiteral("AbsLimitMin")).setText(QStringLiteral("abc")), zet::Error);
    vars.post();
    EXPECT_NEAR(vars.fieldByName(QStringLiteral("AbsLimitMax")).asFloat(), 0.05, 1e-12);
    EXPECT_NEAR(vars.fieldByName(QStringLiteral("AbsLimitMin")).asFloat(), 0.013, 1e-12);
}

TEST_F(DataModuleTest, StaleLockFilesAreRemovedBeforeAnyTableOpens)
{
    // ProgramDir is set to the test program's folder before ProgramDataDir is asked for the lock
    // folder.
    data::ProgramDir = zet::IncludeTrailingSeparator(QCoreApplication::applicationDirPath());
    const QString folder = data::ProgramDataDir();
    for (const char* name : {"paradox.lck", "PDOXUSRS.LCK"}) {
        // Each QFile closes at the end of its loop pass, leaving two empty lock files.
        QFile lock(folder + QString::fromLatin1(name));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(create(), QString());
    EXPECT_FALSE(QFileInfo::exists(folder + "paradox.lck"));
    EXPECT_FALSE(QFileInfo::exists(folder + "PDOXUSRS.LCK"));
}

TEST_F(DataModuleTest, ClientOpensAnExistingTrialTable)
{
    ASSERT_EQ(create(), QString()); // normal mode builds it
    setRegistryValue("1");
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    EXPECT_TRUE(rec->empty());
    EXPECT_TRUE(dm().Tab_TrialData.active());
    // QUBVarData stays closed in client mode even when the trial table opens.
    EXPECT_FALSE(dm().Tab_QUBVarData.active());
}

// One missing settings table: reported without a rebuild that cannot
// happen, and the rest of the start-up goes on (the trend data opens).
TEST_F(DataModuleTest, AMissingSettingsTableCostsOnlyItself)
{
    // Trend rows are written first so the trend data check below has more than ten rows to find.
    zet::demovessel::WriteDemoTrendRows(layout.dataDir(), QDateTime::currentDateTime());
    const QString path =
        zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_TrendGraph.DB"));
    ASSERT_TRUE(QFile::remove(path));
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    ASSERT_EQ(rec->messages.size(), 1u) << rec->texts().join(QStringLiteral(" | ")).toStdString();
    const QString text = rec->messages[0].text;
    EXPECT_EQ(rec->messages[0].kind, zet::MessageKind::Error);
    EXPECT_TRUE(text.contains(QStringLiteral("ZETConfigTab_TrendGraph"), Qt::CaseInsensitive))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("missing"))) << text.toStdString();
    // A missing file cannot be rebuilt, so the message says it is missing and offers no rebuild,
    // and no empty file is made in its place.
    EXPECT_FALSE(text.contains(QStringLiteral("rebuild will now be performed"))) << text.toStdString();
    EXPECT_FALSE(zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_TrendGraph.DB")));
    EXPECT_FALSE(dm().Tab_TrendPlotConfig.active());
    // Every other configuration table still opens.
    for (Table* t : configurationTables(dm())) {
        if (t != &dm().Tab_TrendPlotConfig) {
            EXPECT_TRUE(t->active()) << t->name().toStdString();
        }
    }
    ASSERT_TRUE(dm().Tab_TrendData.active());
    EXPECT_GT(dm().Tab_TrendData.recordCount(), 10);
    EXPECT_TRUE(data::CalcLibHandle.isLoaded());
    EXPECT_TRUE(QFileInfo(layout.dataDir() + "PDF").isDir());
}

// A trial table that cannot be built (a group name too long for its flag
// fields) is said at start-up, not first at New Measurement.
TEST_F(DataModuleTest, ATrialTableThatCannotBeBuiltIsReportedAtStartUp)
{
    const QString group = QStringLiteral("Feed Water Heater Group A"); // 25: "...A1" has 26
    {
        // Standalone tables write the group and variable straight into the files; the block closes
        // them before start-up opens the files.
        Table groups;
        groups.setTableName(
            zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_VarGroup.DB")));
        groups.open();
        groups.append();
        groups.fieldByName(QStringLiteral("VarGroup")).setAsString(group);
        groups.fieldByName(QStringLiteral("NumColumns")).setAsInteger(1);
        groups.post();
        Table variables;
        variables.setTableName(
            zet::FindFileIgnoringCase(layout.dataDir(), QStringLiteral("ZETConfigTab_Var.DB")));
        variables.open();
        variables.append();
        variables.fieldByName(QStringLiteral("VarGroup")).setAsString(group);
        variables.fieldByName(QStringLiteral("VarName")).setAsString(QStringLiteral("HeaterTemp"));
        variables.fieldByName(QStringLiteral("VarType")).setAsString(QStringLiteral("Manual"));
        variables.post();
    }
    // The trial file must not exist yet, so start-up tries to build it from the variables.
    ASSERT_FALSE(zet::FileExistsIgnoringCase(layout.dataDir(), QStringLiteral("ZETDataTab_Trial.db")));
    zet::ScopedMessageRecorder rec;
    EXPECT_EQ(create(), QString());
    ASSERT_EQ(rec->messages.size(), 1u) << rec->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(rec->messages[0].kind, zet::MessageKind::Error);
    EXPECT_TRUE(rec->messages[0].text.contains(QStringLiteral("trial table")))
        << rec->messages[0].text.toStdString();
    // The message names the flag field that fails: the group name plus its column number 1.
    EXPECT_TRUE(rec->messages[0].text.contains(group + QStringLiteral("1")))
        << rec->messages[0].text.toStdString();
    EXPECT_FALSE(dm().Tab_TrialData.active());
    // Start-up goes on after the error, since the trend data still opens.
    EXPECT_TRUE(dm().Tab_TrendData.active());
}
