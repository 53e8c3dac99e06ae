/*
 * Holds every table, session and the blink timer of the program, and runs its start-up. The
 * constructor binds each table to an alias, file name and session. DataModuleCreate then reads the
 * program mode, sets the folders, removes stale lock files, prepares the sessions, and opens or
 * creates the tables of that mode. It then applies the mode to the window, opens the configuration
 * tables and the trend table, and checks for the calculation library. Number fields of the trial
 * table get converters between stored and display units. LoadInputsIntoCalcLib copies calibrated
 * inputs and system constants into the library's arrays. SaveTrendData writes array 'R' values
 * into the trend row of the current trial. The global DM_System is created and freed through
 * functions that emit DataModuleEvents.
 */
#include "zet/data/TDM_System.h"

#include "zet/common/Folders.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/EDLLLoadError.h"
#include "zet/data/Globals.h"
#include "zet/data/RegistrySettings.h"
#include "zet/data/StartupFolders.h"
#include "zet/data/TFrm_TableUtility.h"
#include "zet/data/TrialFields.h"
#include "zet/db/DbError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace zet::data {

// Set by CreateDataModule. FreeDataModule nulls it before deleting, so code run during destruction
// sees no module.
TDM_System* DM_System = nullptr;

namespace {

const QString AliasZET = QStringLiteral("ZET");
const QString AliasQUBCommon = QStringLiteral("QUB Common");
const QString AliasOfficeProgram = QStringLiteral("ZET Office Program");
const QString AliasOfficeVessel = QStringLiteral("ZET Office Vessel");
const QString LibraryFileName = QStringLiteral("ZETLibShip.dll");
const QString VesselsFolderName = QStringLiteral("Vessels");
const QString OfficeTrialFile = QStringLiteral("ZETOfficeTab_Trial.DB");
const QString OfficeTrendFile = QStringLiteral("ZETOfficeTab_Trend.DB");

// Only binds alias, file and session; nothing is opened here.
void place(db::Table& table, const QString& alias, const QString& file, db::Session& session)
{
    table.setDatabaseName(alias);
    table.setTableName(file);
    table.setSession(session);
}

// After each post, the table calls TablesAfterPost, which writes its buffers to disk.
void flushed(db::Table& table)
{
    table.afterPost = &TDM_System::TablesAfterPost;
}

// Row filter for input variables, whose type is "On-Line" or "Manual"; it is the same test as
// IsInputVarType.
bool isInputVariable(const db::Row& row)
{
    const QString type = row.asString(QStringLiteral("VarType"));
    return type == QLatin1String("On-Line") || type == QLatin1String("Manual");
}

// Removes the input filter of the variable table on every way out.
struct InputFilterGuard {
    explicit InputFilterGuard(db::Table& t) : table(t) {}
    db::Table& table;
    InputFilterGuard(const InputFilterGuard&) = delete;
    InputFilterGuard& operator=(const InputFilterGuard&) = delete;
    ~InputFilterGuard() { table.removeFilter(); }
};

// The array letter of a CalcRefArray text; 0 when the text is empty.
char arrayLetter(const QString& calcRefArray)
{
    // Only the first character counts, so "R12" gives 'R'. A character outside Latin-1 also yields
    // 0 through QChar::toLatin1 and is treated as no letter.
    return calcRefArray.isEmpty() ? '\0' : calcRefArray.at(0).toLatin1();
}

} // namespace

// ---------------------------------------------------------------------------

std::optional<UnitRow> TDM_System::UnitsLookup::find(const QString& unitName)
{
    // Returns nothing when the units table is closed or has no row with this unit name. A hit
    // leaves the table's cursor on that row, and the fields below are read from it.
    if (!units_.active() || !units_.findKey({UnitName(unitName)}))
        return std::nullopt;
    UnitRow row;
    row.unitName = units_.fieldByName(QStringLiteral("UnitName")).asString();
    row.displayed = units_.fieldByName(QStringLiteral("Displayed")).asString();
    row.internal = units_.fieldByName(QStringLiteral("Internal")).asString();
    row.factorPos = units_.fieldByName(QStringLiteral("FactorPos")).asFloat();
    row.factorNeg = units_.fieldByName(QStringLiteral("FactorNeg")).asFloat();
    row.offset = units_.fieldByName(QStringLiteral("Offset")).asFloat();
    return row;
}

TDM_System::TDM_System(std::shared_ptr<ProgramModeView> view, QObject* parent)
    : QObject(parent), view_(std::move(view))
{
    setObjectName(QStringLiteral("DM_System"));
    // Cleared first so no trial row counts as loaded into the library yet.
    ForgetLoadedTrialRow();
    setUpComponents();
    setCurrentUnitTable(&units_);
}

TDM_System::~TDM_System()
{
    // Unregisters the unit table only if it is still this module's own, leaving any other
    // registration alone.
    if (currentUnitTable() == &units_)
        setCurrentUnitTable(nullptr);
    Timer_TrialReportBlinker.stop();
    // Details first, so no master link outlives its master.
    Tab_QRNumericInputDetail.clearMasterSource();
    Tab_QRNumericResultDetail.clearMasterSource();
}

