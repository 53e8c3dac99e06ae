#include "zet/program/TrendHooks.h"

#include "zet/data/TDM_System.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/PageHooks.h"
#include "zet/trend/TFrm_TrendConfig.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trend/TQR_Trend.h"
#include "zet/trend/Trend.h"

#include <QPointer>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::trend;

namespace {

std::function<bool()>& dataSetLoadedSource()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

void DrawTrendOnMainWindow(bool resultsComputed)
{
    TrendWindow window;
    if (Frm_Main) {
        MainViews* views = Frm_Main->views();
        window.chart = views->trendChart();
        window.beginDrawing = [views, resultsComputed] {
            views->showTrend(); // frees the diagram view, hides the left and right panels
            views->trendPanel()->hide();
            const auto& loaded = dataSetLoadedSource();
            ApplyTrendFlags(*Frm_Main->actions(), resultsComputed, loaded && loaded());
        };
        window.endDrawing = [views] { views->trendPanel()->show(); };
    }
    DrawTrend(window);
}

void InstallTrendHooks(std::function<bool()> dataSetLoaded)
{
    dataSetLoadedSource() = std::move(dataSetLoaded);
    MainActionHooks& hooks = mainActionHooks();
    hooks.viewTrend = [] {
        // A text typed into an input page is stored, or refused, first.
        if (!PendingInputStored())
            return;
        // The drawing runs as the dialog closes: the state it follows is
        // the one the window was in when the trend was asked for. The
        // heat-balance diagram is shown only after a calculation and with
        // its values; a dialog opened over it (its key values, say) has
        // cleared ResultsComputed, yet the trend must offer it back.
        const bool resultsComputed =
            ResultsComputed || (Frm_Main && Frm_Main->views()->diagramFrame() != nullptr);
        QPointer<TFrm_TrendGraphSetup> dialog;
        ShowModalDialog(
            dialog, std::function<void()>([resultsComputed] { DrawTrendOnMainWindow(resultsComputed); }),
            Frm_Main);
    };
    hooks.trendConfig = [] {
        QPointer<trend::TFrm_TrendConfig> dialog;
        ShowModalDialog(dialog, Frm_Main);
    };
    hooks.printTrend = [] {
        if (!data::DM_System)
            return;
        TQR_Trend report(LastTrendPlot(), data::DM_System->Tab_Options);
        report.print(CurrentPrinter(), Frm_Main);
    };
    hooks.saveTrendData = [] {
        if (data::DM_System)
            data::DM_System->SaveTrendData();
    };
}

} // namespace zet::program
