/*
 * Shows the variable table's current row in data-aware controls bound to DS_VarConfig, with the
 * group's column titles read from DS_VarGroup and lookup lists for groups, units, QUBRef and
 * relative-limit variables. On first show, FormActivate fills the type list and sets the unit
 * labels, and ShowVarColumns hides the columns the variable's group does not use. Key presses and
 * edits in the watched controls enable OK, and navigating disables it. OK writes the controls into
 * the row and posts it, while Cancel and Escape cancel the edit and drop a row left without a
 * name. When the dialog ends, FormClose moves the group table back to CurrentVarGroup.
 */
#include "zet/config/TFrm_VarsEdit.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/config/TFrm_Vars.h"
#include "zet/data/OpenTable.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/ControlMakers.h"
#include "zet/dbcontrols/DataComboBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/dbcontrols/DataNavigator.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// Callers treat a null result as nothing to do.
db::Table* variablesTable()
{
    return OpenTable(&TDM_System::Tab_VarConfig);
}

} // namespace

TFrm_VarsEdit::TFrm_VarsEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_VarsEdit"));
    setWindowTitle(QStringLiteral("Variable details"));
    db::DataSource* source = DM_System ? &DM_System->DS_VarConfig : nullptr;
    // edit binds to the source it is given, so the column titles can use the group source. lookup
    // always stores its value in the variable source and takes its list from `list`, matched on
    // `key`.
    const auto edit = [&](const QString& name, const QString& field, db::DataSource* from) {
        return MakeDataEdit(this, name, from, field);
    };
    const auto lookup = [&](const QString& name, const QString& field, db::DataSource* list,
                            const char* key) {
        return MakeDataLookup(this, name, source, field, list, QString::fromLatin1(key));
    };
    const auto button = [this](const QString& name, const QString& caption) {
        return MakeDialogButton(this, name, caption);
    };
    const auto label = [this](const QString& text) { return new QLabel(text, this); };

    Lbl_Header = new QLabel(this);
    Lbl_Header->setObjectName(QStringLiteral("Lbl_Header"));
    QFont headerFont = Lbl_Header->font();
    headerFont.setBold(true);
    headerFont.setUnderline(true);
    Lbl_Header->setFont(headerFont);

    DBTxt_VarName = edit(QStringLiteral("DBTxt_VarName"), QStringLiteral("VarName"), source);
    DBCmb_VarType = new DataComboBox(this);
    DBCmb_VarType->setObjectName(QStringLiteral("DBCmb_VarType"));
    DBCmb_VarType->setDataSource(source);
    DBCmb_VarType->setDataField(QStringLiteral("VarType"));
    DBLookupCmb_VarGroup = lookup(QStringLiteral("DBLookupCmb_VarGroup"), QStringLiteral("VarGroup"),
                                  DM_System ? &DM_System->DS_VarGroup2 : nullptr, "VarGroup");
    DBCmb_Unit = lookup(QStringLiteral("DBCmb_Unit"), QStringLiteral("Unit"),
                        DM_System ? &DM_System->DS_Units : nullptr, "UnitName");
    DBTxt_Decimals = edit(QStringLiteral("DBTxt_Decimals"), QStringLiteral("Decimals"), source);

    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("Variable name")), 0, 0);
    top->addWidget(DBTxt_VarName, 0, 1);
    top->addWidget(label(QStringLiteral("Variable type")), 0, 2);
    top->addWidget(DBCmb_VarType, 0, 3);
    top->addWidget(label(QStringLiteral("Variable group")), 1, 0);
    top->addWidget(DBLookupCmb_VarGroup, 1, 1, 1, 3);
    top->addWidget(label(QStringLiteral("Unit name")), 2, 0);
    top->addWidget(DBCmb_Unit, 2, 1);
    top->addWidget(label(QStringLiteral("Number of decimals")), 2, 2);
    top->addWidget(DBTxt_Decimals, 2, 3);

    auto* columns = new QGridLayout;
    // Four columns per variable, suffixed 1 to 4: title, Offset, Slope, CalcRefIndex, a QUBRef
    // lookup and a Clear button.
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        DBTxt_Col[k] = edit(QStringLiteral("DBTxt_Col") + n, QStringLiteral("Column") + n,
                            DM_System ? &DM_System->DS_VarGroup : nullptr);
        // Titles come from the group row's Column fields and are only displayed here.
        DBTxt_Col[k]->setReadOnlyData(true);
        DBTxt_Offset[k] = edit(QStringLiteral("DBTxt_Offset") + n, QStringLiteral("Offset") + n, source);
        DBTxt_Slope[k] = edit(QStringLiteral("DBTxt_Slope") + n, QStringLiteral("Slope") + n, source);
        DBTxt_VarCalcRef[k] =
            edit(QStringLiteral("DBTxt_VarCalcRef") + n, QStringLiteral("CalcRefIndex") + n, source);
        DBLookupCmb_QUBRef[k] = lookup(QStringLiteral("DBLookupCmb_QUBRef") + n, QStringLiteral("QUBRef") + n,
                                       DM_System ? &DM_System->DS_QUBVarConfig : nullptr, "VarName");
        Cmd_Clear[k] = button(QStringLiteral("Cmd_Clear") + n, QStringLiteral("Clear"));
    }
    DBCmb_CalcRefArray = new DataComboBox(this);
    DBCmb_CalcRefArray->setObjectName(QStringLiteral("DBCmb_CalcRefArray"));
    DBCmb_CalcRefArray->setDataSource(source);
    DBCmb_CalcRefArray->setDataField(QStringLiteral("CalcRefArray"));
    DBCmb_CalcRefArray->setItems({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("E"), QStringLiteral("H"), QStringLiteral("P"),
                                  QStringLiteral("S"), QStringLiteral("T")});
    // Columns 2 to 4 and the mean show the same CalcRefArray field read-only, so the column 1
    // combo box sets it for every column.
    for (int k = 0; k < 3; ++k) {
        DBTxt_CalcRefArray[k] =
            edit(QStringLiteral("DBTxt_CalcRefArray%1").arg(k + 2), QStringLiteral("CalcRefArray"), source);
        DBTxt_CalcRefArray[k]->setReadOnlyData(true);
    }
    DBTxt_CalcRefArrayMean =
        edit(QStringLiteral("DBTxt_CalcRefArrayMean"), QStringLiteral("CalcRefArray"), source);
    DBTxt_CalcRefArrayMean->setReadOnlyData(true);
    DBTxt_VarCalcRefMean =
        edit(QStringLiteral("DBTxt_VarCalcRefMean"), QStringLiteral("CalcRefIndexMean"), source);
    Lbl_Mean = label(QStringLiteral("Mean/Total"));
    Lbl_Mean->setObjectName(QStringLiteral("Lbl_Mean"));
    Lbl_MeanHelp = label(QStringLiteral("Used in Heat Balance diagram to display mean/total value."));
    Lbl_MeanHelp->setObjectName(QStringLiteral("Lbl_MeanHelp"));
    Lbl_MeanHelp->setWordWrap(true);

    columns->addWidget(label(QStringLiteral("Fixed Offset (in SI unit)")), 1, 0);
    columns->addWidget(label(QStringLiteral("Slope")), 2, 0);
    columns->addWidget(label(QStringLiteral("Variable Ref. (eg. A(123))")), 3, 0);
    columns->addWidget(label(QStringLiteral("QBU Variable Ref. ")), 4, 0);
    for (int k = 0; k < 4; ++k) {
        const int c = 1 + k;
        columns->addWidget(DBTxt_Col[k], 0, c);
        columns->addWidget(DBTxt_Offset[k], 1, c);
        columns->addWidget(DBTxt_Slope[k], 2, c);
        auto* ref = new QHBoxLayout;
        // Column 1 gets the combo box; columns 2 to 4 get the read-only copies
        // DBTxt_CalcRefArray[0] to [2].
        ref->addWidget(k == 0 ? static_cast<QWidget*>(DBCmb_CalcRefArray) : DBTxt_CalcRefArray[k - 1]);
        ref->addWidget(DBTxt_VarCalcRef[k], 1);
        columns->addLayout(ref, 3, c);
        columns->addWidget(DBLookupCmb_QUBRef[k], 4, c);
        columns->addWidget(Cmd_Clear[k], 5, c);
    }
    columns->addWidget(Lbl_Mean, 0, 5);
    auto* mean = new QHBoxLayout;
    mean->addWidget(DBTxt_CalcRefArrayMean);
    mean->addWidget(DBTxt_VarCalcRefMean, 1);
    columns->addLayout(mean, 3, 5);
    // The help text spans grid rows 4 and 5 in the mean column.
    columns->addWidget(Lbl_MeanHelp, 4, 5, 2, 1);

    DBTxt_AbsMin = edit(QStringLiteral("DBTxt_AbsMin"), QStringLiteral("AbsLimitMin"), source);
    DBTxt_AbsMax = edit(QStringLiteral("DBTxt_AbsMax"), QStringLiteral("AbsLimitMax"), source);
    Lbl_AbsMinUnit = label(QStringLiteral("N/A"));
    Lbl_AbsMinUnit->setObjectName(QStringLiteral("Lbl_AbsMinUnit"));
    Lbl_AbsMaxUnit = label(QStringLiteral("N/A"));
    Lbl_AbsMaxUnit->setObjectName(QStringLiteral("Lbl_AbsMaxUnit"));
    DBLookupCmb_LimitMin = lookup(QStringLiteral("DBLookupCmb_LimitMin"), QStringLiteral("RelLimitMinVar"),
                                  DM_System ? &DM_System->DS_VarConfig2 : nullptr, "VarName");
    DBLookupCmb_LimitMax = lookup(QStringLiteral("DBLookupCmb_LimitMax"), QStringLiteral("RelLimitMaxVar"),
                                  DM_System ? &DM_System->DS_VarConfig2 : nullptr, "VarName");
    Cmd_ClearRel = button(QStringLiteral("Cmd_ClearRel"), QStringLiteral("Clear"));
    DBTxt_LimitMultMin =
        edit(QStringLiteral("DBTxt_LimitMultMin"), QStringLiteral("RelLimitMinMult"), source);
    DBTxt_LimitMultMax =
        edit(QStringLiteral("DBTxt_LimitMultMax"), QStringLiteral("RelLimitMaxMult"), source);

    auto* limits = new QGridLayout;
    limits->addWidget(label(QStringLiteral("Minimum")), 0, 1);
    limits->addWidget(label(QStringLiteral("Maximum")), 0, 3);
    limits->addWidget(label(QStringLiteral("Absolute Limit")), 1, 0);
    limits->addWidget(DBTxt_AbsMin, 1, 1);
    limits->addWidget(Lbl_AbsMinUnit, 1, 2);
    limits->addWidget(DBTxt_AbsMax, 1, 3);
    limits->addWidget(Lbl_AbsMaxUnit, 1, 4);
    limits->addWidget(label(QStringLiteral("Relative Limit")), 2, 0);
    limits->addWidget(DBLookupCmb_LimitMin, 2, 1);
    limits->addWidget(DBLookupCmb_LimitMax, 2, 3);
    limits->addWidget(Cmd_ClearRel, 2, 5);
    limits->addWidget(label(QStringLiteral("Limit Multiplier")), 3, 0);
    limits->addWidget(DBTxt_LimitMultMin, 3, 1);
    limits->addWidget(DBTxt_LimitMultMax, 3, 3);

    DBNav_Var = new DataNavigator(this);
    DBNav_Var->setObjectName(QStringLiteral("DBNav_Var"));
    // Only moving between records is offered here.
    DBNav_Var->setVisibleButtons({DataNavigator::Button::First, DataNavigator::Button::Prior,
                                  DataNavigator::Button::Next, DataNavigator::Button::Last});
    DBNav_Var->setDataSource(source);
    Cmd_OK = button(QStringLiteral("Cmd_OK"), QStringLiteral("&OK"));
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button(QStringLiteral("Cmd_Cancel"), QStringLiteral("&Cancel"));
    Cmd_Help = button(QStringLiteral("Cmd_Help"), QStringLiteral("&Help"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNav_Var);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Header);
    main->addLayout(top);
    main->addLayout(columns);
    main->addLayout(limits);
    main->addLayout(buttons);

    // Keys that enable OK: name, indexes, mean index, decimals, limits,
    // multipliers, the unit list and the relative-limit lists.
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBTxt_VarName, DBTxt_VarCalcRef[0], DBTxt_VarCalcRef[1], DBTxt_VarCalcRef[2],
             DBTxt_VarCalcRef[3], DBTxt_VarCalcRefMean, DBTxt_Decimals, DBTxt_AbsMin, DBTxt_AbsMax,
             DBTxt_LimitMultMin, DBTxt_LimitMultMax, DBCmb_Unit, DBLookupCmb_LimitMin, DBLookupCmb_LimitMax})
        w->installEventFilter(this);
    // Changes that enable OK: name, type, indexes and mean index.
    for (DataEdit* e : {DBTxt_VarName, DBTxt_VarCalcRef[0], DBTxt_VarCalcRef[1], DBTxt_VarCalcRef[2],
                        DBTxt_VarCalcRef[3], DBTxt_VarCalcRefMean})
        connect(e, &QLineEdit::textEdited, this, &TFrm_VarsEdit::DBTxt_VarNameClick);
    connect(DBCmb_VarType, &DataComboBox::changed, this, &TFrm_VarsEdit::DBTxt_VarNameClick);
    connect(DBCmb_Unit, &QComboBox::activated, this, &TFrm_VarsEdit::DBTxt_VarNameClick);

    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_VarsEdit::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_VarsEdit::Cmd_CancelClick);
    connect(Cmd_Help, &QPushButton::clicked, this, &TFrm_VarsEdit::Cmd_HelpClick);
    connect(DBNav_Var, &DataNavigator::clicked, this, &TFrm_VarsEdit::DBNav_VarClick);
    connect(DBLookupCmb_VarGroup, &DataLookupComboBox::closeUp, this,
            &TFrm_VarsEdit::DBLookupCmb_VarGroupCloseUp);
    connect(DBCmb_Unit, &DataLookupComboBox::closeUp, this, &TFrm_VarsEdit::DBCmb_UnitCloseUp);
    // Each Clear button captures its own column number, 1 to 4.
    for (int k = 0; k < 4; ++k)
        connect(Cmd_Clear[k], &QPushButton::clicked, this, [this, k] { ClearLoggerRef(k + 1); });
    connect(Cmd_ClearRel, &QPushButton::clicked, this, &TFrm_VarsEdit::Cmd_ClearRelClick);
}