void TDM_System::setUpComponents()
{
    // Configuration tables.
    place(Tab_Units, AliasZET, QStringLiteral("ZETConfigTab_Units.DB"), Session_ZET);
    place(Tab_VarConfig, AliasZET, QStringLiteral("ZETConfigTab_Var.DB"), Session_ZET);
    place(Tab_VarConfig2, AliasZET, QStringLiteral("ZETConfigTab_Var.DB"), Session_ZET);
    place(Tab_VarGroup, AliasZET, QStringLiteral("ZETConfigTab_VarGroup.db"), Session_ZET);
    place(Tab_VarGroup2, AliasZET, QStringLiteral("ZETConfigTab_VarGroup.db"), Session_ZET);
    place(Tab_ScreenSystem, AliasZET, QStringLiteral("ZETConfigTab_Screen_System.DB"), Session_ZET);
    place(Tab_PlantOp, AliasZET, QStringLiteral("ZETConfigTab_PlantOp.DB"), Session_ZET);
    place(Tab_SystemConst, AliasZET, QStringLiteral("ZETConfigTab_SystemConst.db"), Session_ZET);
    place(Tab_Options, AliasZET, QStringLiteral("ZETConfigTab_Options.db"), Session_ZET);
    place(Tab_Calibration, AliasZET, QStringLiteral("ZETConfigTab_Calibration.db"), Session_ZET);
    place(Tab_XYPlotConfig, AliasZET, QStringLiteral("ZETConfigTab_XYPlot.DB"), Session_ZET);
    place(Tab_HBKeyValues, AliasZET, QStringLiteral("ZETConfigTab_HBKeyValues.DB"), Session_ZET);
    place(Tab_HBUnits, AliasZET, QStringLiteral("ZETConfigTab_HBUnits.DB"), Session_ZET);
    place(Tab_TrendConfig, AliasZET, QStringLiteral("ZETConfigTab_Trend.DB"), Session_ZET);
    place(Tab_TrendPlotConfig, AliasZET, QStringLiteral("ZETConfigTab_TrendGraph.DB"), Session_ZET);
    // Only these ten configuration tables, besides the trial table and the logger tables, flush
    // after each post. The plot, HB and trend configurations do not.
    for (db::Table* table :
         {&Tab_Units, &Tab_VarConfig, &Tab_VarConfig2, &Tab_VarGroup, &Tab_VarGroup2, &Tab_ScreenSystem,
          &Tab_PlantOp, &Tab_SystemConst, &Tab_Options, &Tab_Calibration})
        flushed(*table);

    // Lookup fields resolve a key value of one table to a row of another: VarLookup resolves
    // through Tab_VarConfig's VarName, VarGroupLookup through Tab_VarGroup, and UnitLookup through
    // Tab_Units.
    Tab_ScreenSystem.addLookupField(QStringLiteral("VarLookup"), QStringLiteral("Variable"), Tab_VarConfig,
                                    QStringLiteral("VarName"), QStringLiteral("VarName"), 20);
    Tab_HBKeyValues.addLookupField(QStringLiteral("VarGroupLookup"), QStringLiteral("VarGroup"), Tab_VarGroup,
                                   QStringLiteral("VarGroup"), QStringLiteral("VarGroup"), 24);
    Tab_HBKeyValues.addLookupField(QStringLiteral("VarLookup"), QStringLiteral("VarName"), Tab_VarConfig,
                                   QStringLiteral("VarName"), QStringLiteral("VarName"), 20);
    Tab_TrendConfig.addLookupField(QStringLiteral("UnitLookup"), QStringLiteral("UnitName"), Tab_Units,
                                   QStringLiteral("UnitName"), QStringLiteral("UnitName"), 10);
    // Runs on each open of the variable table. The limit multipliers get a two-decimal display
    // format. Both absolute limits (Min and Max) share the one pair of converters, which translate
    // between the stored value and the unit in the row's Unit field.
    Tab_VarConfig.afterOpen = [this](db::Table& table) {
        for (const char* name : {"RelLimitMinMult", "RelLimitMaxMult"})
            if (db::Field* field = table.findField(QString::fromLatin1(name)))
                field->displayFormat = QStringLiteral("0.00");
        for (const char* name : {"AbsLimitMin", "AbsLimitMax"}) {
            if (db::Field* field = table.findField(QString::fromLatin1(name))) {
                field->onGetText = [this](db::Field& f, QString& text, bool) {
                    Tab_VarConfigAbsLimitMinGetText(f, text);
                };
                field->onSetText = [this](db::Field& f, const QString& text) {
                    Tab_VarConfigAbsLimitMinSetText(f, text);
                };
            }
        }
    };

    // Measured data and increments.
    place(Tab_TrialData, AliasZET, QStringLiteral("ZETDataTab_Trial.db"), Session_ZET);
    flushed(Tab_TrialData);
    place(Tab_TrendData, AliasZET, QStringLiteral("ZETDataTab_Trend.DB"), Session_ZET);
    place(Tab_TrialData_Inc, AliasZET, QStringLiteral("ZETDataTab_TrialInc.DB"), Session_ZET);
    place(Tab_TrendData_Inc, AliasZET, QStringLiteral("ZETDataTab_TrendInc.DB"), Session_ZET);

    // Report work tables.
    place(Tab_QRNumericInputMaster, AliasZET, QStringLiteral("ZETDataTab_QRNumInputMaster.DB"), Session_ZET);
    place(Tab_QRNumericInputDetail, AliasZET, QStringLiteral("ZETDataTab_QRNumInputDetail.DB"), Session_ZET);
    place(Tab_QRNumericResultMaster, AliasZET, QStringLiteral("ZETDataTab_QRNumResultMaster.DB"),
          Session_ZET);
    place(Tab_QRNumericResultDetail, AliasZET, QStringLiteral("ZETDataTab_QRNumResultDetail.DB"),
          Session_ZET);
    place(Tab_QRPlantOpDetail, AliasZET, QStringLiteral("ZETDataTab_QRPlantOpDetail.DB"), Session_ZET);
    // The detail tables follow their masters through TabNo, which is why the destructor clears
    // these links first.
    Tab_QRNumericInputDetail.setMasterSource(&Tab_QRNumericInputMaster, QStringLiteral("TabNo"));
    Tab_QRNumericResultDetail.setMasterSource(&Tab_QRNumericResultMaster, QStringLiteral("TabNo"));

    // Office tables.
    place(Tab_Vessels, AliasOfficeProgram, QStringLiteral("ZETOfficeConfigTab_Vessels.db"),
          Session_ZETOffice);
    place(Tab_ImportLog, AliasOfficeProgram, QStringLiteral("ZETOfficeDataTab_ImportLog.db"),
          Session_ZETOffice);

    // Logger tables.
    place(Tab_QUBVarData, AliasQUBCommon, QStringLiteral("QUBDataTab_Var.DB"), Session_ZET);
    place(Tab_QUBVarConfig, AliasQUBCommon, QStringLiteral("QUBConfigTab_Var.DB"), Session_ZET);
    place(Tab_QUBTrialReportSetup, AliasQUBCommon, QStringLiteral("QUBConfigTab_TrialReportSetup.DB"),
          Session_ZET);
    place(Tab_QUBTrialReportGeneral, AliasQUBCommon, QStringLiteral("QUBConfigTab_TrialReportGeneral.DB"),
          Session_ZET);
    for (db::Table* table :
         {&Tab_QUBVarData, &Tab_QUBVarConfig, &Tab_QUBTrialReportSetup, &Tab_QUBTrialReportGeneral})
        flushed(*table);

    // Ticks every 1000 ms and forwards each tick to onTrialReportBlinkerTimer; it is stopped in
    // the destructor.
    Timer_TrialReportBlinker.setObjectName(QStringLiteral("Timer_TrialReportBlinker"));
    Timer_TrialReportBlinker.setInterval(1000);
    connect(&Timer_TrialReportBlinker, &QTimer::timeout, this, &TDM_System::Timer_TrialReportBlinkerTimer);
}

