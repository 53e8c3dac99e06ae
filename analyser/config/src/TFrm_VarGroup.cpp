/*
 * Form over the current row of the variable group table. It has a data-bound name, a spin box for
 * the number of columns (1 to 4) that shows or hides four column-name edits, and an activity
 * criterion. The criterion is a variable looked up in the variable configuration, an operator, a
 * limit, and a read-only unit filled from that variable's unit. The spin box is not data-bound:
 * loadNumColumns copies NumColumns into it at construction and on every scroll, and
 * numColumnsEdited writes user changes back to the row. Every path that posts first checks the
 * pending name with pendingNameRefused (too long) and nameProblem (empty, or a duplicate ignoring
 * case). On closing, done runs SelectGroupVariables once with the current group name.
 */
#include "zet/config/TFrm_VarGroup.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/data/TrialFields.h"
#include "zet/data/VarSelection.h"
#include "zet/dbcontrols/DataComboBox.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/dbcontrols/DataLookupComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

db::Table* groupTable()
{
    // Null unless the data module exists and Tab_VarGroup is active; the table is not opened here.
    if (!DM_System || !DM_System->Tab_VarGroup.active())
        return nullptr;
    return &DM_System->Tab_VarGroup;
}

// A name typed into the row is stored without the blanks around it.
void trimPendingName(db::Table& groups)
{
    // In browse state, or with no row, there is no pending name to trim.
    if (groups.state() == db::DataSetState::Browse || groups.isEmpty())
        return;
    db::Field& field = groups.fieldByName(QStringLiteral("VarGroup"));
    const QString name = field.asString();
    // Written only when trimming changed something, for example " Pumps " becomes "Pumps", so an
    // unchanged name is never rewritten.
    if (const QString trimmed = name.trimmed(); trimmed != name)
        field.setAsString(trimmed);
}

} // namespace

