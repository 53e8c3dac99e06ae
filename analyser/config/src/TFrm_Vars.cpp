/*
 * Runs a modal dialog for maintaining variable groups and the variables stored under them. The
 * left grid shows the group table. The right grid shows whichever variables SelectGroupVariables
 * or SelectAllVariables last chose from the variable table. Every click or key release on the
 * group grid reselects the current group's variables, and every action that changes rows ends with
 * UpdateVarButtons, which reaches the dialog through the file-level Frm_Vars pointer. Adding and
 * editing hand the current row to TFrm_VarsEdit or TFrm_VarGroup, while group rename, column
 * reduction and deletion carry their effects over to the variable rows through the
 * anonymous-namespace helpers.
 */
#include "zet/config/TFrm_Vars.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/config/TFrm_VarGroup.h"
#include "zet/config/TFrm_VarsEdit.h"
#include "zet/config/TQR_Variables.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

// Group that was current when Cmd_EditVarClick opened the details dialog; TFrm_VarsEdit::FormClose
// moves the group table back to it. Cmd_AddVarClick does not set it and repositions the group
// table itself instead.
QString CurrentVarGroup;

namespace {

// The one open dialog, for UpdateVarButtons.
QPointer<TFrm_Vars> Frm_Vars;

// Returns null when the data module is absent or the variable table is closed, so the handlers
// below can return without acting.
db::Table* variablesTable()
{
    if (!DM_System || !DM_System->Tab_VarConfig.active())
        return nullptr;
    return &DM_System->Tab_VarConfig;
}

// Same rule for the group table. A non-null result therefore also implies DM_System is set, which
// Cmd_PrintClick relies on.
db::Table* groupTable()
{
    if (!DM_System || !DM_System->Tab_VarGroup.active())
        return nullptr;
    return &DM_System->Tab_VarGroup;
}

// Builds one grid column bound to a field, with its heading; each grid in this dialog shows a
// single column.
GridColumn column(const char* field, const char* title)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    return c;
}

// Gives every stored variable of group `from` the group `to`, one post each.
void MoveGroupVariables(db::Table& variables, const QString& from, const QString& to)
{
    // With equal names the loop below would never end, because the posted rows would keep their
    // group and never leave the selection.
    if (from == to)
        return;
    SelectGroupVariables(variables, from);
    db::Field& group = variables.fieldByName(QStringLiteral("VarGroup"));
    // Always edits the first row and loops until the selection of `from` is empty: each post
    // changes the row's group, so it drops out of the selection and the next row becomes first.
    // Example: three rows in `from` take three posts.
    while (!variables.isEmpty()) {
        variables.first();
        variables.edit();
        group.setAsString(to);
        // A failed post, such as a name that `to` already holds, cancels the pending edit before
        // rethrowing; rows moved before it stay moved.
        try {
            variables.post();
        } catch (...) {
            variables.cancel();
            throw;
        }
    }
}

// The names of group `from`'s variables that group `to` holds already: the
// variable table's key is the group and the name, so none of them could move.
QStringList ClashingVariables(db::Table& variables, const QString& from, const QString& to)
{
    const QString name = QStringLiteral("VarName");
    QStringList there;
    // Collects the names in `to` first, then walks `from`, so the table ends up selecting `from`.
    // Example: `from` holds A and B, `to` holds B and C, and the result is B.
    SelectGroupVariables(variables, to);
    for (variables.first(); !variables.eof(); variables.next())
        there << variables.fieldByName(name).asString();
    QStringList clashes;
    SelectGroupVariables(variables, from);
    for (variables.first(); !variables.eof(); variables.next()) {
        const QString variable = variables.fieldByName(name).asString();
        if (there.contains(variable))
            clashes << variable;
    }
    return clashes;
}

// Empties the library index and the logger reference of column n on every
// variable of the group.
void ClearGroupColumn(db::Table& variables, const QString& group, int n)
{
    SelectGroupVariables(variables, group);
    // n picks the column's field pair, e.g. n = 3 gives CalcRefIndex3 and QUBRef3;
    // Cmd_EditVarGroupClick only passes 1 to 4.
    db::Field& index = variables.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n));
    db::Field& logger = variables.fieldByName(QStringLiteral("QUBRef%1").arg(n));
    // Each row is posted on its own, so rows cleared before an exception stay cleared.
    for (variables.first(); !variables.eof(); variables.next()) {
        variables.edit();
        index.clear();
        logger.clear();
        variables.post();
    }
}

} // namespace

