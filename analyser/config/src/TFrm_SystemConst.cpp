/*
 * Editable grid dialog over the system constants table, bound through DM_System's DS_SystemConst,
 * with buttons to insert a line, delete a line, print, confirm and cancel. constantsTable may
 * return null, and every handler then skips its table work. OK writes the grid's pending edit into
 * the table, leaves the grid and posts. Cancel, Esc and window close all go through the reject
 * override, which cancels any pending change. The Delete Line button is re-enabled or disabled on
 * each window activation and show, and after each delete, according to the record count.
 */
#include "zet/config/TFrm_SystemConst.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/config/TQR_SystemConstants.h"
#include "zet/data/OpenTable.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/ControlMakers.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace zet::config {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// Returns whatever OpenTable gives for the Tab_SystemConst member; callers treat null as "no
// table" and skip their table work.
db::Table* constantsTable()
{
    return OpenTable(&TDM_System::Tab_SystemConst);
}

} // namespace

TFrm_SystemConst::TFrm_SystemConst(QPrinter* printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setObjectName(QStringLiteral("Frm_SystemConst"));
    setWindowTitle(QStringLiteral("System Constants"));

    DBGrid_SystemConst = new DataGrid(this);
    DBGrid_SystemConst->setObjectName(QStringLiteral("DBGrid_SystemConst"));
    DBGrid_SystemConst->setTitles(true);
    DBGrid_SystemConst->setIndicator(true);
    DBGrid_SystemConst->setShowGrid(true);
    DBGrid_SystemConst->setTabKeyNavigation(true);
    DBGrid_SystemConst->setConfirmDelete(true);
    DBGrid_SystemConst->setMinimumSize(560, 300);
    DBGrid_SystemConst->setWideForColumns(true);
    // Without the data module the grid stays unbound.
    if (DM_System)
        DBGrid_SystemConst->setDataSource(&DM_System->DS_SystemConst);

    const auto button = [this](const char* name, const char* caption) {
        return MakeDialogButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    };
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_InsertLine = button("Cmd_InsertLine", "&Insert Line");
    Cmd_DeleteLine = button("Cmd_DeleteLine", "&Delete Line");
    Cmd_Print = button("Cmd_Print", "&Print");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_InsertLine);
    buttons->addWidget(Cmd_DeleteLine);
    buttons->addWidget(Cmd_Print);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(DBGrid_SystemConst, 1);
    main->addLayout(buttons);

    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_SystemConst::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_SystemConst::Cmd_CancelClick);
    connect(Cmd_InsertLine, &QPushButton::clicked, this, &TFrm_SystemConst::Cmd_InsertLineClick);
    connect(Cmd_DeleteLine, &QPushButton::clicked, this, &TFrm_SystemConst::Cmd_DeleteLineClick);
    connect(Cmd_Print, &QPushButton::clicked, this, &TFrm_SystemConst::Cmd_PrintClick);
}

TFrm_SystemConst::~TFrm_SystemConst() = default;

bool TFrm_SystemConst::event(QEvent* event)
{
    // Activation also happens when focus returns from another window, so the Delete Line state
    // follows the current record count.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TFrm_SystemConst::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
    // The grid's columns are measured in the font the window is shown with;
    // the window grows, within the screen, until every column is in view.
    layout()->activate();
    const int wanted = sizeHint().width();
    // With no screen the limit equals the wanted width. Example: wanted 900 and room 800 resizes
    // to 800; a window already 950 wide is left alone.
    const int room = screen() ? screen()->availableGeometry().width() : wanted;
    if (width() < wanted)
        resize(std::min(wanted, room), height());
}

void TFrm_SystemConst::FormActivate()
{
    const db::Table* table = constantsTable();
    // Disabled both when there is no table and when it has zero records.
    Cmd_DeleteLine->setEnabled(table && table->recordCount() > 0);
}

void TFrm_SystemConst::Cmd_OKClick()
{
    if (db::Table* table = constantsTable()) {
        try {
            // An error here, as in the posting below, is shown and keeps the dialog open instead
            // of accepting.
            DataLink::updateRecord(*table);
            // Leaving the grid drops an unchanged new row. An empty table
            // has no row to post: editing it would store a blank one.
            DBGrid_SystemConst->leave();
            if (table->state() == db::DataSetState::Insert || !table->isEmpty()) {
                table->edit();
                table->post();
            }
        } catch (const zet::Error& e) {
            msg::error(e.message());
            return;
        }
    }
    // Also reached when there is no table, so OK then simply closes.
    accept();
}

void TFrm_SystemConst::Cmd_CancelClick()
{
    reject();
}

// Overriding reject makes Esc and window close cancel the table's pending change too, not only the
// Cancel button.
void TFrm_SystemConst::reject()
{
    if (db::Table* table = constantsTable())
        table->cancel();
    QDialog::reject();
}

void TFrm_SystemConst::Cmd_InsertLineClick()
{
    DBGrid_SystemConst->insertRow();
    DBGrid_SystemConst->setFocus();
}

void TFrm_SystemConst::Cmd_DeleteLineClick()
{
    db::Table* table = constantsTable();
    // Nothing to delete when the table is empty and no row is being inserted; a row being inserted
    // into an empty table can still be deleted.
    if (!table || (table->state() != db::DataSetState::Insert && table->isEmpty()))
        return;
    const QString description = table->fieldByName(QStringLiteral("Description")).asString();
    // A new row may have no description, and the question then ends at the colon.
    if (!msg::confirm(QStringLiteral("Are you sure you want to delete the line : ") + description))
        return;
    try {
        table->deleteRecord();
    } catch (const zet::Error& e) {
        msg::error(e.message());
    }
    // Runs whether or not the delete succeeded, so the button matches the record count either way.
    Cmd_DeleteLine->setEnabled(table->recordCount() > 0);
}

void TFrm_SystemConst::Cmd_PrintClick()
{
    db::Table* table = constantsTable();
    if (!table)
        return;
    // The grid is disabled for the length of printing; the scope guard re-enables it on every
    // exit, including a thrown error.
    DBGrid_SystemConst->setEnabled(false);
    const auto enableGrid = qScopeGuard([this] { DBGrid_SystemConst->setEnabled(true); });
    try {
        DataLink::updateRecord(*table);
        TQR_SystemConstants report(*table, DM_System->Tab_Options);
        // Without a printer the report is built but nothing is printed.
        if (printer_)
            report.print(*printer_, this);
        // Afterwards the table is left on its first record, whatever row was current before.
        table->first();
    } catch (const std::bad_alloc&) {
    } catch (const zet::Error& e) {
        // No usable printer: said at once; the dialog and the printer go on.
        msg::error(e.message());
    }
}

} // namespace zet::config