// A null value shows as empty text. Otherwise the stored value is converted into the display unit
// named in the same row's Unit field.
void TDM_System::Tab_VarConfigAbsLimitMinGetText(db::Field& field, QString& text)
{
    if (field.isNull()) {
        text.clear();
        return;
    }
    const QString unit = field.dataSet().fieldByName(QStringLiteral("Unit")).asString();
    text = FloatToStr(ToDisplayUnit(units_, unit, field.asFloat()));
}

// The reverse of the getter: the typed number is read in the row's display unit and stored in the
// internal unit.
void TDM_System::Tab_VarConfigAbsLimitMinSetText(db::Field& field, const QString& text)
{
    const double entered = StrToFloat(text);
    const QString unit = field.dataSet().fieldByName(QStringLiteral("Unit")).asString();
    field.setAsFloat(FromDisplayUnit(units_, unit, entered));
}

void TDM_System::Timer_TrialReportBlinkerTimer()
{
    // A tick without a registered callback does nothing.
    if (onTrialReportBlinkerTimer)
        onTrialReportBlinkerTimer();
}

// ---------------------------------------------------------------------------
// Start-up

void TDM_System::DataModuleCreate()
{
    // Whichever step fails, the main window shows the actions of the mode
    // read (normal mode when the mode itself could not be read).
    try {
        // Steps 1 to 7. If any step throws, the window is still set for whatever ProgramMode holds
        // at that point, then the original exception is rethrown.
        startupUpToTheWindow();
    } catch (...) {
        try {
            ApplyProgramModeToUI();
        } catch (...) {
            // the first failure is the one reported
        }
        throw;
    }

    // 8.
    ApplyProgramModeToUI();

    // 9.
    if (ProgramMode == ModeNormal || ProgramMode == ModeClient) {
        // The trend table is built after the configuration tables are open, because it reads
        // Tab_TrendConfig for its fields. A missing library is fatal only in normal and client
        // modes; office mode runs without one.
        openConfigurationTables();
        BuildTrendTable(false);
        if (!CalcLibHandle.isLoaded())
            throw EDLLLoadError(QStringLiteral("Unable to load library : ") + LibraryFileName);
    }

    // 10. The folder of the PDF exports; a failure is ignored. Ashore while
    // no vessel is open, the data folder is the vessels' folder, whose
    // entries are the vessels' own folders: a "PDF" there would take the
    // folder of a vessel of that name, and nothing is exported before a
    // vessel is open.
    const QString pdf = DataDir + QStringLiteral("PDF");
    const QDir data(DataDir);
    const QDir vessels(SharedDataDir + VesselsFolderName);
    // Canonical paths resolve symbolic links and "..", but exist only for existing folders;
    // otherwise absolute paths are compared.
    const bool vesselsFolder =
        ProgramMode == ModeOffice && (data.exists() ? data.canonicalPath() == vessels.canonicalPath()
                                                    : data.absolutePath() == vessels.absolutePath());
    // mkdir's result is ignored, as the step allows failure.
    if (!vesselsFolder && !QFileInfo(pdf).isDir())
        QDir().mkdir(pdf);
}

void TDM_System::startupUpToTheWindow()
{
    // 1. Program mode.
    ProgramMode = ModeNormal;
    ProgramMode = ReadProgramMode();

    // 2. Folders.
    ProgramDir = IncludeTrailingSeparator(QCoreApplication::applicationDirPath());
    // AliasFolder throws for an unknown alias or an empty PATH, which ends the start-up here.
    if (ProgramMode == ModeOffice) {
        SharedDataDir = AliasFolder(AliasOfficeProgram);
        DataDir = AliasFolder(AliasOfficeVessel);
    } else {
        SharedDataDir = AliasFolder(AliasQUBCommon);
        DataDir = AliasFolder(AliasZET);
    }

    // 3. Stale lock files (no table is open yet).
    const QString programData = ProgramDataDir();
    // Lock names are resolved ignoring case, and a missing file is not an error.
    for (const char* lock : {"paradox.lck", "pdoxusrs.lck"})
        QFile::remove(ResolveFileIgnoringCase(programData, QString::fromLatin1(lock)));

    // 4 - 7. Sessions and the tables of the mode.
    if (ProgramMode == ModeNormal || ProgramMode == ModeClient) {
        // The net file folder is the shared folder of the mode, and the private folder is an
        // owner-only folder under the user's temporary folder.
        Session_ZET.setNetFileDir(SharedDataDir);
        Session_ZET.setPrivateDir(PrivateSessionDir(QStringLiteral("ZET")));
        if (ProgramMode == ModeNormal) {
            normalModeTables();
        } else {
            // The variable and group tables are still closed here, so a client
            // opens an existing trial table but never creates one.
            BuildTrialTable(false);
        }
        // In office mode the library is loaded inside officeModeTables instead.
        LoadCalcLib(DataDir);
    } else if (ProgramMode == ModeOffice) {
        officeModeTables();
    }
}

// The variable and group tables are opened before BuildTrialTable, which reads them to define the
// trial table when its file is missing.
void TDM_System::normalModeTables()
{
    for (db::Table* table : {&Tab_QUBTrialReportSetup, &Tab_QUBTrialReportGeneral, &Tab_QUBVarData,
                             &Tab_QUBVarConfig, &Tab_VarConfig, &Tab_VarGroup})
        OpenTableChecked(*table);
    BuildTrialTable(false);
}