// Delete and Edit for variables are enabled exactly when the variable table is open and its
// current selection holds at least one row. Does nothing when no dialog exists, since the QPointer
// becomes null once the dialog is destroyed.
void UpdateVarButtons()
{
    if (!Frm_Vars)
        return;
    const db::Table* variables = variablesTable();
    const bool any = variables && variables->recordCount() > 0;
    Frm_Vars->Cmd_DeleteVar->setEnabled(any);
    Frm_Vars->Cmd_EditVar->setEnabled(any);
}

TFrm_Vars::TFrm_Vars(QPrinter* printer, QWidget* parent)
    : QDialog(parent), printer_(printer), selection_(variablesTable())
{
    setObjectName(QStringLiteral("Frm_Vars"));
    setWindowTitle(QStringLiteral("Variable Maintenance"));

    // Each factory gives the widget an object name matching its member; setAutoDefault(false)
    // keeps a focused button from becoming the dialog's default.
    const auto heading = [this](const char* name, const char* text, bool underline) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        f.setUnderline(underline);
        l->setFont(f);
        return l;
    };
    // Both grids are read-only, select whole rows and hide the row indicator; only the bound field
    // and title differ.
    const auto grid = [this](const char* name, const char* field, const char* title) {
        auto* g = new DataGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setIndicator(false);
        g->setColumns({column(field, title)});
        g->setMinimumSize(230, 300);
        return g;
    };
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };

    Lbl_VarGroup = heading("Lbl_VarGroup", "Variable Groups", true);
    DBGrid_VarGroup = grid("DBGrid_VarGroup", "VarGroup", "Variable group");
    Cmd_AddVarGroup = button("Cmd_AddVarGroup", "&Add");
    Cmd_DeleteVarGroup = button("Cmd_DeleteVarGroup", "&Delete");
    Cmd_EditVarGroup = button("Cmd_EditVarGroup", "&Edit");
    ChkBx_Showall = new QCheckBox(QStringLiteral("Show all variables"), this);
    ChkBx_Showall->setObjectName(QStringLiteral("ChkBx_Showall"));
    ChkBx_ShowUnassigned = new QCheckBox(QStringLiteral("Show unattached vars."), this);
    ChkBx_ShowUnassigned->setObjectName(QStringLiteral("ChkBx_ShowUnassigned"));
    Lbl_VarName = heading("Lbl_VarName", "Variable Name", false);
    DBGrid_Vars = grid("DBGrid_Vars", "VarName", "Variable name");
    Cmd_AddVar = button("Cmd_AddVar", "&Add");
    Cmd_DeleteVar = button("Cmd_DeleteVar", "&Delete");
    Cmd_EditVar = button("Cmd_EditVar", "&Edit");
    Cmd_Print = button("Cmd_Print", "&Print");
    Cmd_OK = button("Cmd_OK", "&Close");
    QFont bold = Cmd_OK->font();
    bold.setBold(true);
    Cmd_OK->setFont(bold);
    // Without a data module the grids stay unbound and the handlers find null tables.
    if (DM_System) {
        DBGrid_VarGroup->setDataSource(&DM_System->DS_VarGroup);
        DBGrid_Vars->setDataSource(&DM_System->DS_VarConfig);
    }

    auto* layout = new QGridLayout;
    layout->addWidget(Lbl_VarGroup, 0, 0);
    layout->addWidget(Lbl_VarName, 0, 1);
    layout->addWidget(DBGrid_VarGroup, 1, 0);
    layout->addWidget(DBGrid_Vars, 1, 1);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(Cmd_AddVarGroup);
    groupButtons->addWidget(Cmd_DeleteVarGroup);
    groupButtons->addWidget(Cmd_EditVarGroup);
    auto* varButtons = new QHBoxLayout;
    varButtons->addWidget(Cmd_AddVar);
    varButtons->addWidget(Cmd_DeleteVar);
    varButtons->addWidget(Cmd_EditVar);
    layout->addLayout(groupButtons, 2, 0);
    layout->addLayout(varButtons, 2, 1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(ChkBx_Showall);
    boxes->addWidget(ChkBx_ShowUnassigned);
    boxes->addStretch(1);
    boxes->addWidget(Cmd_Print);
    boxes->addWidget(Cmd_OK);
    auto* main = new QVBoxLayout(this);
    main->addLayout(layout, 1);
    main->addLayout(boxes);
    // Fixes the dialog at the size the finished layout asks for; widgets added after this line
    // would not enlarge it.
    setFixedSize(sizeHint());

    connect(Cmd_AddVar, &QPushButton::clicked, this, &TFrm_Vars::Cmd_AddVarClick);
    connect(Cmd_DeleteVar, &QPushButton::clicked, this, &TFrm_Vars::Cmd_DeleteVarClick);
    connect(Cmd_EditVar, &QPushButton::clicked, this, &TFrm_Vars::Cmd_EditVarClick);
    connect(Cmd_AddVarGroup, &QPushButton::clicked, this, &TFrm_Vars::Cmd_AddVarGroupClick);
    connect(Cmd_DeleteVarGroup, &QPushButton::clicked, this, &TFrm_Vars::Cmd_DeleteVarGroupClick);
    connect(Cmd_EditVarGroup, &QPushButton::clicked, this, &TFrm_Vars::Cmd_EditVarGroupClick);
    connect(Cmd_Print, &QPushButton::clicked, this, &TFrm_Vars::Cmd_PrintClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_Vars::Cmd_OKClick);
    // Also when code clears a box.
    connect(ChkBx_Showall, &QCheckBox::toggled, this, &TFrm_Vars::ChkBx_ShowallClick);
    connect(ChkBx_ShowUnassigned, &QCheckBox::toggled, this, &TFrm_Vars::ChkBx_ShowUnassignedClick);
    connect(DBGrid_VarGroup, &DataGrid::cellClicked, this, &TFrm_Vars::DBGrid_VarGroupCellClick);
    connect(DBGrid_VarGroup, &DataGrid::keyReleased, this, &TFrm_Vars::DBGrid_VarGroupKeyUp);
    // A double click on either grid, the group grid included, opens the details of the current
    // variable.
    connect(DBGrid_VarGroup, &QAbstractItemView::doubleClicked, this, &TFrm_Vars::Cmd_EditVarClick);
    connect(DBGrid_Vars, &QAbstractItemView::doubleClicked, this, &TFrm_Vars::Cmd_EditVarClick);

    // Must be set before FormCreate, which calls UpdateVarButtons; while Frm_Vars is null that
    // call changes nothing.
    Frm_Vars = this;
    FormCreate();
}

