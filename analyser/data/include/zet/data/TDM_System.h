#pragma once

#include "zet/data/ProgramModeView.h"
#include "zet/data/Units.h"
#include "zet/db/BatchMove.h"
#include "zet/db/DataSource.h"
#include "zet/db/Session.h"
#include "zet/db/Table.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace zet::data {

// The analyser's data module: every database session, table, batch move and
// data source, and the trial timer. Forms and reports reach them by name
// through DM_System. Constructing the module only sets the components up;
// DataModuleCreate() runs the start-up sequence (program mode, folders,
// tables, library, main window actions).
class TDM_System : public QObject {
    Q_OBJECT
public:
    // `view` is the main window's side of ApplyProgramModeToUI; none leaves
    // the window as it is.
    explicit TDM_System(std::shared_ptr<ProgramModeView> view = {}, QObject* parent = nullptr);
    ~TDM_System() override;

    // The start-up sequence. An exception that leaves it (a folder that
    // cannot be created, a table that still fails after its rebuild, the
    // library that cannot be loaded, an unreadable registry value) ends it
    // there; the module keeps what it opened so far.
    void DataModuleCreate();

    // Opens a table; on failure reports it and, in normal and client mode,
    // rebuilds the table and opens it once more (that second failure is
    // thrown). A table whose file is missing has nothing to rebuild: that is
    // reported and the table stays closed. Office mode warns; other modes
    // stay silent.
    void OpenTableChecked(db::Table& table);
    // Re-points a configuration table to the office vessel's alias and
    // session and opens it when its file exists.
    void BindOfficeVesselTable(db::Table& table, const QString& aliasName);
    void ApplyProgramModeToUI();
    // Create (when `rebuild`) and open the office vessel list / import log;
    // a failure is shown and leaves the table closed.
    void CreateVesselsTable(bool rebuild);
    void CreateImportLogTable(bool rebuild);
    // The after-post handler of the flushed tables.
    static void TablesAfterPost(db::Table& dataSet);

    // The trial table from the variable configuration, created only when its
    // file is missing: an existing file (in any letter case) is opened as it
    // is, also with `rebuild`, since replacing it would lose every stored
    // trial. A client never creates it: without the file the table stays
    // closed silently. Any other failure (a field name the engine refuses, an
    // unreadable file) is reported and leaves the table closed.
    void BuildTrialTable(bool rebuild);
    // Attach / remove TrialData_GetText and TrialData_SetText on the value
    // fields (every float field after the five fixed ones) of the open trial
    // table. A closed table or one without value fields is left alone.
    void AttachTrialFieldConverters();
    void DetachTrialFieldConverters();
    // A value field's text: the stored internal value in the displayed unit
    // of its variable, with the variable's decimals. The variable is the
    // first row of Tab_VarConfig whose VarName equals the field name without
    // its column digit, ignoring case (moves that table's cursor); when there
    // is none the message says so and the text stays empty.
    void TrialData_GetText(db::Field& field, QString& text);
    // Stores an entered displayed value in the internal unit. An empty text
    // changes nothing; a text that is not a number gives a warning and keeps
    // the old value.
    void TrialData_SetText(db::Field& field, const QString& text);
    // How many entered texts TrialData_SetText has refused so far, so a
    // caller can tell a refused text from a stored one.
    int trialTextRefusals() const { return trialTextRefusals_; }
    // The current trial row's value of `variable` in column `column` (1..4),
    // times the variable's SlopeN (0 counts as 1) plus its OffsetN; a variable
    // missing from Tab_VarConfig is taken as slope 1, offset 0. Moves the
    // variable table's cursor to the variable. Throws db::DbError when the
    // trial table has no such field.
    double CalibratedTrialValue(const QString& group, const QString& variable, int column);
    // The current trial row holds no value for `variable` in column `column`
    // (never measured nor typed in). The library is given 0 for it; what
    // shows an input value shows such a one empty instead.
    bool TrialValueMissing(const QString& variable, int column) const;
    // VarType of an input variable: measured through the logger or typed in.
    static bool IsInputVarType(const QString& varType);
    // Puts the current trial row (every column of every input variable,
    // calibrated and in the library's units) and then the system constants
    // into the calculation library, after InitiateArrays. A missing group is
    // reported per variable and skipped. Throws zet::Error naming the
    // variable when an input row has no CalcRefArray, or when the constants
    // table is empty or its first row has no CalcRefArray; the library
    // binding's errors pass through. The input filter on Tab_VarConfig is
    // removed on every way out.
    void LoadInputsIntoCalcLib();
    // The trend data table from the trend configuration: LogDate, then one
    // float field per configuration row with a FieldName, in the
    // configuration's key order. Created only when its file is missing; an
    // existing file (in any letter case) is opened as it is, also with
    // `rebuild`, so rows configured later get no field. A failure is shown
    // and leaves the table closed.
    void BuildTrendTable(bool rebuild);
    // Stores the library's trend values ("R" at each ArrayIndex, the
    // library's units) for the trial table's current row: the trend row of
    // its TrialDateTime is added when missing, then overwritten. Included
    // plays no part. A failure (a configured field missing from the table, a
    // closed table, no library) is shown and the caller goes on.
    void SaveTrendData();