void TDM_System::officeModeTables()
{
    // 1. Private folder of the office session.
    Session_ZETOffice.setNetFileDir(SharedDataDir);
    Session_ZETOffice.setPrivateDir(PrivateSessionDir(QStringLiteral("ZETOffice")));

    // 2. The vessels folder.
    const QString vessels = SharedDataDir + VesselsFolderName + QDir::separator();
    if (!QFileInfo(vessels).isDir() && !QDir().mkdir(vessels))
        throw Error(QStringLiteral("Cannot create ") + vessels);

    // 3. The vessel session.
    Session_ZETOfficeVessel.setNetFileDir(QFileInfo(DataDir).isDir() ? vessels : QString());
    Session_ZETOfficeVessel.setPrivateDir(PrivateSessionDir(QStringLiteral("ZETVessel")));

    // 4. Vessel list and import log.
    if (FileExistsIgnoringCase(SharedDataDir, QStringLiteral("ZETOfficeConfigTab_Vessels.DB")))
        OpenTableChecked(Tab_Vessels);
    else
        CreateVesselsTable(true);
    if (FileExistsIgnoringCase(SharedDataDir, QStringLiteral("ZETOfficeDataTab_ImportLog.DB")))
        OpenTableChecked(Tab_ImportLog);
    else
        CreateImportLogTable(true);

    // 5. The vessel's trial table; never built here.
    Tab_TrialData.close();
    place(Tab_TrialData, AliasOfficeVessel, OfficeTrialFile, Session_ZETOfficeVessel);
    if (FileExistsIgnoringCase(DataDir, OfficeTrialFile)) {
        OpenTableChecked(Tab_TrialData);
        AttachTrialFieldConverters();
    }

    // 6. Increments and the trend table.
    for (db::Table* table : {&Tab_TrialData_Inc, &Tab_TrendData_Inc}) {
        table->close();
        table->setDatabaseName(AliasOfficeVessel);
        table->setSession(Session_ZETOfficeVessel);
    }
    Tab_TrendData.close();
    place(Tab_TrendData, AliasOfficeVessel, OfficeTrendFile, Session_ZETOfficeVessel);
    if (FileExistsIgnoringCase(DataDir, OfficeTrendFile))
        OpenTableChecked(Tab_TrendData);

    // 7. The configuration tables of the vessel.
    for (db::Table* table : {&Tab_VarGroup, &Tab_VarConfig, &Tab_ScreenSystem, &Tab_PlantOp, &Tab_Calibration,
                             &Tab_SystemConst, &Tab_XYPlotConfig, &Tab_Options, &Tab_Units, &Tab_HBKeyValues,
                             &Tab_HBUnits, &Tab_TrendPlotConfig, &Tab_TrendConfig})
        BindOfficeVesselTable(*table, AliasOfficeVessel);

    // 8. The vessel's library; a vessel without one computes with none.
    LoadCalcLib(DataDir);
}

// Each table is opened through OpenTableChecked, so a damaged or missing file is reported, and in
// normal and client modes rebuilt when present, rather than ending the start-up. A busy table
// still throws in these modes.
void TDM_System::openConfigurationTables()
{
    for (db::Table* table :
         {&Tab_Units, &Tab_VarConfig, &Tab_VarGroup, &Tab_VarConfig2, &Tab_VarGroup2, &Tab_PlantOp,
          &Tab_SystemConst, &Tab_Options, &Tab_Calibration, &Tab_XYPlotConfig, &Tab_HBKeyValues, &Tab_HBUnits,
          &Tab_ScreenSystem, &Tab_TrendPlotConfig, &Tab_TrendConfig})
        OpenTableChecked(*table);
}

// The folder comes from the database configuration. For an alias it does not know, the session's
// own folder resolution is used. The file name is matched ignoring case.
QString TDM_System::tableFilePath(const db::Table& table) const
{
    QString folder;
    try {
        folder = AliasFolder(table.databaseName());
    } catch (const zet::Error&) {
        folder = IncludeTrailingSeparator(Session_ZET.resolveFolder(table.databaseName()));
    }
    return ResolveFileIgnoringCase(folder, table.tableName());
}

// A table in use by another program is rethrown in normal and client modes; in other modes it is
// reported with an empty reason. Other errors are reported with their message.
void TDM_System::OpenTableChecked(db::Table& table)
{
    try {
        table.open();
        return;
    } catch (const db::TableBusyError&) {
        // In use by another program is no damage: nothing is rebuilt, and
        // the start-up ends at this table with the engine's "in use" message.
        if (ProgramMode == ModeNormal || ProgramMode == ModeClient)
            throw;
        reportOpenFailure(table, QString());
    } catch (const zet::Error& e) {
        reportOpenFailure(table, e.message());
    }
}

// Normal and client modes: a missing file is reported once per table (remembered in
// missingTables_) and the table stays closed. An existing file is rebuilt and opened again, and an
// error from that second open propagates. Office mode: a warning only, the table stays closed. Any
// other mode: nothing is shown.
void TDM_System::reportOpenFailure(db::Table& table, const QString& reason)
{
    if (ProgramMode == ModeNormal || ProgramMode == ModeClient) {
        const QString path = tableFilePath(table);
        if (!QFileInfo::exists(path)) {
            // Nothing to rebuild from: the table stays closed and start-up
            // goes on, so only what needs this table is missing.
            if (std::find(missingTables_.begin(), missingTables_.end(), &table) != missingTables_.end())
                return;
            missingTables_.push_back(&table);
            msg::error(QStringLiteral("The error : ") + reason + QLatin1Char('\n') +
                       QStringLiteral(" occured while trying to activate table ") + QLatin1Char('\n') + path +
                       QStringLiteral(".") + QStringLiteral("\n\n") +
                       QStringLiteral("The table file is missing, so it cannot be rebuilt. Everything that "
                                      "needs this table stays unavailable until the file is restored."));
            return;
        }
        msg::error(QStringLiteral("The error : ") + reason + QLatin1Char('\n') +
                   QStringLiteral(" occured while trying to activate table ") + QLatin1Char('\n') + path +
                   QStringLiteral(".") + QStringLiteral("\n\n") +
                   QStringLiteral("A table rebuild will now be performed."));
        const paradox::RebuildResult rebuilt = RebuildTable(path, false);
        table.open();
        // The rows are kept; what the blob file lost is said, so it can be
        // given again.
        if (const QString lost = LostBlobFieldsText(rebuilt); !lost.isEmpty())
            msg::warning(QStringLiteral("The table ") + path + QStringLiteral(" was rebuilt.") + QLatin1Char('\n') +
                         lost);
    } else if (ProgramMode == ModeOffice) {
        msg::warning(QStringLiteral("There is no configuration data for this vessel in the database. ") +
                     QLatin1Char('\n') + QStringLiteral("Please import configuration and data first"));
    }
}

