/*
 * Dialog that lists the stored trial data sets in a read-only grid, lets the user delete the
 * selected one, and loads one into the main window on OK or double-click. The constructor builds
 * the grid and buttons, registers the dialog in Frm_LoadData and calls FormCreate last. FormCreate
 * refreshes the trial table, swaps the TrialDateTime display format (the destructor puts the old
 * one back) and titles the power column with the unit configured for shaft power. enableButtons
 * allows OK and Delete only while the table has rows. ShowCurrentDataSet then shows whatever row
 * the trial table is currently on.
 */
#include "zet/trial/TFrm_LoadData.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::trial {

using namespace zet::mainwindow;

// QPointer clears itself when the dialog is destroyed; the destructor also clears it, but only
// while it still refers to this instance.
QPointer<TFrm_LoadData> Frm_LoadData;

namespace {

// Index of TrialPower in the list passed to setColumns: Time 0, Description 1, hidden TrialMode 2,
// TrialDuration 3, Power 4. Reordering the columns must move this index with them.
constexpr int PowerColumn = 4;
// Display format put on TrialDateTime while the dialog is open; the format it replaces is kept in
// savedTimeFormat_.
const QString TimeFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");

// Null when no data module exists, so every caller tests the result before touching the table.
db::Table* trialTable()
{
    return data::DM_System ? &data::DM_System->Tab_TrialData : nullptr;
}

} // namespace

TFrm_LoadData::TFrm_LoadData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_LoadData"));
    setWindowTitle(QStringLiteral("Load Data"));

    DBGrid_LoadData = new dbcontrols::DataGrid(this);
    DBGrid_LoadData->setObjectName(QStringLiteral("DBGrid_LoadData"));
    DBGrid_LoadData->setReadOnly(true);
    DBGrid_LoadData->setRowSelect(true);
    DBGrid_LoadData->setTitles(true);
    DBGrid_LoadData->setMinimumSize(600, 300);
    // Without a data module the grid stays unbound and shows no rows.
    if (data::DM_System)
        DBGrid_LoadData->setDataSource(&data::DM_System->DS_TrialData);
    const auto column = [](const char* field, const QString& title, int width) {
        dbcontrols::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = title;
        c.width = width;
        return c;
    };
    // TrialMode is carried as a hidden column, which keeps the power column at PowerColumn.
    dbcontrols::GridColumn mode = column("TrialMode", QString(), 0);
    mode.visible = false;
    dbcontrols::GridColumn power = column("TrialPower", QStringLiteral("Power"), 100);
    power.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid_LoadData->setColumns({column("TrialDateTime", QStringLiteral("Time"), 150),
                                 column("TrialDescription", QStringLiteral("Description"), 220), mode,
                                 column("TrialDuration", QStringLiteral("TrialDuration"), 100), power});

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button is auto-default, so Enter presses only Cmd_OK, the one made default below.
        b->setAutoDefault(false);
        return b;
    };
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_Help = button("Cmd_Help", "&Help");
    Cmd_Delete = button("Cmd_Delete", "&Delete");
    Cmd_Delete->setToolTip(QStringLiteral("Delete the selected dataset"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Delete);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addWidget(DBGrid_LoadData, 1);
    main->addLayout(buttons);
    help::HelpSystem::setHelpContext(this, 109);

    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_LoadData::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, [] { ShowHelpContext(109); });
    connect(Cmd_Delete, &QPushButton::clicked, this, &TFrm_LoadData::Cmd_DeleteClick);
    connect(DBGrid_LoadData, &QAbstractItemView::doubleClicked, this,
            &TFrm_LoadData::DBGrid_LoadDataDblClick);

    Frm_LoadData = this;
    // Runs last, once the grid and buttons that it retitles and enables exist.
    FormCreate();
}

TFrm_LoadData::~TFrm_LoadData()
{
    // Puts back the display format that FormCreate replaced, but only while the table is still
    // open.
    if (db::Table* trial = trialTable(); trial && trial->active())
        if (db::Field* field = trial->findField(QStringLiteral("TrialDateTime")))
            field->displayFormat = savedTimeFormat_;
    // Another dialog may have taken the global since; only clear it if it still names this one.
    if (Frm_LoadData == this)
        Frm_LoadData = nullptr;
}

