/*
 * Connects the program's parts before it runs. It fills the main window hooks for creating the
 * data module, the ship name and the office vessel alias, sets the system-constants and options
 * actions, then calls each feature's install function in turn, each of which writes its own
 * entries into the shared action hooks. The lambdas defined here are only stored; none of them
 * runs during this call.
 */
#include "zet/trials/ZetWiring.h"

#include "zet/data/TDM_System.h"
#include "zet/data/TFrm_Options.h"
#include "zet/data/TFrm_SystemConst.h"
#include "zet/trials/ConfigEditorHooks.h"
#include "zet/trials/CurrentPrinter.h"
#include "zet/trials/HeatBalanceEditorHooks.h"
#include "zet/trials/HeatBalanceHooks.h"
#include "zet/trials/InputValidation.h"
#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/MainWindowHooks.h"
#include "zet/trials/MainWindowModeView.h"
#include "zet/trials/ModalDialog.h"
#include "zet/trials/OfficeAndDiskHooks.h"
#include "zet/trials/PageHooks.h"
#include "zet/trials/ReportHooks.h"
#include "zet/trials/ResultsView.h"
#include "zet/trials/TFrm_Main.h"
#include "zet/trials/TFrm_StopTrial.h"
#include "zet/trials/TrendHooks.h"
#include "zet/trials/XYPlotHooks.h"

#include <QPointer>

#include <memory>

namespace zet::trials {

void InstallZetWiring()
{
    auto& hooks = mainWindowHooks();
    hooks.createDataModule = [] { data::CreateDataModule(std::make_shared<MainWindowModeView>(Frm_Main)); };
    hooks.shipName = [] { return data::ShipNameOfOptions(); };
    hooks.resetOfficeVesselAlias = [] { data::ResetOfficeVesselAlias(); };
    mainActionHooks().systemConstants = [] {
        // A fresh null QPointer on each call, local to the lambda, so no pointer to the
        // system-constants dialog outlives the call.
        QPointer<data::TFrm_SystemConst> dialog;
        ShowModalDialog(dialog, &CurrentPrinter(), Frm_Main);
    };
    mainActionHooks().options = [] {
        // Frm_Main is passed both as the dialog's first argument and as its parent; the unique_ptr
        // destroys the dialog once exec returns.
        const auto dialog = std::make_unique<data::TFrm_Options>(Frm_Main, Frm_Main);
        QObject::connect(dialog.get(), &data::TFrm_Options::helpRequested,
                         [](int context) { ShowHelpContext(context); });
        dialog->exec();
    };
    InstallOfficeAndDiskHooks();
    InstallHeatBalanceHooks();
    // The trend view enables the Input Form action while a data set is loaded.
    InstallTrendHooks([] { return DataSetLoaded; });
    InstallXYPlotHooks();
    InstallConfigEditorHooks();
    InstallPageHooks();
    InstallHeatBalanceEditorHooks();
    InstallTrialHooks();
    InstallResultsHooks();
    InstallReportHooks();
}

} // namespace zet::trials
