/*
 * A dialog that edits the trend configuration table in a data grid bound to the system data
 * module, with OK, Cancel and Help buttons. OK stays disabled until a key press reaches the grid
 * or one of its cell editors; an application-wide event filter catches these, installed in the
 * constructor and removed in the destructor. OK finishes the grid's pending edit, then posts the
 * record if it is modified or cancels it otherwise, and accepts. An error leaves the dialog open.
 * Cancel, and every other route into reject, cancels the table's pending changes before closing.
 */
#include "zet/trend/TFrm_TrendConfig.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/OpenTable.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/ControlMakers.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLink.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::trend {

using namespace zet::data;
using namespace zet::dbcontrols;

namespace {

// Callers treat a null result as no table and go straight to closing the dialog.
db::Table* trendConfigTable()
{
    return OpenTable(&TDM_System::Tab_TrendConfig);
}

} // namespace

TFrm_TrendConfig::TFrm_TrendConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_TrendConfig"));
    setWindowTitle(QStringLiteral("Trend Configuration"));

    DBGrid_TrendConfig = new DataGrid(this);
    DBGrid_TrendConfig->setObjectName(QStringLiteral("DBGrid_TrendConfig"));
    DBGrid_TrendConfig->setTitles(true);
    DBGrid_TrendConfig->setIndicator(true);
    DBGrid_TrendConfig->setShowGrid(true);
    DBGrid_TrendConfig->setTabKeyNavigation(true);
    DBGrid_TrendConfig->setMinimumSize(760, 300);
    // Without the data module the grid stays unbound and has no columns, but the dialog still
    // opens.
    if (DM_System) {
        DBGrid_TrendConfig->setDataSource(&DM_System->DS_TrendConfig);
        const auto column = [](const char* field, const char* title, int width) {
            GridColumn c;
            c.fieldName = QString::fromLatin1(field);
            c.title = title ? QString::fromLatin1(title) : QString();
            c.width = width;
            return c;
        };
        GridColumn unit = column("UnitLookup", "Unit", 80);
        unit.lookupTable = &DM_System->Tab_Units;
        unit.lookupField = QStringLiteral("UnitName");
        // The Included column is edited by picking True or False from a list.
        GridColumn included = column("Included", nullptr, 0);
        included.pickList = {QStringLiteral("True"), QStringLiteral("False")};
        DBGrid_TrendConfig->setColumns({column("Description", nullptr, 247),
                                        column("FieldName", nullptr, 101), column("ArrayIndex", nullptr, 59),
                                        unit, column("Minimum", "Min", 0), column("Maximum", "Max", 0),
                                        included});
    }

    const auto button = [this](const char* name, const char* caption) {
        return MakeDialogButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
    };
    Cmd_OK = button("Cmd_OK", "&OK");
    Cmd_OK->setDefault(true);
    // OK starts disabled, because there is nothing to save until the user types in the grid.
    Cmd_OK->setEnabled(false);
    Cmd_Cancel = button("Cmd_Cancel", "&Cancel");
    Cmd_Help = button("Cmd_Help", "&Help");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    buttons->addWidget(Cmd_Help);
    auto* main = new QVBoxLayout(this);
    main->addWidget(DBGrid_TrendConfig, 1);
    main->addLayout(buttons);

    connect(Cmd_OK, &QPushButton::clicked, this, &TFrm_TrendConfig::Cmd_OKClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_TrendConfig::Cmd_CancelClick);
    connect(Cmd_Help, &QPushButton::clicked, this, &TFrm_TrendConfig::Cmd_HelpClick);
    // Key presses reach the grid's cell editors first; they count as well.
    qApp->installEventFilter(this);
}

TFrm_TrendConfig::~TFrm_TrendConfig()
{
    qApp->removeEventFilter(this);
}

bool TFrm_TrendConfig::eventFilter(QObject* watched, QEvent* event)
{
    // The test only runs while OK is disabled, so after the first key press it costs one
    // comparison. The event is always passed on to the base filter and still reaches its target.
    if (event->type() == QEvent::KeyPress && !Cmd_OK->isEnabled()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Cell editors are children of the grid, so isAncestorOf catches keys typed into them as
        // well as into the grid itself.
        if (widget && (widget == DBGrid_TrendConfig || DBGrid_TrendConfig->isAncestorOf(widget)))
            DBGrid_TrendConfigKeyPress();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_TrendConfig::DBGrid_TrendConfigKeyPress()
{
    Cmd_OK->setEnabled(true);
}

void TFrm_TrendConfig::Cmd_OKClick()
{
    if (db::Table* table = trendConfigTable()) {
        try {
            // The grid's edit is finished before the modified flag is read. An unmodified record
            // is cancelled rather than posted.
            DataLink::updateRecord(*table);
            DBGrid_TrendConfig->leave();
            if (table->modified())
                table->post();
            else
                table->cancel();
        } catch (const zet::Error& e) {
            // On failure the dialog stays open, so the user can correct the row or cancel.
            msg::error(e.message());
            return;
        }
    }
    accept();
}

void TFrm_TrendConfig::Cmd_CancelClick()
{
    reject();
}

// This overrides QDialog::reject, so the Escape key cancels the table's changes just as the Cancel
// button does.
void TFrm_TrendConfig::reject()
{
    if (db::Table* table = trendConfigTable())
        table->cancel();
    QDialog::reject();
}

void TFrm_TrendConfig::Cmd_HelpClick()
{
    msg::show(
        QStringLiteral("This feature is not a part of this version. Please refer to installation manual!"));
}

} // namespace zet::trend