void TFrm_LoadData::FormCreate()
{
    db::Table* trial = trialTable();
    // A missing or closed table ends here with a notice, and enableButtons then disables OK and
    // Delete.
    if (!trial || !trial->active()) {
        msg::information(QStringLiteral("There is no trial data for this vessel in the database"));
        enableButtons();
        return;
    }
    // Refreshing first makes rows written since the table was last read appear in the grid.
    trial->refresh();
    if (db::Field* field = trial->findField(QStringLiteral("TrialDateTime"))) {
        savedTimeFormat_ = field->displayFormat;
        field->displayFormat = TimeFormat;
    }
    enableButtons();

    data::TDM_System& dm = *data::DM_System;
    // The options live in the first row. The power title changes only if the whole chain resolves:
    // ShaftPowerVarGroup and ShaftPowerVariable key a Tab_VarConfig row, its Unit keys a Tab_Units
    // row, and that row's Displayed text goes in the title. For example, Displayed "kW" gives
    // "Power (kW)". Any miss leaves the plain "Power" title.
    if (dm.Tab_Options.active() && !dm.Tab_Options.isEmpty()) {
        dm.Tab_Options.first();
        const QString group = dm.Tab_Options.fieldByName(QStringLiteral("ShaftPowerVarGroup")).asString();
        const QString variable = dm.Tab_Options.fieldByName(QStringLiteral("ShaftPowerVariable")).asString();
        if (dm.Tab_VarConfig.findKey({group, variable})) {
            const QString unit = dm.Tab_VarConfig.fieldByName(QStringLiteral("Unit")).asString();
            if (dm.Tab_Units.active() && dm.Tab_Units.findKey({unit}))
                DBGrid_LoadData->gridModel()->setColumnTitle(
                    PowerColumn, QStringLiteral("Power (") +
                                     dm.Tab_Units.fieldByName(QStringLiteral("Displayed")).asString() +
                                     QLatin1Char(')'));
        }
    }
}

// Shared by FormCreate and Cmd_DeleteClick. OK and Delete need a current row, so both are disabled
// when the table is missing, closed or empty.
void TFrm_LoadData::enableButtons()
{
    db::Table* trial = trialTable();
    const bool rows = trial && trial->active() && !trial->isEmpty();
    Cmd_Delete->setEnabled(rows);
    Cmd_OK->setEnabled(rows);
}

void TFrm_LoadData::Cmd_DeleteClick()
{
    db::Table* trial = trialTable();
    if (!trial || !trial->active() || trial->isEmpty())
        return;
    // The description is read before the delete so that the confirmation names the row about to
    // go.
    const QString description = trial->fieldByName(QStringLiteral("TrialDescription")).asString();
    if (!msg::confirm(QStringLiteral("Are you sure you want to delete the dataset:\n") + description))
        return;
    trial->deleteRecord();
    // The delete may have emptied the table, so the buttons are judged again.
    enableButtons();
}

void TFrm_LoadData::Cmd_OKClick()
{
    // Loads the row the table is on, then closes with Accepted even if ShowCurrentDataSet found
    // nothing to show.
    ShowCurrentDataSet();
    accept();
}

void TFrm_LoadData::DBGrid_LoadDataDblClick()
{
    Cmd_OKClick();
}

// Returns with nothing changed when the data module, the main window or a current row is missing.
// The steps run in this order: hide the left heading, rebuild the input pages, write the status
// text, then set the flags. The flags come before ValidateInputPage, so validation runs with the
// set already marked loaded and its results marked not computed.
void ShowCurrentDataSet()
{
    data::TDM_System* dm = data::DM_System;
    if (!dm || !Frm_Main)
        return;
    db::Table& trial = dm->Tab_TrialData;
    if (!trial.active() || trial.isEmpty())
        return;
    TFrm_Main& window = *Frm_Main;
    window.views()->left()->heading()->hide();
    BuildNumericPage(QStringLiteral("InputGroups"));
    const QString description = trial.fieldByName(QStringLiteral("TrialDescription")).asString();
    // Normal and client modes show the measured time and the description on statusBar1. Any other
    // mode puts only the description on the office bar.
    if (data::ProgramMode == data::ModeNormal || data::ProgramMode == data::ModeClient) {
        const QDateTime time = trial.fieldByName(QStringLiteral("TrialDateTime")).asDateTime();
        window.statusBar1()->setPanelText(0, QStringLiteral("Measured : ") +
                                                 FormatDateTime(QStringLiteral("dd mmm yyyy hh:nn"), time));
        window.statusBar1()->setPanelText(1, description);
    } else if (window.statusBarOffice()->panelCount() > 3) {
        window.statusBarOffice()->setPanelText(3, description);
    }
    ApplyStoredDataSetFlags(*window.actions(), true);
    ResultsComputed = false;
    DataSetLoaded = true;
    ValidateInputPage(true);
}

} // namespace zet::trial