TFrm_Vars::~TFrm_Vars() = default;

// Empty when the group table is missing, closed or empty. selectCurrentGroup passes that empty
// name on, which selects the unattached variables just as the unassigned box does.
QString TFrm_Vars::currentGroup() const
{
    const db::Table* groups = groupTable();
    if (!groups || groups->isEmpty())
        return {};
    return groups->fieldByName(QStringLiteral("VarGroup")).asString();
}

void TFrm_Vars::selectCurrentGroup()
{
    if (db::Table* variables = variablesTable())
        SelectGroupVariables(*variables, currentGroup());
}

void TFrm_Vars::clearCheckBoxes()
{
    ChkBx_Showall->setChecked(false);
    ChkBx_ShowUnassigned->setChecked(false);
}

// With no groups, group and variable Delete/Edit are switched off. Otherwise the cursor goes to
// the first group, its variables are selected, and the variable buttons are then recomputed from
// that selection.
void TFrm_Vars::FormCreate()
{
    db::Table* groups = groupTable();
    if (!groups || groups->isEmpty()) {
        Cmd_DeleteVarGroup->setEnabled(false);
        Cmd_EditVarGroup->setEnabled(false);
        Cmd_DeleteVar->setEnabled(false);
        Cmd_EditVar->setEnabled(false);
    } else {
        Cmd_DeleteVarGroup->setEnabled(true);
        Cmd_EditVarGroup->setEnabled(true);
        groups->first();
        selectCurrentGroup();
        UpdateVarButtons();
    }
    ChkBx_Showall->setEnabled(true);
    ChkBx_ShowUnassigned->setEnabled(true);
}

// Clicks and key releases both reselect, since either can move the group cursor.
void TFrm_Vars::DBGrid_VarGroupCellClick()
{
    selectCurrentGroup();
    UpdateVarButtons();
}

void TFrm_Vars::DBGrid_VarGroupKeyUp()
{
    selectCurrentGroup();
    UpdateVarButtons();
}

// The two boxes exclude each other: checking one disables the other, and unchecking returns to the
// current group's variables. This also runs on every toggle that clearCheckBoxes causes.
void TFrm_Vars::ChkBx_ShowallClick()
{
    if (db::Table* variables = variablesTable()) {
        if (ChkBx_Showall->isChecked()) {
            SelectAllVariables(*variables);
            ChkBx_ShowUnassigned->setEnabled(false);
        } else {
            selectCurrentGroup();
            ChkBx_ShowUnassigned->setEnabled(true);
        }
    }
    DBGrid_Vars->viewport()->update();
    UpdateVarButtons();
}