TFrm_VarGroup::TFrm_VarGroup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_VarGroup"));
    setWindowTitle(QStringLiteral("Variable Group"));
    db::DataSource* source = DM_System ? &DM_System->DS_VarGroup : nullptr;
    const auto edit = [&](const char* name, const QString& field) {
        auto* e = new DataEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(source);
        e->setDataField(field);
        return e;
    };

    DBTxt_VarGoup = edit("DBTxt_VarGoup", QStringLiteral("VarGroup"));
    DBTxt_NumCol = new QSpinBox(this);
    DBTxt_NumCol->setObjectName(QStringLiteral("DBTxt_NumCol"));
    // The range matches the four column rows; with wrapping, stepping up from 4 gives 1.
    DBTxt_NumCol->setRange(1, 4);
    DBTxt_NumCol->setSingleStep(1);
    DBTxt_NumCol->setWrapping(true);
    DBTxt_NumCol->setAccelerated(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Variable Group"), this), 0, 0);
    grid->addWidget(DBTxt_VarGoup, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Number of Columns"), this), 1, 0);
    grid->addWidget(DBTxt_NumCol, 1, 1, Qt::AlignLeft);
    for (int k = 0; k < 4; ++k) {
        Lbl_Col[k] = new QLabel(QStringLiteral("Column %1").arg(k + 1), this);
        Lbl_Col[k]->setObjectName(QStringLiteral("Lbl_Col%1").arg(k + 1));
        // The helper is given an empty name, and the numbered object name is set on the next line.
        DBTxt_Col[k] = edit("", QStringLiteral("Column%1").arg(k + 1));
        DBTxt_Col[k]->setObjectName(QStringLiteral("DBTxt_Col%1").arg(k + 1));
        grid->addWidget(Lbl_Col[k], 2 + k, 0);
        grid->addWidget(DBTxt_Col[k], 2 + k, 1);
    }

    Lbl_Criterion = new QLabel(QStringLiteral("Criterion to determine if device is active or not."), this);
    Lbl_Criterion->setObjectName(QStringLiteral("Lbl_Criterion"));
    QFont underlined = Lbl_Criterion->font();
    underlined.setUnderline(true);
    Lbl_Criterion->setFont(underlined);

    DBLookupCmb_CriterionVarName = new DataLookupComboBox(this);
    DBLookupCmb_CriterionVarName->setObjectName(QStringLiteral("DBLookupCmb_CriterionVarName"));
    DBLookupCmb_CriterionVarName->setDataSource(source);
    DBLookupCmb_CriterionVarName->setDataField(QStringLiteral("CriterionVariable"));
    if (DM_System)
        DBLookupCmb_CriterionVarName->setListSource(&DM_System->DS_VarConfig);
    DBLookupCmb_CriterionVarName->setKeyField(QStringLiteral("VarName"));
    DBCmb_CritrionOperator = new DataComboBox(this);
    DBCmb_CritrionOperator->setObjectName(QStringLiteral("DBCmb_CritrionOperator"));
    DBCmb_CritrionOperator->setDataSource(source);
    DBCmb_CritrionOperator->setDataField(QStringLiteral("CriterionOperator"));
    DBCmb_CritrionOperator->setItems(
        {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("="), QStringLiteral("<>")});
    DBTxt_CriterionLimit = edit("DBTxt_CriterionLimit", QStringLiteral("CriterionLimit"));
    DBTxt_CriterionUnit = edit("DBTxt_CriterionUnit", QStringLiteral("CriterionUnit"));
    // Not typed by the user: the criterion variable's close-up handler fills it.
    DBTxt_CriterionUnit->setReadOnlyData(true);
    Cmd_Clear = new QPushButton(QStringLiteral("Clear"), this);
    Cmd_Clear->setObjectName(QStringLiteral("Cmd_Clear"));
    Cmd_Clear->setAutoDefault(false);

    auto* criterion = new QHBoxLayout;
    criterion->addWidget(new QLabel(QStringLiteral("Active if"), this));
    criterion->addWidget(DBLookupCmb_CriterionVarName, 2);
    criterion->addWidget(DBCmb_CritrionOperator);
    criterion->addWidget(DBTxt_CriterionLimit, 1);
    criterion->addWidget(DBTxt_CriterionUnit, 1);
    criterion->addWidget(Cmd_Clear);

    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setDefault(true);
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    Cmd_Cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(Lbl_Criterion);
    main->addLayout(criterion);
    main->addStretch(1);
    main->addLayout(buttons);

    // valueChanged also fires for setValue in loadNumColumns, which is why numColumnsEdited checks
    // loading_.
    connect(DBTxt_NumCol, &QSpinBox::valueChanged, this, &TFrm_VarGroup::numColumnsEdited);
    connect(DBTxt_NumCol, &QSpinBox::editingFinished, this, &TFrm_VarGroup::DBTxt_NumColChange);
    connect(DBLookupCmb_CriterionVarName, &DataLookupComboBox::closeUp, this,
            &TFrm_VarGroup::DBLookupCmb_CriterionVarNameCloseUp);
    connect(Cmd_Clear, &QPushButton::clicked, this, &TFrm_VarGroup::Cmd_ClearClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_VarGroup::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_VarGroup::Cmd_CancelClick);
    // Only connected if the table is active at construction, so the spin box follows scrolling
    // only then.
    if (db::Table* groups = groupTable())
        connect(groups, &db::Table::scrolled, this, &TFrm_VarGroup::loadNumColumns);

    // The count is loaded before the columns are shown, so the visible rows match the stored
    // count.
    loadNumColumns();
    ShowGroupColumns();
}

TFrm_VarGroup::~TFrm_VarGroup() = default;

// A name typed into the row (not yet stored) that the trial table could not
// carry: each column of the group is a flag field named after the group and
// the column number. Says why (once per name, unless `sayAgain`), and true
// then.
bool TFrm_VarGroup::pendingNameRefused(db::Table& groups, bool sayAgain)
{
    // Only a row being edited or inserted is checked; a stored name passes.
    if (groups.state() == db::DataSetState::Browse || groups.isEmpty())
        return false;
    trimPendingName(groups);
    const QString name = groups.fieldByName(QStringLiteral("VarGroup")).asString();
    if (name.size() <= MaxTrialNameLength)
        return false;
    // refusedName_ remembers the last name reported, so repeated checks of the same name stay
    // silent; OK passes sayAgain so that it always explains.
    if (!sayAgain && name == refusedName_)
        return true;
    refusedName_ = name;
    msg::error(QStringLiteral("The group name \"%1\" has %2 characters; a group name may have at most %3.\n"
                              "The trial table keeps each column of a group in a field named after the group "
                              "and the column number, and a field name may have at most %4 characters.\n"
                              "Please enter a shorter name.")
                   .arg(name)
                   .arg(name.size())
                   .arg(MaxTrialNameLength)
                   .arg(MaxTrialFieldNameLength));
    return true;
}

// What is wrong with the name typed into the row (trimmed first), or
// nothing: a group needs a name (variables belong to their group by its
// name, and an empty one means "unattached"), and no other group may have
// it already, upper and lower case counting as the same, as the trial
// table's field names do.
QString TFrm_VarGroup::nameProblem(db::Table& groups)
{
    // An empty table in browse state has nothing to check.
    if (groups.isEmpty() && groups.state() == db::DataSetState::Browse)
        return {};
    trimPendingName(groups);
    const QString field = QStringLiteral("VarGroup");
    const QString name = groups.fieldByName(field).asString();
    if (name.isEmpty())
        return QStringLiteral("The variable group has no name.\n"
                              "Variables belong to their group by its name; a variable whose group name is "
                              "empty counts as unattached.\nPlease enter a name for the group.");
    // In browse state a stored name is only checked for being non-empty, not compared with others.
    if (groups.state() == db::DataSetState::Browse)
        return {};
    // recNo counts from 1, so editing the third row gives own 2, which is skipped; an inserted row
    // gives -1, so every stored row is compared.
    const int own = groups.state() == db::DataSetState::Edit ? groups.recNo() - 1 : -1;
    QString other;
    // The loop stops at the first match, since other is then non-empty.
    for (int i = 0, n = groups.recordCount(); i < n && other.isEmpty(); ++i) {
        if (i == own)
            continue;
        groups.withRow(i, [&] {
            const QString stored = groups.fieldByName(field).asString();
            // Stored names are trimmed before comparing, so "PUMPS" and " pumps" clash; the
            // message shows the stored spelling.
            if (stored.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                other = stored;
        });
    }
    if (!other.isEmpty())
        return QStringLiteral("There is already a variable group named \"%1\".\n"
                              "Group names that differ only in upper and lower case count as the same: "
                              "please enter another name.")
            .arg(other);
    return {};
}

void TFrm_VarGroup::loadNumColumns()
{
    db::Table* groups = groupTable();
    if (!groups || groups->isEmpty())
        return;
    db::Field& field = groups->fieldByName(QStringLiteral("NumColumns"));
    // A null count reads as 0. Example: null gives 0, shown becomes 1, the values differ, so 1 is
    // stored; a count of 7 is shown and stored as 4.
    const int count = field.isNull() ? 0 : field.asInteger();
    const int shown = std::clamp(count, 1, 4);
    // loading_ keeps the valueChanged signal from this setValue from writing back through
    // numColumnsEdited.
    loading_ = true;
    DBTxt_NumCol->setValue(shown);
    loading_ = false;
    // A new group has no count yet: the one shown is the one stored.
    if (count != shown) {
        // The row is put into editing and left unposted; a later OK posts it.
        try {
            groups->edit();
            field.setAsInteger(shown);
        } catch (const zet::Error& e) {
            msg::error(e.message());
        }
    }
}

void TFrm_VarGroup::numColumnsEdited(int value)
{
    if (loading_)
        return;
    db::Table* groups = groupTable();
    // With no row and none being inserted there is nothing to write the count to.
    if (!groups || (groups->isEmpty() && groups->state() == db::DataSetState::Browse))
        return;
    try {
        groups->edit();
        groups->fieldByName(QStringLiteral("NumColumns")).setAsInteger(value);
    } catch (const zet::Error& e) {
        msg::error(e.message());
        return;
    }
    // Column visibility follows each step at once, rather than waiting for editingFinished.
    DBTxt_NumColChange();
}

void TFrm_VarGroup::DBTxt_NumColChange()
{
    ShowGroupColumns();
}

void TFrm_VarGroup::ShowGroupColumns()
{
    db::Table* groups = groupTable();
    if (!groups)
        return;
    try {
        // The row is refreshed only when its name passes both checks; an error is shown and the
        // column visibility is still updated below.
        DataLink::updateRecord(*groups);
        // A name OK would refuse is not stored on the way; OK says why.
        if (!pendingNameRefused(*groups) && nameProblem(*groups).isEmpty())
            groups->refresh();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    if (groups->isEmpty())
        return;
    // A count outside 1 to 4 leaves the current visibility untouched.
    const int count = groups->fieldByName(QStringLiteral("NumColumns")).asInteger();
    if (count < 1 || count > 4)
        return;
    for (int k = 0; k < 4; ++k) {
        // Example: a count of 2 shows the first two labels and edits and hides the other two.
        Lbl_Col[k]->setVisible(k < count);
        DBTxt_Col[k]->setVisible(k < count);
    }
}

void TFrm_VarGroup::DBLookupCmb_CriterionVarNameCloseUp()
{
    // A list left by Esc chose nothing, and stores nothing.
    if (!DBLookupCmb_CriterionVarName->closedByChoice())
        return;
    db::Table* groups = groupTable();
    if (!groups || !DM_System)
        return;
    db::Table& variables = DM_System->Tab_VarConfig;
    db::Table& units = DM_System->Tab_Units;
    try {
        const QString group = groups->fieldByName(QStringLiteral("VarGroup")).asString();
        const QString variable = groups->fieldByName(QStringLiteral("CriterionVariable")).asString();
        // The variable is found by group name and variable name; if no such variable exists,
        // nothing changes.
        if (!variables.findKey({group, variable}))
            return;
        const QString unit = variables.fieldByName(QStringLiteral("Unit")).asString();
        QString displayed;
        // If the units table is inactive or the unit is not found, the criterion unit is cleared
        // to empty.
        if (units.active() && units.findKey({unit}))
            displayed = units.fieldByName(QStringLiteral("Displayed")).asString();
        groups->edit();
        groups->fieldByName(QStringLiteral("CriterionUnit")).setAsString(displayed);
        DataLink::updateRecord(*groups);
        // With a refused name the row stays in editing, unposted, and OK reports why.
        if (pendingNameRefused(*groups) || !nameProblem(*groups).isEmpty())
            return;
        groups->post();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

void TFrm_VarGroup::Cmd_ClearClick()
{
    db::Table* groups = groupTable();
    if (!groups)
        return;
    try {
        DataLink::updateRecord(*groups);
        groups->edit();
        groups->fieldByName(QStringLiteral("CriterionVariable")).clear();
        groups->fieldByName(QStringLiteral("CriterionOperator")).clear();
        // The limit is reset to 0, not cleared, unlike the other criterion fields.
        groups->fieldByName(QStringLiteral("CriterionLimit")).setAsFloat(0);
        groups->fieldByName(QStringLiteral("CriterionUnit")).clear();
        if (pendingNameRefused(*groups) || !nameProblem(*groups).isEmpty())
            return;
        groups->post();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

void TFrm_VarGroup::Cmd_OKClick()
{
    if (db::Table* groups = groupTable()) {
        try {
            DataLink::updateRecord(*groups);
        } catch (const zet::Error& e) {
            msg::error(e.message());
            return;
        }
        // The dialog stays open on the name, with what was typed.
        const auto backToName = [this] {
            DBTxt_VarGoup->setFocus(Qt::OtherFocusReason);
            DBTxt_VarGoup->selectAll();
        };
        if (pendingNameRefused(*groups, true)) {
            backToName();
            return;
        }
        try {
            if (const QString problem = nameProblem(*groups); !problem.isEmpty()) {
                msg::error(problem);
                backToName();
                return;
            }
            // edit before post so that a row in browse state is also posted through the same path.
            groups->edit();
            groups->post();
        } catch (const zet::Error& e) {
            msg::error(e.message());
            backToName();
            return;
        }
    }
    accept();
}

void TFrm_VarGroup::Cmd_CancelClick()
{
    reject();
}

void TFrm_VarGroup::reject()
{
    if (db::Table* groups = groupTable())
        groups->cancel();
    QDialog::reject();
}

void TFrm_VarGroup::done(int result)
{
    // closed_ makes the selection run once, even if done is reached again; after a cancel the name
    // used is the one left in the row.
    if (!closed_) {
        closed_ = true;
        if (db::Table* groups = groupTable(); groups && DM_System->Tab_VarConfig.active()) {
            // An empty table passes an empty group name.
            const QString name =
                groups->isEmpty() ? QString() : groups->fieldByName(QStringLiteral("VarGroup")).asString();
            try {
                SelectGroupVariables(DM_System->Tab_VarConfig, name);
            } catch (const zet::Error& e) {
                msg::error(e.message());
            }
        }
    }
    QDialog::done(result);
}

} // namespace zet::config
