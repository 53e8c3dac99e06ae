/*
 * Assigns the XY plot actions to the main window's action hooks: building the plot bar, selecting
 * an item on the main XY plot page and redrawing it, and opening the plot configuration dialog
 * over the main window.
 */
#include "zet/program/XYPlotHooks.h"

#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"
#include "zet/xyplot/XYPlot.h"

#include "zet/data/TDM_System.h"

#include <QPointer>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::xyplot;

namespace {
QPointer<TFrm_XYPlotConfig> Frm_XYPlotConfig;
}

void InstallXYPlotHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.buildXYPlotBar = [] { BuildXYPlotBar(); };
    hooks.drawXYPlot = [](int item) {
        if (XYPlotPage* page = MainXYPlotPage()) {
            page->selectItem(item);
            page->DrawXYPlot();
        }
    };
    hooks.xyPlotConfig = [] {
        // Without the data module the configuration action does nothing.
        if (data::DM_System == nullptr)
            return;
        ShowModalDialog(Frm_XYPlotConfig, Frm_Main);
    };
}

} // namespace zet::program
