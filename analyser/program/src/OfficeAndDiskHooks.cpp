/*
 * Installs the disk configuration dialog and the office dialogs on the main window's action hooks,
 * and vessel selection on its window hooks. Each dialog is created per call with Frm_Main as
 * parent, sends help requests to ShowHelpContext, runs with exec and is freed on return. The
 * file-scope QPointers point at a dialog only while it runs.
 */
#include "zet/program/OfficeAndDiskHooks.h"

#include "zet/disks/TFrm_ConfigDisk.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/office/OfficeStatus.h"
#include "zet/office/TFrm_ConfigVessel.h"
#include "zet/office/TFrm_ImportData.h"
#include "zet/office/TFrm_ImportLog.h"

#include <QPointer>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::office;

namespace {

QPointer<disks::TFrm_ConfigDisk> Frm_ConfigDisk;

void showConfigDisk()
{
    // Only the disk dialog also takes TransferToOfficeFlag, which is read afresh each time the
    // dialog opens.
    const auto dialog = std::make_unique<disks::TFrm_ConfigDisk>(TransferToOfficeFlag, Frm_Main);
    Frm_ConfigDisk = dialog.get();
    QObject::connect(dialog.get(), &disks::TFrm_ConfigDisk::helpRequested,
                     [](int context) { ShowHelpContext(context); });
    dialog->exec();
}

// Office dialogs: created with the main window as parent, shown modally,
// freed, their reference cleared.
template <class Dialog> void showOfficeDialog(QPointer<Dialog>& reference)
{
    const auto dialog = std::make_unique<Dialog>(Frm_Main);
    reference = dialog.get();
    QObject::connect(dialog.get(), &Dialog::helpRequested, [](int context) { ShowHelpContext(context); });
    dialog->exec();
}

QPointer<office::TFrm_ConfigVessel> Frm_ConfigVessel;
QPointer<office::TFrm_ImportData> Frm_ImportData;
QPointer<office::TFrm_ImportLog> Frm_ImportLog;

} // namespace

void InstallOfficeAndDiskHooks()
{
    mainActionHooks().configDisk = &showConfigDisk;
    mainActionHooks().configVessels = [] { showOfficeDialog(Frm_ConfigVessel); };
    mainActionHooks().importNewVesselData = [] { showOfficeDialog(Frm_ImportData); };
    mainActionHooks().viewImportLog = [] { showOfficeDialog(Frm_ImportLog); };
    // Vessel selection goes on the window hooks because RunZet calls that hook in office mode
    // before the message loop.
    mainWindowHooks().selectVessel = &Action_SelectVesselExecute;
}

} // namespace zet::program