// The table is closed before its alias and session change. It is opened only when its file exists,
// so a missing vessel table stays closed without a message.
void TDM_System::BindOfficeVesselTable(db::Table& table, const QString& aliasName)
{
    table.close();
    table.setDatabaseName(aliasName);
    table.setSession(Session_ZETOfficeVessel);
    // A damaged file gives the office warning and stays closed, as the other
    // vessel tables do, instead of ending the start-up.
    if (table.exists())
        OpenTableChecked(table);
}

void TDM_System::ApplyProgramModeToUI()
{
    // Without a view, or for a mode value above ModeOffice, the window is left as it is.
    if (!view_ || ProgramMode > ModeOffice)
        return;
    ProgramModeView& v = *view_;
    const bool office = ProgramMode == ModeOffice;
    v.setComponentVisible(QStringLiteral("Action_ConfigVessels"), office);
    v.setComponentVisible(QStringLiteral("Action_SelectVessel"), office);
    // The import actions are hidden here in every mode; nothing in this function shows them.
    v.setComponentVisible(QStringLiteral("Action_ImportNewVesselData"), false);
    v.setComponentVisible(QStringLiteral("Action_ViewImportLog"), false);
    v.setComponentVisible(QStringLiteral("StatusBar1"), !office);
    v.setComponentVisible(QStringLiteral("StatusBar_Office"), office);
    if (ProgramMode != ModeNormal) {
        v.setComponentVisible(QStringLiteral("Action_ConfigDisk"), false);
        v.setComponentVisible(QStringLiteral("Action_New"), false);
    }
    if (office) {
        v.setComponentVisible(QStringLiteral("Action_LoadData"), false);
        v.setComponentVisible(QStringLiteral("Mnu_TransferToOffice"), false);
        v.setComponentVisible(QStringLiteral("Action_Options"), false);
        v.refreshOfficeStatus();
    }
}

// With rebuild, the field and index definitions are replaced and the table is created before
// opening. Without it, the table is only opened. An error is shown as a message and not thrown, so
// the table may remain closed.
void TDM_System::CreateVesselsTable(bool rebuild)
{
    try {
        if (rebuild) {
            Tab_Vessels.close();
            Tab_Vessels.fieldDefs.clear();
            Tab_Vessels.indexDefs.clear();
            Tab_Vessels.fieldDefs.add(QStringLiteral("VesselName"), db::FieldType::Alpha, 30);
            Tab_Vessels.fieldDefs.add(QStringLiteral("TargetDirName"), db::FieldType::Alpha, 255);
            Tab_Vessels.fieldDefs.add(QStringLiteral("SourceDirName"), db::FieldType::Alpha, 255);
            Tab_Vessels.fieldDefs.add(QStringLiteral("SourceFileName"), db::FieldType::Alpha, 255);
            Tab_Vessels.fieldDefs.add(QStringLiteral("MaxDataSets"), db::FieldType::Short);
            Tab_Vessels.indexDefs.add(QString(), QStringLiteral("VesselName"), true);
            Tab_Vessels.createTable();
        }
        Tab_Vessels.open();
    } catch (const zet::Error& e) {
        msg::show(QStringLiteral("An error occured during creation of vessel data tables : ") + e.message());
    }
}

// Same pattern as the vessel table, but the import log gets no index.
void TDM_System::CreateImportLogTable(bool rebuild)
{
    try {
        if (rebuild) {
            Tab_ImportLog.close();
            Tab_ImportLog.fieldDefs.clear();
            Tab_ImportLog.indexDefs.clear();
            Tab_ImportLog.fieldDefs.add(QStringLiteral("VesselName"), db::FieldType::Alpha, 30);
            Tab_ImportLog.fieldDefs.add(QStringLiteral("Date"), db::FieldType::Timestamp);
            Tab_ImportLog.fieldDefs.add(QStringLiteral("Status"), db::FieldType::Alpha, 40);
            Tab_ImportLog.createTable();
        }
        Tab_ImportLog.open();
    } catch (const zet::Error& e) {
        msg::show(QStringLiteral("An error occured during creation of ImportLog data tables : ") +
                  e.message());
    }
}

// Deletes every import log row whose VesselName equals the given name exactly, case included.
int TDM_System::DeleteImportLogOf(const QString& vesselName)
{
    return Tab_ImportLog.deleteWhere(
        [&](const db::Row& row) { return row.asString(QStringLiteral("VesselName")) == vesselName; });
}

// The thirty tables bound in setUpComponents, used to act on every table at once.
std::vector<db::Table*> TDM_System::allTables()
{
    return {&Tab_Units,
            &Tab_VarConfig,
            &Tab_VarConfig2,
            &Tab_VarGroup,
            &Tab_VarGroup2,
            &Tab_ScreenSystem,
            &Tab_PlantOp,
            &Tab_SystemConst,
            &Tab_Options,
            &Tab_Calibration,
            &Tab_XYPlotConfig,
            &Tab_HBKeyValues,
            &Tab_HBUnits,
            &Tab_TrendConfig,
            &Tab_TrendPlotConfig,
            &Tab_TrialData,
            &Tab_TrendData,
            &Tab_TrialData_Inc,
            &Tab_TrendData_Inc,
            &Tab_QRNumericInputMaster,
            &Tab_QRNumericInputDetail,
            &Tab_QRNumericResultMaster,
            &Tab_QRNumericResultDetail,
            &Tab_QRPlantOpDetail,
            &Tab_Vessels,
            &Tab_ImportLog,
            &Tab_QUBVarData,
            &Tab_QUBVarConfig,
            &Tab_QUBTrialReportSetup,
            &Tab_QUBTrialReportGeneral};
}

