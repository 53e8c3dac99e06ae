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

namespace zet::trials {

namespace {
QPointer<data::TFrm_Units> Frm_Units;
QPointer<data::TFrm_Vars> Frm_Vars;
QPointer<data::TFrm_PlantOp> Frm_PlantOp;

void ShowPlantOpDialog()
{
    const auto dialog = std::make_unique<data::TFrm_PlantOp>(Frm_Main);
    QObject::connect(dialog.get(), &data::TFrm_PlantOp::helpRequested,
                     [](int context) { ShowHelpContext(context); });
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
    hooks.screenSetup = [](const QString& screen) { data::ShowScreenSetup(screen, Frm_Main); };
    hooks.plantOperation = [] { ShowPlantOpDialog(); };
}

} // namespace zet::trials
