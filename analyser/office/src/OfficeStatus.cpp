/*
 * Shows the current vessel and its newest import in the office status bar, sets the main window
 * actions that depend on them, and opens the vessel dialogs. RefreshOfficeStatus reads the vessel
 * list, the import log and the trend table of the global data module. Without that module every
 * panel shows N/A and the actions stay off. Action_SelectVesselExecute runs one modal dialog. It
 * shows the vessel configuration dialog when the vessel list is missing or empty, and the
 * selection dialog otherwise.
 */
#include "zet/office/OfficeStatus.h"

#include "zet/common/Messages.h"
#include "zet/data/Globals.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/office/TFrm_ConfigVessel.h"
#include "zet/office/TFrm_SelectVessel.h"
#include "zet/ui/Action.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

namespace zet::office {

using namespace zet::data;
using namespace zet::mainwindow;

namespace {

// Text a status panel shows when it has no value.
const QString NotAvailable = QStringLiteral("N/A");

// Guarded pointers to the dialog on show; QPointer turns null once that dialog is destroyed, which
// happens when its unique_ptr leaves scope.
QPointer<TFrm_SelectVessel> Frm_SelectVessel;
QPointer<TFrm_ConfigVessel> Frm_ConfigVessel;

// Enables or disables the main window action with object name `name`; a name with no action is
// ignored.
void setEnabled(TFrm_Main& window, const char* name, bool on)
{
    if (ui::Action* action = window.action(QString::fromLatin1(name)))
        action->setEnabled(on);
}

// The newest import of `vessel`, or an invalid date when it has none.
QDateTime newestImport(db::Table& log, const QString& vessel)
{
    QDateTime newest;
    if (vessel.isEmpty())
        return newest;
    // Scans every row from the first, leaving the table's cursor past the last row.
    for (log.first(); !log.eof(); log.next()) {
        if (log.fieldByName(QStringLiteral("VesselName")).asString() != vessel)
            continue;
        const QDateTime date = log.fieldByName(QStringLiteral("Date")).asDateTime();
        // Rows with an invalid date are skipped; with equal dates the first one found stays.
        if (date.isValid() && (!newest.isValid() || date > newest))
            newest = date;
    }
    return newest;
}

} // namespace

void RefreshOfficeStatus(TFrm_Main& window)
{
    data::TDM_System* dm = data::DM_System;
    PanelStatusBar* status = window.statusBarOffice();

    // The vessel list counts only when its table is open and holds at least one row.
    const bool vessels = dm != nullptr && dm->Tab_Vessels.active() && !dm->Tab_Vessels.isEmpty();
    if (vessels) {
        status->setPanelText(1, data::CurrentVessel);
        status->setPanelText(3, NotAvailable);
    } else {
        // With no vessels the current vessel is cleared, so every check below sees an empty name;
        // panel 5 is written again further down.
        data::CurrentVessel.clear();
        status->setPanelText(1, NotAvailable);
        status->setPanelText(3, NotAvailable);
        status->setPanelText(5, NotAvailable);
    }

    QDateTime newest;
    if (dm != nullptr && dm->Tab_ImportLog.active()) {
        // A filter left on the log, such as the per-vessel one the import log dialog applies,
        // would hide rows from the scan; it is removed here and not put back.
        dm->Tab_ImportLog.removeFilter();
        newest = newestImport(dm->Tab_ImportLog, data::CurrentVessel);
    }
    // Newest import in the user's locale short format, or N/A when the current vessel has none.
    status->setPanelText(5,
                         newest.isValid() ? QLocale().toString(newest, QLocale::ShortFormat) : NotAvailable);
    // Printing an empty input form needs at least one import of the current vessel.
    setEnabled(window, "Mnu_PrintEmptyInputForm", newest.isValid());

    // Loading data is only ever made visible here, never hidden.
    if (!data::CurrentVessel.isEmpty())
        if (ui::Action* load = window.action(QStringLiteral("Action_LoadData")))
            load->setVisible(true);

    // Trend viewing needs at least two trend records; a single record leaves it disabled.
    const bool trend = !data::CurrentVessel.isEmpty() && dm != nullptr && dm->Tab_TrendData.active() &&
                       dm->Tab_TrendData.recordCount() >= 2;
    setEnabled(window, "Action_ViewTrend", trend);
}

void RefreshOfficeStatus()
{
    // Does nothing before the main window exists.
    if (Frm_Main != nullptr)
        RefreshOfficeStatus(*Frm_Main);
}

void Action_SelectVesselExecute()
{
    data::TDM_System* dm = data::DM_System;
    const bool empty = dm == nullptr || !dm->Tab_Vessels.active() || dm->Tab_Vessels.isEmpty();
    if (empty) {
        msg::show(
            QStringLiteral("No vessels have been defined in the ship list.\rPlease add vessels using the ADD "
                           "Button."));
        // The dialog is destroyed when this function returns, which makes the guarded pointer null
        // again.
        auto dialog = std::make_unique<TFrm_ConfigVessel>(Frm_Main);
        Frm_ConfigVessel = dialog.get();
        QObject::connect(dialog.get(), &TFrm_ConfigVessel::helpRequested,
                         [](int context) { ShowHelpContext(context); });
        // exec blocks until the dialog closes; nothing is refreshed here afterwards.
        dialog->exec();
        return;
    }
    auto dialog = std::make_unique<TFrm_SelectVessel>(Frm_Main);
    Frm_SelectVessel = dialog.get();
    QObject::connect(dialog.get(), &TFrm_SelectVessel::helpRequested,
                     [](int context) { ShowHelpContext(context); });
    dialog->exec();
}

} // namespace zet::office
