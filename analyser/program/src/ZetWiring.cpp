/*
 * Connects the main window's hooks and action hooks to the program's modules: creating the data
 * module, the ship name, the office alias reset and the close check, the system-constants and
 * options dialogs, and then each module's own Install function. It only assigns the hooks and runs
 * none of them, which is why main calls it before RunZet.
 */
#include "zet/program/ZetWiring.h"

#include "zet/config/TFrm_Options.h"
#include "zet/config/TFrm_SystemConst.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/ConfigEditorHooks.h"
#include "zet/program/HeatBalanceEditorHooks.h"
#include "zet/program/HeatBalanceHooks.h"
#include "zet/program/MainWindowModeView.h"
#include "zet/program/OfficeAndDiskHooks.h"
#include "zet/program/PageHooks.h"
#include "zet/program/ReportHooks.h"
#include "zet/program/TrendHooks.h"
#include "zet/program/XYPlotHooks.h"
#include "zet/results/ResultsView.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/TFrm_StopTrial.h"
#include "zet/trial/TrialRun.h"

#include <QPointer>

#include <memory>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::results;
using namespace zet::trial;

void InstallZetWiring()
{
    auto& hooks = mainWindowHooks();
    hooks.createDataModule = [] { data::CreateDataModule(std::make_shared<MainWindowModeView>(Frm_Main)); };
    hooks.shipName = [] { return data::ShipNameOfOptions(); };
    hooks.resetOfficeVesselAlias = [] { data::ResetOfficeVesselAlias(); };
    // Closing is allowed only when both the trial and the pages allow it; because && stops at the
    // first refusal, PagesAllowClose is not asked when the trial refuses.
    hooks.mayClose = [] { return TrialAllowsClose() && PagesAllowClose(); };
    mainActionHooks().systemConstants = [] {
        // The pointer is local and starts null on every call, unlike the file-scope pointer that
        // the XY plot configuration keeps between calls.
        QPointer<config::TFrm_SystemConst> dialog;
        ShowModalDialog(dialog, &CurrentPrinter(), Frm_Main);
    };
    mainActionHooks().options = [] {
        // The unique_ptr owns the options dialog and deletes it when the lambda returns after
        // exec, so its help connection ends with it.
        const auto dialog = std::make_unique<config::TFrm_Options>(Frm_Main, Frm_Main);
        QObject::connect(dialog.get(), &config::TFrm_Options::helpRequested,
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

} // namespace zet::program