    // Deletes one vessel's rows of the import log; returns how many went.
    int DeleteImportLogOf(const QString& vesselName);
    // Closes every table of the office vessel session (the current vessel's
    // tables); the vessel list and import log stay open.
    void CloseVesselSession();
    // The main window's side given at construction (may be none).
    const std::shared_ptr<ProgramModeView>& view() const { return view_; }

    // Display conversion of the variable limits (stored in the internal
    // unit, shown and entered in the displayed unit of the row's `Unit`).
    void Tab_VarConfigAbsLimitMinGetText(db::Field& field, QString& text);
    void Tab_VarConfigAbsLimitMinSetText(db::Field& field, const QString& text);

    // Served by the trial run.
    void Timer_TrialReportBlinkerTimer();
    std::function<void()> onTrialReportBlinkerTimer;

    // --- sessions ---
    db::Session Session_ZET{QStringLiteral("Session_ZET")};
    db::Session Session_ZETOffice{QStringLiteral("Session_ZETOffice")};
    db::Session Session_ZETOfficeVessel{QStringLiteral("Session_ZETOfficeVessel")};

    // --- configuration tables ---
    db::Table Tab_Units{QStringLiteral("Tab_Units")};
    db::Table Tab_VarConfig{QStringLiteral("Tab_VarConfig")};
    db::Table Tab_VarConfig2{QStringLiteral("Tab_VarConfig2")};
    db::Table Tab_VarGroup{QStringLiteral("Tab_VarGroup")};
    db::Table Tab_VarGroup2{QStringLiteral("Tab_VarGroup2")};
    db::Table Tab_ScreenSystem{QStringLiteral("Tab_ScreenSystem")};
    db::Table Tab_PlantOp{QStringLiteral("Tab_PlantOp")};
    db::Table Tab_SystemConst{QStringLiteral("Tab_SystemConst")};
    db::Table Tab_Options{QStringLiteral("Tab_Options")};
    db::Table Tab_Calibration{QStringLiteral("Tab_Calibration")};
    db::Table Tab_XYPlotConfig{QStringLiteral("Tab_XYPlotConfig")};
    db::Table Tab_HBKeyValues{QStringLiteral("Tab_HBKeyValues")};
    db::Table Tab_HBUnits{QStringLiteral("Tab_HBUnits")};
    db::Table Tab_TrendConfig{QStringLiteral("Tab_TrendConfig")};
    db::Table Tab_TrendPlotConfig{QStringLiteral("Tab_TrendPlotConfig")};

    // --- measured data and increments ---
    db::Table Tab_TrialData{QStringLiteral("Tab_TrialData")};
    db::Table Tab_TrendData{QStringLiteral("Tab_TrendData")};
    db::Table Tab_TrialData_Inc{QStringLiteral("Tab_TrialData_Inc")};
    db::Table Tab_TrendData_Inc{QStringLiteral("Tab_TrendData_Inc")};

    // --- report work tables ---
    db::Table Tab_QRNumericInputMaster{QStringLiteral("Tab_QRNumericInputMaster")};
    db::Table Tab_QRNumericInputDetail{QStringLiteral("Tab_QRNumericInputDetail")};
    db::Table Tab_QRNumericResultMaster{QStringLiteral("Tab_QRNumericResultMaster")};
    db::Table Tab_QRNumericResultDetail{QStringLiteral("Tab_QRNumericResultDetail")};
    db::Table Tab_QRPlantOpDetail{QStringLiteral("Tab_QRPlantOpDetail")};

    // --- office tables ---
    db::Table Tab_Vessels{QStringLiteral("Tab_Vessels")};
    db::Table Tab_ImportLog{QStringLiteral("Tab_ImportLog")};

    // --- logger tables ---
    db::Table Tab_QUBVarData{QStringLiteral("Tab_QUBVarData")};
    db::Table Tab_QUBVarConfig{QStringLiteral("Tab_QUBVarConfig")};
    db::Table Tab_QUBTrialReportSetup{QStringLiteral("Tab_QUBTrialReportSetup")};
    db::Table Tab_QUBTrialReportGeneral{QStringLiteral("Tab_QUBTrialReportGeneral")};