void TFrm_Vars::ChkBx_ShowUnassignedClick()
{
    if (db::Table* variables = variablesTable()) {
        if (ChkBx_ShowUnassigned->isChecked()) {
            // An empty group name selects the unattached variables.
            SelectGroupVariables(*variables, QString());
            ChkBx_Showall->setEnabled(false);
        } else {
            selectCurrentGroup();
            ChkBx_Showall->setEnabled(true);
        }
    }
    UpdateVarButtons();
    DBGrid_Vars->viewport()->update();
}

void TFrm_Vars::Cmd_AddVarClick()
{
    db::Table* variables = variablesTable();
    if (!variables)
        return;
    // Name of the variable under the cursor, the copy source. It is empty when the selection has
    // no rows, and then no question is asked and nothing is copied.
    const QString name =
        variables->isEmpty() ? QString() : variables->fieldByName(QStringLiteral("VarName")).asString();
    const QString group = currentGroup();
    bool copy = false;
    if (!name.isEmpty())
        copy = msg::ask(MessageKind::Confirmation,
                        QStringLiteral("Do you want to use the values from \"") + name +
                            QStringLiteral("\" as source for your new variable?"),
                        {MessageButton::Yes, MessageButton::No}) == MessageButton::Yes;

    // The source is the current variable as it is stored, under its own
    // group (the list may show all or the unattached variables). Values
    // travel as stored text, floats with 15 significant digits.
    std::vector<std::pair<db::Field*, QString>> values;
    // Values are read here, before clearCheckBoxes reselects the list and append moves the cursor
    // to the new row; read later, they would come from another row. Lookup fields and the key
    // fields VarName and VarGroup are skipped.
    if (copy) {
        for (int i = 0; i < variables->fieldCount(); ++i) {
            db::Field& f = variables->field(i);
            if (f.isLookup() || f.fieldName() == QLatin1String("VarName") ||
                f.fieldName() == QLatin1String("VarGroup"))
                continue;
            values.emplace_back(&f, f.asString());
        }
    }

    bool made = false;
    try {
        // The new row belongs to the selected group; the list shows that
        // group while the details dialog is open.
        if (ChkBx_Showall->isChecked() || ChkBx_ShowUnassigned->isChecked())
            clearCheckBoxes();
        // The row is posted with an empty name so that TFrm_VarsEdit can recognise it: its Cancel
        // deletes a nameless row, and its OK drops it when posting fails.
        variables->append();
        variables->fieldByName(QStringLiteral("VarGroup")).setAsString(group);
        variables->fieldByName(QStringLiteral("VarName")).setAsString(QString());
        for (const auto& [field, text] : values)
            field->setAsString(text);
        variables->post();
        made = true;
    } catch (const zet::Error& e) {
        variables->cancel();
        msg::error(e.message());
    }
    if (made) {
        try {
            // An allocation failure only skips the dialog; the posted row then keeps its empty
            // name.
            auto dialog = std::make_unique<TFrm_VarsEdit>(this);
            dialog->Lbl_Header->setText(QStringLiteral("Add a new variable."));
            dialog->exec();
        } catch (const std::bad_alloc&) {
        }
    }

    // The details dialog can move the group cursor, and CurrentVarGroup is not set on this path,
    // so the new row's group is found again here; this is skipped for an empty group name.
    if (db::Table* groups = groupTable(); groups && !group.isEmpty())
        groups->findKey({group});
    // Leaves the list on the current group; reselection only happens if a box was still checked.
    clearCheckBoxes();
    DBGrid_Vars->viewport()->update();
    UpdateVarButtons();
}

void TFrm_Vars::Cmd_EditVarClick()
{
    db::Table* variables = variablesTable();
    if (!variables || variables->isEmpty())
        return;
    // Lets TFrm_VarsEdit::FormClose return the group table to this group, since its ShowVarColumns
    // moves the cursor to the edited variable's group.
    CurrentVarGroup = currentGroup();
    try {
        auto dialog = std::make_unique<TFrm_VarsEdit>(this);
        dialog->Lbl_Header->setText(QStringLiteral("Edit the current variable."));
        dialog->exec();
    } catch (const std::bad_alloc&) {
    }
    UpdateVarButtons();
}