TFrm_VarsEdit::~TFrm_VarsEdit() = default;

// FormActivate runs only on the first show, after the caller has set Lbl_Header and called exec.
void TFrm_VarsEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

// Any key press in a watched control enables OK; the event is then handed to the base filter, so
// this filter does not consume it.
bool TFrm_VarsEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        DBTxt_VarNameKeyPress();
    return QDialog::eventFilter(watched, event);
}

// Disables OK and then calls ShowVarColumns, which enables it again at its end, so OK is enabled
// once activation finishes.
void TFrm_VarsEdit::FormActivate()
{
    DBCmb_VarType->setItems(
        {QStringLiteral("Manual"), QStringLiteral("Calculated"), QStringLiteral("On-Line")});
    setUnitLabels();
    DBTxt_VarName->setFocus();
    Cmd_OK->setEnabled(false);
    ShowVarColumns();
}

// Both absolute-limit labels show the unit text that DBCmb_Unit currently displays.
void TFrm_VarsEdit::setUnitLabels()
{
    const QString unit = DBCmb_Unit->displayedText();
    Lbl_AbsMinUnit->setText(unit);
    Lbl_AbsMaxUnit->setText(unit);
}

// findKey also moves the group table's cursor to the variable's group; FormClose later returns it
// to CurrentVarGroup. A group not found, or a count outside 1 to 4, leaves visibility as it was.
// Example: NumColumns 2 shows columns 1 and 2 and the first read-only CalcRefArray copy, hides
// columns 3 and 4, and shows the mean controls; with 1, the mean controls are hidden too.
void TFrm_VarsEdit::ShowVarColumns()
{
    db::Table* variables = variablesTable();
    if (variables && DM_System->Tab_VarGroup.active()) {
        db::Table& groups = DM_System->Tab_VarGroup;
        const QString group = variables->fieldByName(QStringLiteral("VarGroup")).asString();
        bool found = false;
        try {
            // A lookup error is reported and counts as not found, giving count 0.
            found = groups.findKey({group});
        } catch (const zet::Error& e) {
            msg::error(e.message());
        }
        const int count = found ? groups.fieldByName(QStringLiteral("NumColumns")).asInteger() : 0;
        if (count >= 1 && count <= 4) {
            for (int k = 0; k < 4; ++k) {
                const bool shown = k < count;
                DBTxt_Offset[k]->setVisible(shown);
                DBTxt_Slope[k]->setVisible(shown);
                DBTxt_VarCalcRef[k]->setVisible(shown);
                DBLookupCmb_QUBRef[k]->setVisible(shown);
                Cmd_Clear[k]->setVisible(shown);
                if (k >= 1)
                    DBTxt_CalcRefArray[k - 1]->setVisible(shown);
            }
            const bool mean = count >= 2;
            DBTxt_CalcRefArrayMean->setVisible(mean);
            DBTxt_VarCalcRefMean->setVisible(mean);
            Lbl_Mean->setVisible(mean);
            Lbl_MeanHelp->setVisible(mean);
        }
    }
    Cmd_OK->setEnabled(true);
}

