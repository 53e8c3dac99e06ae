/*
 * Unit maintenance list: a read-only, row-selecting grid over the units table with six fixed
 * columns, and Add, Edit, Delete, Print and Close buttons. Add, Edit and a double-click on a row
 * open a TFrm_UnitEdit modally through showDetails. For Add, a new row is first appended to the
 * table and UnitEditMode is set to "Add". unitEdit_ points at the running edit dialog only while
 * it executes. unitsTable returns null when the table is not active, and each handler checks for
 * that.
 */
#include "zet/config/TFrm_Units.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/config/TFrm_UnitEdit.h"
#include "zet/config/TQRep_Units.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>
#include <new>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// Returns the table only when the data module exists and Tab_Units is already active; it does not
// open the table.
db::Table* unitsTable()
{
    if (!DM_System || !DM_System->Tab_Units.active())
        return nullptr;
    return &DM_System->Tab_Units;
}

} // namespace

TFrm_Units::TFrm_Units(QPrinter* printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setObjectName(QStringLiteral("Frm_Units"));
    setWindowTitle(QStringLiteral("Unit Maintenance"));

    DBGrid_Units = new DataGrid(this);
    DBGrid_Units->setObjectName(QStringLiteral("DBGrid_Units"));
    DBGrid_Units->setReadOnly(true);
    DBGrid_Units->setRowSelect(true);
    DBGrid_Units->setTitles(true);
    DBGrid_Units->setIndicator(true);
    DBGrid_Units->setMinimumSize(560, 280);
    std::vector<GridColumn> columns;
    for (const char* field : {"UnitName", "Displayed", "Internal", "FactorPos", "FactorNeg", "Offset"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        columns.push_back(column);
    }
    DBGrid_Units->setColumns(std::move(columns));
    if (DM_System)
        DBGrid_Units->setDataSource(&DM_System->DS_Units);

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button here is the default, and autoDefault is off, so Enter alone presses none of
        // them.
        b->setAutoDefault(false);
        return b;
    };
    Cmd_Print = button("Cmd_Print", "&Print");
    Cmd_OK = button("Cmd_OK", "&Close");
    // Close is marked by bold text rather than by being the default button.
    QFont bold = Cmd_OK->font();
    bold.setBold(true);
    Cmd_OK->setFont(bold);
    Cmd_Add = button("Cmd_Add", "&Add");
    Cmd_Delete = button("Cmd_Delete", "&Delete");
    Cmd_Edit = button("Cmd_Edit", "&Edit");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Add);
    buttons->addWidget(Cmd_Edit);
    buttons->addWidget(Cmd_Delete);
    buttons->addWidget(Cmd_Print);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    auto* main = new QVBoxLayout(this);
    main->addWidget(DBGrid_Units, 1);
    main->addLayout(buttons);
    // The size is fixed at what the layout asks for once the grid and buttons are placed.
    setFixedSize(sizeHint());

    connect(Cmd_Add, &QPushButton::clicked, this, &TFrm_Units::Cmd_AddClick);
    connect(Cmd_Edit, &QPushButton::clicked, this, &TFrm_Units::Cmd_EditClick);
    connect(Cmd_Delete, &QPushButton::clicked, this, &TFrm_Units::Cmd_DeleteClick);
    connect(Cmd_Print, &QPushButton::clicked, this, &TFrm_Units::Cmd_PrintClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_Units::Cmd_OKClick);
    // A double-click edits the current row, the same as the Edit button.
    connect(DBGrid_Units, &QAbstractItemView::doubleClicked, this, &TFrm_Units::Cmd_EditClick);
}

TFrm_Units::~TFrm_Units() = default;

void TFrm_Units::showDetails(const QString& heading, bool adding)
{
    try {
        // unique_ptr deletes the edit dialog when this block ends, rather than leaving it to live
        // under this form until the form goes.
        auto dialog = std::make_unique<TFrm_UnitEdit>(this);
        dialog->Lbl_Header->setText(heading);
        if (adding) {
            if (db::Table* units = unitsTable())
                units->append();
            UnitEditMode = QStringLiteral("Add");
        }
        unitEdit_ = dialog.get();
        // The guard is destroyed before the dialog, so unitEdit_ is cleared before the object it
        // points at is deleted, even if exec throws.
        const auto forget = qScopeGuard([this] { unitEdit_ = nullptr; });
        dialog->exec();
    } catch (const std::bad_alloc&) {
    }
    // Cleared again for the paths on which the edit dialog's first show did not clear it, such as
    // a failed allocation.
    UnitEditMode.clear();
}

void TFrm_Units::Cmd_AddClick()
{
    showDetails(QStringLiteral("Add a new unit."), true);
}

void TFrm_Units::Cmd_EditClick()
{
    showDetails(QStringLiteral("Edit the current unit."), false);
}

void TFrm_Units::Cmd_DeleteClick()
{
    db::Table* units = unitsTable();
    try {
        // A missing table ends in the same "no unit to delete" message as any other error below.
        if (!units)
            throw zet::Error(QStringLiteral("No units table."));
        // The first field is used as the name in the question; an empty table names nothing, and
        // any error from deleting shows the "no unit" message.
        const QString name = units->isEmpty() ? QString() : units->field(0).asString();
        if (!msg::confirm(QStringLiteral("Are you sure you want to delete the unit : ") + name))
            return;
        units->deleteRecord();
    } catch (const zet::Error&) {
        msg::error(QStringLiteral("There is no unit to delete!"));
    }
}

void TFrm_Units::Cmd_PrintClick()
{
    db::Table* units = unitsTable();
    if (!units)
        return;
    DBGrid_Units->setEnabled(false);
    const auto enableGrid = qScopeGuard([this] { DBGrid_Units->setEnabled(true); });
    try {
        TQRep_Units report(*units, DM_System->Tab_Options);
        if (printer_)
            report.print(*printer_, this);
        // After printing the table is left on its first record.
        units->first();
    } catch (const std::bad_alloc&) {
    }
}

void TFrm_Units::Cmd_OKClick()
{
    accept();
}

} // namespace zet::config