void TFrm_Vars::Cmd_DeleteVarClick()
{
    db::Table* variables = variablesTable();
    // Every zet::Error, from the missing table or from deleteRecord, ends in the same message.
    try {
        if (!variables)
            throw zet::Error(QStringLiteral("No variable table."));
        const QString name =
            variables->isEmpty() ? QString() : variables->fieldByName(QStringLiteral("VarName")).asString();
        // Declining leaves the row and the buttons as they are.
        if (!msg::confirm(QStringLiteral("Are you sure you want to delete the variable : ") + name))
            return;
        variables->deleteRecord();
        UpdateVarButtons();
    } catch (const zet::Error&) {
        msg::error(QStringLiteral("There is no variable to delete!"));
    }
}

void TFrm_Vars::Cmd_AddVarGroupClick()
{
    db::Table* groups = groupTable();
    if (!groups)
        return;
    const QString nameField = QStringLiteral("VarGroup");
    // Names of the groups that exist before the blank row is added; the cancel path uses them to
    // tell the new row from an older one.
    QStringList existing;
    try {
        for (int i = 0; i < groups->recordCount(); ++i)
            groups->withRow(i, [&] { existing << groups->fieldByName(nameField).asString(); });
        // A nameless group row is posted first so TFrm_VarGroup has a row to edit. If posting
        // fails, the append is cancelled and no dialog opens.
        groups->append();
        groups->fieldByName(nameField).setAsString(QString());
        groups->post();
    } catch (const zet::Error& e) {
        groups->cancel();
        msg::error(e.message());
        return;
    }
    int result = QDialog::Rejected;
    try {
        auto dialog = std::make_unique<TFrm_VarGroup>(this);
        result = dialog->exec();
    } catch (const std::bad_alloc&) {
    }
    // Cancelled, the dialog adds no group: the row made for it goes again
    // (a group without a name would stand for every unattached variable).
    if (result != QDialog::Accepted) {
        // The current row is deleted only when its name was not there before. After a cancel it is
        // normally the blank row, but a name listed in existing belongs to an older group, which
        // stays.
        try {
            if (!groups->isEmpty() && !existing.contains(groups->fieldByName(nameField).asString()))
                groups->deleteRecord();
        } catch (const zet::Error& e) {
            msg::error(e.message());
        }
        // Reselects the variables because the group cursor may have moved.
        selectCurrentGroup();
    }
    UpdateVarButtons();
    clearCheckBoxes();
}

void TFrm_Vars::Cmd_EditVarGroupClick()
{
    db::Table* groups = groupTable();
    db::Table* variables = variablesTable();
    if (!groups || !variables || groups->isEmpty())
        return;
    // Old name and column count are read before the dialog so that its changes to this row can be
    // carried over to the variables.
    db::Field& nameField = groups->fieldByName(QStringLiteral("VarGroup"));
    db::Field& countField = groups->fieldByName(QStringLiteral("NumColumns"));
    const QString oldName = nameField.asString();
    const int oldCount = countField.asInteger();
    try {
        auto dialog = std::make_unique<TFrm_VarGroup>(this);
        dialog->exec();
    } catch (const std::bad_alloc&) {
    }
    try {
        // The variables still carry the old group name, so they are selected under it before
        // anything changes.
        SelectGroupVariables(*variables, oldName);
        const QString newName = nameField.asString();
        const int newCount = countField.asInteger();
        // Only a rise in the count gets a warning. A fall clears the dropped columns of every
        // variable in the group, counting down from the old count. Example: 4 to 2 clears columns
        // 4 and 3; 6 to 3 clears only column 4, since only columns 1 to 4 are cleared.
        if (newCount > oldCount)
            msg::warning(
                QStringLiteral("You have increased the number of columns,\rplease check the variables "
                               "belonging to this group"));
        // A group without a name has no variables: those with an empty
        // group are the unattached ones.
        if (newCount < oldCount && !variables->isEmpty() && !oldName.isEmpty())
            for (int n = oldCount; n > newCount && n >= 1; --n)
                if (n <= 4)
                    ClearGroupColumn(*variables, oldName, n);
        // Runs after the column clearing, which still finds the variables by the old name.
        // Renaming from or to an empty name moves nothing, because an empty group marks unattached
        // variables.
        if (newName != oldName && !oldName.isEmpty() && !newName.isEmpty())
            MoveGroupVariables(*variables, oldName, newName);
        // Shows the group under its new name; on error the handler falls back to the current group
        // instead.
        SelectGroupVariables(*variables, newName);
    } catch (const zet::Error& e) {
        msg::error(e.message());
        selectCurrentGroup();
    }
    UpdateVarButtons();
}