// Tables are matched by session object identity, so only tables bound to the vessel session are
// closed; the others stay open.
void TDM_System::CloseVesselSession()
{
    for (db::Table* table : allTables())
        if (&table->session() == &Session_ZETOfficeVessel)
            table->close();
}

// For the trial table, the loaded-row mark is forgotten when the posted row has the loaded date,
// or when its date cannot be read (no field, or null). A later calculation then reloads the
// inputs. Every flushed table then returns to browse mode and writes its buffers.
void TDM_System::TablesAfterPost(db::Table& dataSet)
{
    // A posted trial row may hold other values than the library was given.
    if (dataSet.name() == QLatin1String("Tab_TrialData") && LoadedTrialRow().isValid()) {
        const db::Field* when = dataSet.findField(QStringLiteral("TrialDateTime"));
        if (!when || when->isNull() || when->asDateTime() == LoadedTrialRow())
            ForgetLoadedTrialRow();
    }
    dataSet.checkBrowseMode();
    dataSet.flushBuffers();
}

// ---------------------------------------------------------------------------
// Trial and trend tables

void TDM_System::BuildTrialTable(bool rebuild)
{
    try {
        Tab_TrialData.close();
        // `rebuild` never replaces a stored file: that would lose every trial.
        Q_UNUSED(rebuild);
        // The file is looked for in DataDir ignoring case, and the table's own existence test is
        // also accepted.
        const bool exists =
            FileExistsIgnoringCase(DataDir, Tab_TrialData.tableName()) || Tab_TrialData.exists();
        // A client only opens the trial table that the ship's program keeps.
        if (!exists && ProgramMode == ModeClient)
            return;
        // A missing table is defined from the input variables: TrialTableFields turns them and
        // each group's NumColumns into field specs. The lambda returns nothing for a group missing
        // from Tab_VarGroup.
        if (!exists) {
            std::vector<InputVariable> inputs;
            Tab_VarConfig.applyFilter(&isInputVariable);
            // Declared after the filter is applied, so the filter is removed even when the field
            // list throws.
            const InputFilterGuard removeFilter{Tab_VarConfig};
            for (Tab_VarConfig.first(); !Tab_VarConfig.eof(); Tab_VarConfig.next())
                inputs.push_back({Tab_VarConfig.fieldByName(QStringLiteral("VarName")).asString(),
                                  Tab_VarConfig.fieldByName(QStringLiteral("VarGroup")).asString()});
            const auto fields = TrialTableFields(inputs, [this](const QString& group) -> std::optional<int> {
                if (!Tab_VarGroup.findKey({group}))
                    return std::nullopt;
                return Tab_VarGroup.fieldByName(QStringLiteral("NumColumns")).asInteger();
            });
            Tab_TrialData.fieldDefs.clear();
            for (const TrialFieldSpec& spec : fields) {
                // Number is the default; the switch maps each spec kind to a database type.
                db::FieldType type = db::FieldType::Number;
                switch (spec.kind) {
                case TrialFieldSpec::Kind::DateTime:
                    type = db::FieldType::Timestamp;
                    break;
                case TrialFieldSpec::Kind::Text:
                    type = db::FieldType::Alpha;
                    break;
                case TrialFieldSpec::Kind::Float:
                    type = db::FieldType::Number;
                    break;
                case TrialFieldSpec::Kind::Boolean:
                    type = db::FieldType::Logical;
                    break;
                }
                Tab_TrialData.fieldDefs.add(spec.name, type, spec.size, spec.required);
            }
            Tab_TrialData.indexDefs.clear();
            // TrialDateTime is the index field, the same key TablesAfterPost and SaveTrendData use
            // to identify a trial row.
            Tab_TrialData.indexDefs.add(QString(), QStringLiteral("TrialDateTime"), true);
            Tab_TrialData.createTable();
        }
        // OpenTableChecked may report or rebuild a damaged file. Any error thrown from here is
        // caught below, closes the table, and is shown instead of propagating.
        OpenTableChecked(Tab_TrialData);
        AttachTrialFieldConverters();
    } catch (const zet::Error& e) {
        Tab_TrialData.close();
        msg::error(
            QStringLiteral("An error occurred while building the trial table, so no measurement can be "
                           "started, stored or loaded. Please check the variable groups and "
                           "variables : ") +
            e.message());
    }
}

// Only Number fields after the first TrialFixedFieldCount fields get the unit converters. These
// are set on the field objects, so they are reattached after each open of the trial table.
void TDM_System::AttachTrialFieldConverters()
{
    if (!Tab_TrialData.active())
        return;
    for (int i = TrialFixedFieldCount; i < Tab_TrialData.fieldCount(); ++i) {
        db::Field& field = Tab_TrialData.field(i);
        if (field.dataType() != db::FieldType::Number)
            continue;
        field.onGetText = [this](db::Field& f, QString& text, bool) { TrialData_GetText(f, text); };
        field.onSetText = [this](db::Field& f, const QString& text) { TrialData_SetText(f, text); };
    }
}

// Mirrors AttachTrialFieldConverters over the same fields, leaving plain stored values.
void TDM_System::DetachTrialFieldConverters()
{
    if (!Tab_TrialData.active())
        return;
    for (int i = TrialFixedFieldCount; i < Tab_TrialData.fieldCount(); ++i) {
        db::Field& field = Tab_TrialData.field(i);
        if (field.dataType() != db::FieldType::Number)
            continue;
        field.onGetText = {};
        field.onSetText = {};
    }
}

