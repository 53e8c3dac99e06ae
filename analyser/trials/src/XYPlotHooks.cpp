/*
 * Installs the XY plot actions: building the plot bar, drawing a chosen item on the main window's
 * page when that page exists, and opening the configuration dialog only while the data module
 * exists.
 */
#include "zet/trials/XYPlotHooks.h"

#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/ModalDialog.h"
#include "zet/trials/TFrm_Main.h"
#include "zet/trials/TFrm_XYPlotConfig.h"
#include "zet/trials/XYPlot.h"

#include "zet/data/TDM_System.h"

#include <QPointer>

namespace zet::trials {

namespace {
QPointer<TFrm_XYPlotConfig> Frm_XYPlotConfig;
}

void InstallXYPlotHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.buildXYPlotBar = [] { BuildXYPlotBar(); };
    hooks.drawXYPlot = [](int item) {
        if (XYPlotPage* page = MainXYPlotPage()) {
            // The item is selected first because DrawXYPlot draws whichever item is selected.
            page->selectItem(item);
            page->DrawXYPlot();
        }
    };
    hooks.xyPlotConfig = [] {
        if (data::DM_System == nullptr)
            return;
        ShowModalDialog(Frm_XYPlotConfig, Frm_Main);
    };
}

} // namespace zet::trials