void TFrm_Vars::Cmd_DeleteVarGroupClick()
{
    db::Table* groups = groupTable();
    db::Table* variables = variablesTable();
    try {
        if (!groups || !variables)
            throw zet::Error(QStringLiteral("No group table."));
        // An empty name means a nameless group row, whose variables would be the unattached ones.
        const QString name = currentGroup();
        const MessageButton answer =
            msg::ask(MessageKind::Confirmation,
                     QStringLiteral("Do you also want to delete all variables attached to the group: ") +
                         name + QStringLiteral("?"),
                     {MessageButton::Yes, MessageButton::No, MessageButton::Cancel});
        // Yes deletes the group and, for a named group, every variable in it.
        if (answer == MessageButton::Yes) {
            groups->deleteRecord();
            // The variables with an empty group are unattached: they belong
            // to no group, also not to one without a name.
            if (!name.isEmpty())
                variables->deleteWhere(
                    [name](const db::Row& row) { return row.asString(QStringLiteral("VarGroup")) == name; });
        } else if (answer == MessageButton::No && name.isEmpty()) {
            // No on a nameless group only removes the row, since its variables already count as
            // unattached.
            groups->deleteRecord();
        } else if (answer == MessageButton::No) {
            if (groups->isEmpty())
                throw zet::Error(QStringLiteral("No group to delete."));
            // No on a named group keeps its variables by moving them to the empty group. That only
            // works when no unattached variable shares one of their names, and any clash stops
            // before anything changes. Example: group Pumps holds Flow and Speed, and an
            // unattached Flow exists, so Pumps stays.
            const QStringList clashes = ClashingVariables(*variables, name, QString());
            if (!clashes.isEmpty()) {
                msg::error(QStringLiteral("The group ") + name +
                           QStringLiteral(" was not deleted: its variables cannot be kept as unattached "
                                          "variables, because unattached variables with the same names exist "
                                          "already: ") +
                           clashes.join(QStringLiteral(", ")) +
                           QStringLiteral(".\nPlease rename or delete those variables first."));
                selectCurrentGroup();
                clearCheckBoxes();
                UpdateVarButtons();
                return;
            }
            // The move comes before the group row is deleted, so a failing move throws with the
            // group still in place.
            MoveGroupVariables(*variables, name, QString());
            groups->deleteRecord();
        }
        // Cancel also reaches this point; it only reselects and clears the boxes.
        selectCurrentGroup();
        clearCheckBoxes();
        UpdateVarButtons();
    } catch (const zet::Error&) {
        msg::error(QStringLiteral("There is no variable to delete!"));
        selectCurrentGroup();
        UpdateVarButtons();
    }
}

void TFrm_Vars::Cmd_PrintClick()
{
    db::Table* groups = groupTable();
    db::Table* variables = variablesTable();
    if (!groups || !variables)
        return;
    // Positions are saved because the report is handed both tables. The scope guard restores them
    // on every exit, exceptions included.
    const db::Bookmark groupPosition = groups->bookmark();
    const db::Bookmark variablePosition = variables->bookmark();
    DBGrid_VarGroup->setEnabled(false);
    DBGrid_Vars->setEnabled(false);
    // Order matters: the group cursor is restored first, then its variables are reselected, and
    // only then the variable bookmark is applied, which reselecting afterwards would lose. Each
    // bookmark is used only if it is still valid.
    const auto restore = qScopeGuard([&] {
        if (groups->bookmarkValid(groupPosition))
            groups->gotoBookmark(groupPosition);
        selectCurrentGroup();
        if (variables->bookmarkValid(variablePosition))
            variables->gotoBookmark(variablePosition);
        DBGrid_VarGroup->setEnabled(true);
        DBGrid_Vars->setEnabled(true);
    });
    try {
        // DM_System is set here because groupTable returned non-null.
        TQR_Variables report(*groups, *variables, DM_System->Tab_Options);
        // Without a printer the report is built but not printed.
        if (printer_)
            report.print(*printer_, this);
    } catch (const std::bad_alloc&) {
    }
}

void TFrm_Vars::Cmd_OKClick()
{
    accept();
}

// Releases selection_; done routes every close through here.
void TFrm_Vars::FormClose()
{
    selection_.release();
}

// FormClose runs whether the dialog ends by accept, reject or a close of the window.
void TFrm_Vars::done(int result)
{
    FormClose();
    QDialog::done(result);
}

} // namespace zet::config
