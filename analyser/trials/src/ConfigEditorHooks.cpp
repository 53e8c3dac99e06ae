/*
 * Fills three entries of the main window's action hooks: units and variables each open their modal
 * dialog with the current printer over Frm_Main, and screen setup hands the chosen screen name to
 * data::ShowScreenSetup. Each dialog is held in a file-scope QPointer that is passed to
 * ShowModalDialog on every call.
 */
#include "zet/trials/ConfigEditorHooks.h"

#include "zet/data/TDM_System.h"
#include "zet/data/TFrm_ScreenSystem.h"
#include "zet/data/TFrm_Units.h"
#include "zet/data/TFrm_Vars.h"
#include "zet/trials/CurrentPrinter.h"
#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/ModalDialog.h"
#include "zet/trials/TFrm_Main.h"

#include <QPointer>

namespace zet::trials {

namespace {
// A QPointer turns null by itself once the dialog it points at is destroyed.
QPointer<data::TFrm_Units> Frm_Units;
QPointer<data::TFrm_Vars> Frm_Vars;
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
    hooks.screenSetup = [](const QString& screen) { data::ShowScreenSetup(screen, Frm_Main); };
}

} // namespace zet::trials
