/*
 * Installs the Administration menu's configuration dialogs on the main window's action hooks:
 * units, variables, screen setup and plant operation. The units and variables dialogs go through
 * ShowModalDialog with the current printer. The plant-operation dialog is created on each call,
 * sends its help requests to ShowHelpContext and is freed when exec returns.
 */
#include "zet/program/ConfigEditorHooks.h"

#include "zet/config/TFrm_PlantOp.h"
#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/config/TFrm_Units.h"
#include "zet/config/TFrm_Vars.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"

#include <QPointer>

#include <memory>

namespace zet::program {

using namespace zet::mainwindow;

namespace {
// File-scope references to the dialogs; each QPointer reads null once its dialog is deleted.
QPointer<config::TFrm_Units> Frm_Units;
QPointer<config::TFrm_Vars> Frm_Vars;
QPointer<config::TFrm_PlantOp> Frm_PlantOp;

void ShowPlantOpDialog()
{
    const auto dialog = std::make_unique<config::TFrm_PlantOp>(Frm_Main);
    QObject::connect(dialog.get(), &config::TFrm_PlantOp::helpRequested,
                     [](int context) { ShowHelpContext(context); });
    // This reference holds only while exec runs; the unique_ptr frees the dialog on return.
    Frm_PlantOp = dialog.get();
    dialog->exec();
}
} // namespace

void InstallConfigEditorHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.units = [] { ShowModalDialog(Frm_Units, &CurrentPrinter(), Frm_Main); };
    hooks.variables = [] {
        // The variable table shows every variable again however the dialog
        // ends.
        const data::VariableSelectionGuard selection(data::DM_System ? &data::DM_System->Tab_VarConfig
                                                                     : nullptr);
        ShowModalDialog(Frm_Vars, &CurrentPrinter(), Frm_Main);
    };
    hooks.screenSetup = [](const QString& screen) { config::ShowScreenSetup(screen, Frm_Main); };
    hooks.plantOperation = [] { ShowPlantOpDialog(); };
}

} // namespace zet::program