// The value is converted to the variable's display unit and formatted with its Decimals; for
// example, 2 decimals give the pattern "0.00". A negative Decimals counts as 0. When the variable
// row cannot be found, a message is shown and the text stays empty. Locating the row moves
// Tab_VarConfig's cursor.
void TDM_System::TrialData_GetText(db::Field& field, QString& text)
{
    text.clear();
    if (field.isNull())
        return;
    const QString name = VariableOfTrialField(field.fieldName());
    if (!Tab_VarConfig.locate(QStringLiteral("VarName"), name, true)) {
        msg::show(QStringLiteral("FindKey failed in DM_System.TrialData_GetText ") + name);
        return;
    }
    const int decimals = Tab_VarConfig.fieldByName(QStringLiteral("Decimals")).asInteger();
    const QString unit = Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString();
    const QString pattern = QStringLiteral("0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
    text = FormatFloat(pattern, ToDisplayUnit(units_, unit, field.asFloat()));
}

void TDM_System::TrialData_SetText(db::Field& field, const QString& text)
{
    // Empty text leaves the field unchanged instead of clearing it.
    if (text.isEmpty())
        return;
    double entered = 0;
    // Invalid text is counted in trialTextRefusals_ and warned about; the field keeps its value.
    if (!TryStrToFloat(text, entered)) {
        ++trialTextRefusals_;
        msg::warning(QStringLiteral("The value ") + text +
                     QStringLiteral(" you entered is not a valid number.") + QLatin1Char('\n') +
                     QStringLiteral("Please try again."));
        return;
    }
    const QString name = VariableOfTrialField(field.fieldName());
    if (!Tab_VarConfig.locate(QStringLiteral("VarName"), name, true)) {
        msg::show(QStringLiteral("FindKey failed in DM_System.TrialData_SetText ") + name);
        return;
    }
    const QString unit = Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString();
    field.setAsFloat(FromDisplayUnit(units_, unit, entered));
}

// The raw value is read from the trial field named variable plus column, for example "Speed2". Its
// calibration comes from Offset<n> and Slope<n> of the variable's row. Without a row, offset 0 and
// slope 1 apply, and a slope of 0 also counts as 1. For example, raw 10, slope 2 and offset 1 give
// 21.
double TDM_System::CalibratedTrialValue(const QString& group, const QString& variable, int column)
{
    double offset = 0;
    double slope = 1;
    if (Tab_VarConfig.findKey({group, variable})) {
        offset = Tab_VarConfig.fieldByName(QStringLiteral("Offset%1").arg(column)).asFloat();
        slope = Tab_VarConfig.fieldByName(QStringLiteral("Slope%1").arg(column)).asFloat();
    }
    if (slope == 0)
        slope = 1;
    const double raw = Tab_TrialData.fieldByName(variable + QString::number(column)).asFloat();
    return raw * slope + offset;
}

bool TDM_System::TrialValueMissing(const QString& variable, int column) const
{
    // False when the trial table is closed or empty, or has no such field; true only for an
    // existing field that is null.
    if (!Tab_TrialData.active() || Tab_TrialData.isEmpty())
        return false;
    const db::Field* field = Tab_TrialData.findField(variable + QString::number(column));
    return field != nullptr && field->isNull();
}

bool TDM_System::IsInputVarType(const QString& varType)
{
    return varType == QLatin1String("On-Line") || varType == QLatin1String("Manual");
}

// Steps: forget the loaded row, reset the arrays, and copy each input variable's columns 1 to
// NumColumns. Each column is calibrated, converted to calculation units, and stored in the array
// named by CalcRefArray at CalcRefIndex<n>. The system constants follow, and the current trial
// date is recorded last. A throw part-way therefore leaves no row marked as loaded.
void TDM_System::LoadInputsIntoCalcLib()
{
    ForgetLoadedTrialRow();
    InitiateArrays();

    Tab_VarConfig.applyFilter(&isInputVariable);
    const InputFilterGuard removeFilter{Tab_VarConfig};
    for (Tab_VarConfig.first(); !Tab_VarConfig.eof(); Tab_VarConfig.next()) {
        const QString variable = Tab_VarConfig.fieldByName(QStringLiteral("VarName")).asString();
        const QString group = Tab_VarConfig.fieldByName(QStringLiteral("VarGroup")).asString();
        const char letter = arrayLetter(Tab_VarConfig.fieldByName(QStringLiteral("CalcRefArray")).asString());
        // A missing array letter is fatal for the whole load. An unknown group below only skips
        // that variable, after a message.
        if (letter == '\0')
            throw Error(QStringLiteral("The input variable ") + variable + QStringLiteral(" of group ") +
                        group + QStringLiteral(" has no CalcRefArray: the calculation cannot run."));
        if (!Tab_VarGroup.findKey({group})) {
            msg::show(QStringLiteral("Could not find variable ") + group +
                      QStringLiteral("in the Tab_VarGroup table"));
            continue;
        }
        const int columns = Tab_VarGroup.fieldByName(QStringLiteral("NumColumns")).asInteger();
        const QString unit = Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString();
        for (int n = 1; n <= columns; ++n) {
            double value = CalibratedTrialValue(group, variable, n);
            const int index = Tab_VarConfig.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n)).asInteger();
            // ToCalcUnits converts the value in place before it is stored.
            ToCalcUnits(units_, unit, value);
            PutAValueIntoArray(letter, index, value);
        }
    }

    if (Tab_SystemConst.isEmpty())
        throw Error(QStringLiteral("The system constants table is empty: the calculation cannot run."));
    Tab_SystemConst.first();
    // The array letter comes from the first constant row only, and every constant goes into that
    // array at its own Index.
    const char letter = arrayLetter(Tab_SystemConst.fieldByName(QStringLiteral("CalcRefArray")).asString());
    if (letter == '\0')
        throw Error(QStringLiteral("The first row of the system constants table has no CalcRefArray: the "
                                   "calculation cannot run."));
    for (; !Tab_SystemConst.eof(); Tab_SystemConst.next())
        PutAValueIntoArray(letter, Tab_SystemConst.fieldByName(QStringLiteral("Index")).asInteger(),
                           Tab_SystemConst.fieldByName(QStringLiteral("Value")).asFloat());
    const db::Field* when = Tab_TrialData.active() && !Tab_TrialData.isEmpty()
                                ? Tab_TrialData.findField(QStringLiteral("TrialDateTime"))
                                : nullptr;
    // An invalid QDateTime is recorded when there is no current trial row or its date is null.
    // TablesAfterPost compares posted rows against this value.
    SetLoadedTrialRow(when && !when->isNull() ? when->asDateTime() : QDateTime());
}

