/*
 * Installs the disk configuration action: each call builds a fresh dialog from
 * TransferToOfficeFlag, sends its help requests to ShowHelpContext and runs it modally.
 */
#include "zet/trials/OfficeAndDiskHooks.h"

#include "zet/data/TFrm_ConfigDisk.h"
#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/ModalDialog.h"
#include "zet/trials/TFrm_Main.h"

#include <QPointer>

namespace zet::trials {

namespace {

QPointer<data::TFrm_ConfigDisk> Frm_ConfigDisk;

void showConfigDisk()
{
    const auto dialog = std::make_unique<data::TFrm_ConfigDisk>(TransferToOfficeFlag, Frm_Main);
    // The unique_ptr destroys the dialog when the function returns, and Frm_ConfigDisk then reads
    // null through its QPointer.
    Frm_ConfigDisk = dialog.get();
    QObject::connect(dialog.get(), &data::TFrm_ConfigDisk::helpRequested,
                     [](int context) { ShowHelpContext(context); });
    dialog->exec();
}

} // namespace

void InstallOfficeAndDiskHooks()
{
    mainActionHooks().configDisk = &showConfigDisk;
}

} // namespace zet::trials