void TFrm_VarsEdit::DBTxt_VarNameKeyPress()
{
    Cmd_OK->setEnabled(true);
}

void TFrm_VarsEdit::DBTxt_VarNameClick()
{
    Cmd_OK->setEnabled(true);
}

// Moving to another record disables OK until something is typed or changed there, and refreshes
// the unit labels; column visibility is not recomputed.
void TFrm_VarsEdit::DBNav_VarClick()
{
    Cmd_OK->setEnabled(false);
    setUnitLabels();
}

// A different group may use a different number of columns.
void TFrm_VarsEdit::DBLookupCmb_VarGroupCloseUp()
{
    ShowVarColumns();
}

void TFrm_VarsEdit::DBCmb_UnitCloseUp()
{
    setUnitLabels();
}

// n outside 1 to 4 is ignored. Pending control text is written into the fields first, so the post
// stores it together with the cleared QUBRef<n>.
void TFrm_VarsEdit::ClearLoggerRef(int n)
{
    db::Table* variables = variablesTable();
    if (!variables || n < 1 || n > 4)
        return;
    try {
        DataLink::updateRecord(*variables);
        variables->edit();
        variables->fieldByName(QStringLiteral("QUBRef%1").arg(n)).clear();
        variables->post();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

// Same pattern for the two relative-limit variables, which are cleared together.
void TFrm_VarsEdit::Cmd_ClearRelClick()
{
    db::Table* variables = variablesTable();
    if (!variables)
        return;
    try {
        DataLink::updateRecord(*variables);
        variables->edit();
        variables->fieldByName(QStringLiteral("RelLimitMinVar")).clear();
        variables->fieldByName(QStringLiteral("RelLimitMaxVar")).clear();
        variables->post();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

// Cancels the pending edit; with dropNameless, a current row whose VarName is empty is then
// deleted. That removes the blank row Cmd_AddVarClick posted. Example: Add, then Cancel, and the
// blank row goes; closing the window frame passes false, so the row stays.
void TFrm_VarsEdit::cancelRow(bool dropNameless)
{
    db::Table* variables = variablesTable();
    if (!variables)
        return;
    variables->cancel();
    if (!dropNameless || variables->isEmpty())
        return;
    if (!variables->fieldByName(QStringLiteral("VarName")).asString().isEmpty())
        return;
    try {
        variables->deleteRecord();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

// A text the fields refuse keeps the dialog open. Otherwise the row is posted, and a failing post
// is reported as a duplicate and the nameless row is dropped; the dialog closes after either
// outcome.
void TFrm_VarsEdit::Cmd_OKClick()
{
    if (db::Table* variables = variablesTable()) {
        try {
            DataLink::updateRecord(*variables);
        } catch (const zet::Error& e) {
            // A text the field refuses: the row stays in editing.
            msg::error(e.message());
            return;
        }
        try {
            variables->edit();
            variables->post();
        } catch (const zet::Error&) {
            msg::warning(QStringLiteral(
                "The variable you are trying to add already exists. The 'Add' operation is cancled."));
            cancelRow(true);
        }
    }
    accept();
}

void TFrm_VarsEdit::Cmd_CancelClick()
{
    reject();
}

// QDialog::closeEvent calls reject for a frame close. frameClose_ tells reject where the call came
// from and is reset afterwards, so later rejects count as Cancel.
void TFrm_VarsEdit::closeEvent(QCloseEvent* event)
{
    frameClose_ = true;
    QDialog::closeEvent(event);
    frameClose_ = false;
}

// Cancel and Escape arrive with frameClose_ false and drop a nameless row; a frame close keeps it.
void TFrm_VarsEdit::reject()
{
    cancelRow(!frameClose_);
    QDialog::reject();
}

void TFrm_VarsEdit::Cmd_HelpClick()
{
    msg::show(QStringLiteral("This feature is not a part of this version. Please refer to user manual!"));
}

// Returns the group table to the group TFrm_Vars recorded, undoing the cursor move made by
// ShowVarColumns.
void TFrm_VarsEdit::FormClose()
{
    if (!DM_System || !DM_System->Tab_VarGroup.active())
        return;
    try {
        DM_System->Tab_VarGroup.findKey({CurrentVarGroup});
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

// closed_ makes FormClose run only once, even if done is called again.
void TFrm_VarsEdit::done(int result)
{
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

} // namespace zet::config