    // --- data sources ---
    db::DataSource DS_Units{QStringLiteral("DS_Units"), &Tab_Units};
    db::DataSource DS_VarConfig{QStringLiteral("DS_VarConfig"), &Tab_VarConfig};
    db::DataSource DS_VarConfig2{QStringLiteral("DS_VarConfig2"), &Tab_VarConfig2};
    db::DataSource DS_VarGroup{QStringLiteral("DS_VarGroup"), &Tab_VarGroup};
    db::DataSource DS_VarGroup2{QStringLiteral("DS_VarGroup2"), &Tab_VarGroup2};
    db::DataSource DS_ScreenSystem{QStringLiteral("DS_ScreenSystem"), &Tab_ScreenSystem};
    db::DataSource DS_PlantOp{QStringLiteral("DS_PlantOp"), &Tab_PlantOp};
    db::DataSource DS_SystemConst{QStringLiteral("DS_SystemConst"), &Tab_SystemConst};
    db::DataSource DS_Options{QStringLiteral("DS_Options"), &Tab_Options};
    db::DataSource DS_Calibration{QStringLiteral("DS_Calibration"), &Tab_Calibration};
    db::DataSource DS_XYPlotConfig{QStringLiteral("DS_XYPlotConfig"), &Tab_XYPlotConfig};
    db::DataSource DS_HBKeyValues{QStringLiteral("DS_HBKeyValues"), &Tab_HBKeyValues};
    db::DataSource DS_HBUnits{QStringLiteral("DS_HBUnits"), &Tab_HBUnits};
    db::DataSource DS_TrendConfig{QStringLiteral("DS_TrendConfig"), &Tab_TrendConfig};
    db::DataSource DS_TrendPlotConfig{QStringLiteral("DS_TrendPlotConfig"), &Tab_TrendPlotConfig};
    db::DataSource DS_TrialData{QStringLiteral("DS_TrialData"), &Tab_TrialData};
    db::DataSource DS_TrendData{QStringLiteral("DS_TrendData"), &Tab_TrendData};
    db::DataSource DS_QRNumericInputMaster{QStringLiteral("DS_QRNumericInputMaster"),
                                           &Tab_QRNumericInputMaster};
    db::DataSource DS_QRNumericInputDetail{QStringLiteral("DS_QRNumericInputDetail"),
                                           &Tab_QRNumericInputDetail};
    db::DataSource DS_QRNumericResultMaster{QStringLiteral("DS_QRNumericResultMaster"),
                                            &Tab_QRNumericResultMaster};
    db::DataSource DS_QRNumericResultDetail{QStringLiteral("DS_QRNumericResultDetail"),
                                            &Tab_QRNumericResultDetail};
    db::DataSource DS_PlantOpDetail{QStringLiteral("DS_PlantOpDetail"), &Tab_QRPlantOpDetail};
    db::DataSource DS_Vessels{QStringLiteral("DS_Vessels"), &Tab_Vessels};
    db::DataSource DS_ImportLog{QStringLiteral("DS_ImportLog"), &Tab_ImportLog};
    db::DataSource DS_QUBVarConfig{QStringLiteral("DS_QUBVarConfig"), &Tab_QUBVarConfig};
    db::DataSource DS_QUBTrialReportGeneral{QStringLiteral("DS_QUBTrialReportGeneral"),
                                            &Tab_QUBTrialReportGeneral};

    // --- batch moves ---
    db::BatchMove BatchMove_Trial{&Tab_TrialData, &Tab_TrialData_Inc, db::BatchMode::Copy};
    db::BatchMove BatchMove_Trend{&Tab_TrendData, &Tab_TrendData_Inc, db::BatchMode::Copy};
    db::BatchMove BatchMove_Import{nullptr, nullptr, db::BatchMode::Append};

    QTimer Timer_TrialReportBlinker;

private:
    class UnitsLookup : public UnitTable {
    public:
        explicit UnitsLookup(db::Table& units) : units_(units) {}
        std::optional<UnitRow> find(const QString& unitName) override;

    private:
        db::Table& units_;
    };
    int trialTextRefusals_ = 0;

    void setUpComponents();
    // Steps 1 to 7 of the start-up: mode, folders, lock files, sessions and
    // the tables of the mode.
    void startupUpToTheWindow();
    std::vector<db::Table*> allTables();
    void normalModeTables();
    void officeModeTables();
    void openConfigurationTables();
    void reportOpenFailure(db::Table& table, const QString& reason);
    // Tables found missing in this start-up: said once, though the sequence
    // asks for some of them twice.
    std::vector<const db::Table*> missingTables_;
    QString tableFilePath(const db::Table& table) const;

    std::shared_ptr<ProgramModeView> view_;
    UnitsLookup units_{Tab_Units};
};

// The one module instance; none before the first creation and after
// FreeDataModule().
extern TDM_System* DM_System;

// Frees the module (if any) and creates a new one into DM_System, then runs
// its start-up sequence. An exception of the sequence is passed on with
// DM_System set to the new module, as far as it got.
void CreateDataModule(std::shared_ptr<ProgramModeView> view = {});
void FreeDataModule();
// Office mode: frees the module and creates a new one with the same main
// window side. With `letMessagesRun`, pending events run in between, while
// DM_System is none. Start-up failures are passed on as CreateDataModule
// does.
void RecreateDataModule(bool letMessagesRun);

// Tells the windows that bind to the module's tables and data sources when
// the module goes away and when a new one is in place, so none keeps a
// pointer into a freed module.
class DataModuleEvents : public QObject {
    Q_OBJECT
public:
    static DataModuleEvents& instance();
signals:
    void aboutToFree();
    void created();
};

// The ship name of the options table's first row. Throws zet::Error when
// there is no module or the options table is closed.
QString ShipNameOfOptions();

// Puts the office vessel alias back to the vessels folder (at program end).
void ResetOfficeVesselAlias();

} // namespace zet::data