// A missing trend file is defined as LogDate plus one Number field for each non-empty FieldName of
// the trend configuration. Only LogDate is defined when that configuration is closed. The table is
// opened directly, not through OpenTableChecked, so a damaged file is reported and not rebuilt.
void TDM_System::BuildTrendTable(bool /*rebuild*/)
{
    try {
        Tab_TrendData.close();
        // An existing trend file holds the ship's whole history: it is opened
        // as it is, never replaced, whatever the caller asks.
        if (!FileExistsIgnoringCase(DataDir, Tab_TrendData.tableName())) {
            Tab_TrendData.fieldDefs.clear();
            // LogDate is required and is the index field, so each trend row is identified by its
            // trial date.
            Tab_TrendData.fieldDefs.add(QStringLiteral("LogDate"), db::FieldType::Timestamp, 0, true);
            if (Tab_TrendConfig.active()) {
                for (Tab_TrendConfig.first(); !Tab_TrendConfig.eof(); Tab_TrendConfig.next()) {
                    const QString name = Tab_TrendConfig.fieldByName(QStringLiteral("FieldName")).asString();
                    if (!name.isEmpty())
                        Tab_TrendData.fieldDefs.add(name, db::FieldType::Number);
                }
            }
            Tab_TrendData.indexDefs.clear();
            Tab_TrendData.indexDefs.add(QString(), QStringLiteral("LogDate"), true);
            Tab_TrendData.createTable();
        }
        Tab_TrendData.open();
    } catch (const zet::Error& e) {
        Tab_TrendData.close();
        msg::show(
            QStringLiteral("An error occured during creating the Long Trend table, please check Long Trend "
                           "Configuration : ") +
            e.message());
    }
}

// The row for the current trial's date is found, or appended and posted with only its date. It is
// then edited so that each configured field gets array 'R' at its ArrayIndex; for example,
// FieldName "Speed" with ArrayIndex 12 stores R[12]. Errors are shown as a message and not thrown.
void TDM_System::SaveTrendData()
{
    QDateTime logDate;
    bool appended = false;
    try {
        logDate = Tab_TrialData.fieldByName(QStringLiteral("TrialDateTime")).asDateTime();
        // Every configured field is looked up before anything is written, so
        // a field the trend table lacks adds no row.
        std::vector<std::pair<db::Field*, int>> values;
        for (Tab_TrendConfig.first(); !Tab_TrendConfig.eof(); Tab_TrendConfig.next()) {
            const QString name = Tab_TrendConfig.fieldByName(QStringLiteral("FieldName")).asString();
            if (name.isEmpty())
                continue;
            values.emplace_back(&Tab_TrendData.fieldByName(name),
                                Tab_TrendConfig.fieldByName(QStringLiteral("ArrayIndex")).asInteger());
        }
        if (!Tab_TrendData.findKey({logDate})) {
            Tab_TrendData.append();
            Tab_TrendData.fieldByName(QStringLiteral("LogDate")).setAsDateTime(logDate);
            Tab_TrendData.post();
            appended = true;
        }
        // edit acts on the current row, which is either the row found by findKey or the row just
        // appended.
        Tab_TrendData.edit();
        for (const auto& [field, index] : values)
            field->setAsFloat(ReturnAValueFromArray('R', index));
        Tab_TrendData.post();
    } catch (const zet::Error& e) {
        if (Tab_TrendData.active()) {
            // Pending edits are discarded first, before any cleanup is tried.
            Tab_TrendData.cancel();
            // A row of this run that holds only its date would be drawn and
            // averaged as a measured value: it goes again.
            if (appended) {
                try {
                    if (Tab_TrendData.findKey({logDate}))
                        Tab_TrendData.deleteRecord();
                } catch (const zet::Error&) {
                    // the first failure is the one reported
                }
            }
        }
        msg::show(QStringLiteral("An error occured in 'SaveTrendData' : ") + e.message());
    }
}

// ---------------------------------------------------------------------------

DataModuleEvents& DataModuleEvents::instance()
{
    static DataModuleEvents events;
    return events;
}

void FreeDataModule()
{
    if (DM_System == nullptr)
        return;
    // Listeners are told while DM_System still points at the module, so they can still reach its
    // tables.
    emit DataModuleEvents::instance().aboutToFree();
    TDM_System* old = DM_System;
    DM_System = nullptr;
    delete old;
}

void CreateDataModule(std::shared_ptr<ProgramModeView> view)
{
    FreeDataModule();
    // If DataModuleCreate throws, DM_System stays set to the partly started module, and `created`
    // is still emitted by Announce's destructor during unwinding.
    DM_System = new TDM_System(std::move(view));
    struct Announce {
        ~Announce() { emit DataModuleEvents::instance().created(); }
    } announce;
    DM_System->DataModuleCreate();
}

void RecreateDataModule(bool letMessagesRun)
{
    // The view survives the swap, so the new module drives the same window.
    std::shared_ptr<ProgramModeView> view = DM_System != nullptr ? DM_System->view() : nullptr;
    FreeDataModule();
    // Lets queued events run between freeing the old module and creating the new one.
    if (letMessagesRun)
        QCoreApplication::processEvents();
    CreateDataModule(std::move(view));
}

QString ShipNameOfOptions()
{
    if (DM_System == nullptr || !DM_System->Tab_Options.active())
        throw Error(QStringLiteral("The options table is not open."));
    db::Table& options = DM_System->Tab_Options;
    // Moves the options table's cursor to its first row and reads the ship name there.
    options.first();
    return options.fieldByName(QStringLiteral("ShipName")).asString();
}

void ResetOfficeVesselAlias()
{
    if (DM_System == nullptr)
        return;
    // Points the vessel alias back at the vessels folder itself, as in office mode with no vessel
    // open.
    DM_System->Session_ZETOfficeVessel.modifyAliasPath(AliasOfficeVessel,
                                                       SharedDataDir + VesselsFolderName + QDir::separator());
}

} // namespace zet::data
