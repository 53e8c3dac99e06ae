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
#include "zet/trials/ProgramEntry.h"
#include "zet/trials/ResultsView.h"
#include "zet/trials/ReportHooks.h"
#include "zet/trials/TFrm_Main.h"
#include "zet/trials/TFrm_StopTrial.h"
#include "zet/trials/TrendHooks.h"
#include "zet/trials/XYPlotHooks.h"

#include <QPointer>

#include <memory>

int main(int argc, char** argv)
{
    auto& hooks = zet::trials::mainWindowHooks();
    hooks.createDataModule = [] {
        zet::data::CreateDataModule(std::make_shared<zet::trials::MainWindowModeView>(zet::trials::Frm_Main));
    };
    hooks.shipName = [] { return zet::data::ShipNameOfOptions(); };
    hooks.resetOfficeVesselAlias = [] { zet::data::ResetOfficeVesselAlias(); };
    zet::trials::mainActionHooks().systemConstants = [] {
        QPointer<zet::data::TFrm_SystemConst> dialog;
        zet::trials::ShowModalDialog(dialog, &zet::trials::CurrentPrinter(), zet::trials::Frm_Main);
    };
    zet::trials::mainActionHooks().options = [] {
        QPointer<zet::data::TFrm_Options> reference;
        const auto dialog = std::make_unique<zet::data::TFrm_Options>(zet::trials::Frm_Main, zet::trials::Frm_Main);
        reference = dialog.get();
        QObject::connect(dialog.get(), &zet::data::TFrm_Options::helpRequested,
                         [](int context) { zet::trials::ShowHelpContext(context); });
        dialog->exec();
    };
    zet::trials::InstallOfficeAndDiskHooks();
    zet::trials::InstallHeatBalanceHooks();
    zet::trials::InstallTrendHooks([] { return zet::trials::DataSetLoaded; });
    zet::trials::InstallXYPlotHooks();
    zet::trials::InstallConfigEditorHooks();
    zet::trials::InstallPageHooks();
    zet::trials::InstallHeatBalanceEditorHooks();
    zet::trials::InstallTrendHooks();
    zet::trials::InstallTrialHooks();
    zet::trials::InstallResultsHooks();
    zet::trials::InstallReportHooks();
    return zet::trials::RunZet(argc, argv);
}
