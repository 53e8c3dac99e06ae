/*
 * A dialog listing the rows of the system data module's Tab_PlantOp in a read-only grid, with
 * buttons to insert, append, edit and delete rows. Insert and Append first create and post a row,
 * then open TFrm_PlantOpEdit modally. Edit, or a double-click, opens the editor without adding a
 * row. The editor is bound to the same DS_PlantOp data source as the grid, so it works on
 * whichever row is current in the grid. Help requests from this dialog and from the editor both
 * leave through helpRequested.
 */
#include "zet/config/TFrm_PlantOp.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/config/TFrm_PlantOpEdit.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/GridColumn.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <new>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// Returns null when there is no data module or the table is not open. Each handler below then does
// nothing.
db::Table* checksTable()
{
    if (!DM_System || !DM_System->Tab_PlantOp.active())
        return nullptr;
    return &DM_System->Tab_PlantOp;
}

// Builds one grid column bound to a field by name, with the title and width that are passed in.
GridColumn column(const char* field, const char* title, int width)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    c.width = width;
    return c;
}

} // namespace

TFrm_PlantOp::TFrm_PlantOp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_PlantOp"));
    setWindowTitle(QStringLiteral("Plant Operation"));

    DBGrid_PlantOp = new DataGrid(this);
    DBGrid_PlantOp->setObjectName(QStringLiteral("DBGrid_PlantOp"));
    // The grid itself cannot change data, so every change goes through the buttons and the editor.
    DBGrid_PlantOp->setReadOnly(true);
    DBGrid_PlantOp->setColumns({column("Description", "Description", 300),
                                column("CalcRefArray", "Array", 40), column("CalcRefIndex", "Index", 50),
                                column("Result", "Result", 70)});
    DBGrid_PlantOp->setMinimumSize(520, 300);
    // Without a data module the grid stays unbound and shows no rows.
    if (DM_System)
        DBGrid_PlantOp->setDataSource(&DM_System->DS_PlantOp);

    // With autoDefault off, Enter does not trigger whichever button has focus; only Cmd_OK, the
    // default button, answers it.
    const auto button = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (hint)
            b->setToolTip(QString::fromLatin1(hint));
        return b;
    };
    Cmd_Add = button("Cmd_Add", "&Insert", "Insert a new record before current record");
    Cmd_Edit = button("Cmd_Edit", "&Edit", "Edit the current record");
    Cmd_Delete = button("Cmd_Delete", "&Delete", "Delete the current record");
    Cmd_Append = button("Cmd_Append", "&Append", "Append a new record at the end");
    Cmd_OK = button("Cmd_OK", "&OK", nullptr);
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel", nullptr);
    Cmd_Help = button("Cmd_Help", "&Help", nullptr);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {Cmd_Add, Cmd_Edit, Cmd_Delete, Cmd_Append})
        side->addWidget(b);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(DBGrid_PlantOp, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Cmd_OK);
    bottom->addWidget(Cmd_Cancel);
    bottom->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    connect(Cmd_Add, &QPushButton::clicked, this, &TFrm_PlantOp::Cmd_AddClick);
    connect(Cmd_Append, &QPushButton::clicked, this, &TFrm_PlantOp::Cmd_AppendClick);
    connect(Cmd_Edit, &QPushButton::clicked, this, &TFrm_PlantOp::Cmd_EditClick);
    connect(Cmd_Delete, &QPushButton::clicked, this, &TFrm_PlantOp::Cmd_DeleteClick);
    // A double-click runs the same handler as Edit, so it also does nothing on an empty table.
    connect(DBGrid_PlantOp, &QAbstractItemView::doubleClicked, this, &TFrm_PlantOp::Cmd_EditClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Cmd_Help, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
}

TFrm_PlantOp::~TFrm_PlantOp() = default;

// The editor is forwarded this dialog's help signal. If creating it throws bad_alloc, no editor is
// shown. In either case the grid is repainted so that values changed in the editor appear.
void TFrm_PlantOp::runEditor()
{
    try {
        auto dialog = std::make_unique<TFrm_PlantOpEdit>(this);
        connect(dialog.get(), &TFrm_PlantOpEdit::helpRequested, this, &TFrm_PlantOp::helpRequested);
        dialog->exec();
    } catch (const std::bad_alloc&) {
    }
    DBGrid_PlantOp->viewport()->update();
}

// The new row is posted before the editor opens, so the editor starts from a stored row. If
// append, insert or post throws, the pending row is cancelled, the error is shown and the editor
// is not opened.
void TFrm_PlantOp::addRow(bool atEnd)
{
    db::Table* checks = checksTable();
    if (!checks)
        return;
    try {
        if (atEnd)
            checks->append();
        else
            checks->insert();
        checks->post();
    } catch (const zet::Error& e) {
        checks->cancel();
        msg::error(e.message());
        return;
    }
    runEditor();
}

void TFrm_PlantOp::Cmd_AddClick()
{
    addRow(false);
}

void TFrm_PlantOp::Cmd_AppendClick()
{
    addRow(true);
}

// An empty table has no current row to edit.
void TFrm_PlantOp::Cmd_EditClick()
{
    db::Table* checks = checksTable();
    if (!checks || checks->isEmpty())
        return;
    runEditor();
}

// The current record is deleted without asking for confirmation. Errors from the table are shown
// and the grid keeps its rows.
void TFrm_PlantOp::Cmd_DeleteClick()
{
    db::Table* checks = checksTable();
    if (!checks || checks->isEmpty())
        return;
    try {
        checks->deleteRecord();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
}

} // namespace zet::config
