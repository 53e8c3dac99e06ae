// Times the drawing of one XY plot (reference curves sampled through the demo
// ship library, column points, deviation panel, replot) on the plot page of
// an offscreen left panel, for 50 stored trials of the demo vessel. Loading
// and calculating each trial happens outside the timing.

#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"
#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/xyplot/XYPlot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zet;

namespace {

// The fourth argument of AppendDemoTrial steps evenly across the trials, from 0.9 for the first to
// 1.1 for the last (0.9 + 0.2 * 49 / 49); the step divides by Trials - 1, so Trials must stay
// above 1.
constexpr int Trials = 50;
// Each plot is drawn Rounds times for every trial, which gives 50 * 5 = 250 timings per plot.
constexpr int Rounds = 5;

using bench::Figures;
// Reduces a list of timings in milliseconds to the median, low and high figures printed as "median
// [best .. worst]".
constexpr auto figuresOf = bench::FiguresOf;

// A fifth plot with three of the demo library's curves.
void addThreeCurvePlot(db::Table& plots)
{
    // The new row starts as a full copy of the "Fuel Consumption" row, so the fields not set below
    // keep that plot's settings.
    plots.locate(QStringLiteral("PlotID"), QStringLiteral("Fuel Consumption"));
    // Every field value of the located row is gathered before append(), and then written into the
    // appended row.
    std::vector<std::pair<QString, QVariant>> values;
    for (int i = 0; i < plots.fieldCount(); ++i)
        values.emplace_back(plots.field(i).fieldName(), plots.field(i).asVariant());
    plots.append();
    for (const auto& [name, value] : values)
        plots.fieldByName(name).setAsVariant(value);
    plots.fieldByName(QStringLiteral("PlotID")).setAsString(QStringLiteral("Three Curves"));
    const char* curves[] = {"REF_DesignSFC", "REF_BoilerEfficiency", "REF_SpeedPower"};
    // Curve n (1 to 3) takes its fields from the prefix "RefCurve" + n and its export name from
    // curves[n - 1].
    for (int n = 1; n <= 3; ++n) {
        const QString p = QStringLiteral("RefCurve%1").arg(n);
        plots.fieldByName(p).setAsString(QString::fromLatin1(curves[n - 1]));
        plots.fieldByName(p + QStringLiteral("Min")).setAsFloat(0);
        plots.fieldByName(p + QStringLiteral("Max")).setAsFloat(0);
        plots.fieldByName(p + QStringLiteral("Width")).setAsInteger(2);
    }
    // Stores the new row, which makes "Three Curves" a fifth entry for the plot list to show.
    plots.post();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bench::DemoBenchFolder folder;
    data::CreateDataModule();
    data::TDM_System& dm = *data::DM_System;
    // The extra plot must be posted before BuildXYPlotBar reads the plot table, or it is missing
    // from plotList.
    addThreeCurvePlot(dm.Tab_XYPlotConfig);
    for (int t = 0; t < Trials; ++t)
        demovessel::AppendDemoTrial(dm.Tab_TrialData, QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addDays(t),
                                    QStringLiteral("Trial %1").arg(t + 1), 0.9 + 0.2 * t / (Trials - 1));

    mainwindow::LeftPanel panel;
    panel.resize(1400, 420);
    panel.xyPlotPanel()->show();
    panel.show();
    // The panel is shown at a fixed size so that every draw paints the same chart area.
    xyplot::XYPlotPage& page = xyplot::XYPlotPage::of(panel);
    page.BuildXYPlotBar();
    const int plots = page.plotList()->count();

    std::vector<std::vector<double>> samples(plots);
    std::vector<int> curvePoints(plots);
    std::vector<double> anchor; // a replot of the drawn chart alone
    QElapsedTimer timer;
    for (int t = 0; t < Trials; ++t) {
        // Record numbers start at 1, so trial t is record t + 1.
        dm.Tab_TrialData.setRecNo(t + 1);
        // Loading and calculating the trial happen once per trial and outside the timer; only
        // DrawXYPlot and the replot are timed.
        dm.LoadInputsIntoCalcLib();
        data::ZETCalcs();
        data::BoilerCalc();
        data::SteamPlantCalc();
        for (int round = 0; round < Rounds; ++round)
            for (int p = 0; p < plots; ++p) {
                // The selection is made before the timer starts, so its cost is not counted in the
                // sample.
                page.selectItem(p);
                timer.start();
                page.DrawXYPlot();
                samples[p].push_back(timer.nsecsElapsed() / 1e6);
                // The count is reset and summed again on each draw, so the figure printed is the
                // one from the last draw of the plot.
                curvePoints[p] = 0;
                for (int n = 0; n < 3; ++n)
                    curvePoints[p] += page.chart()->graph(n)->dataCount();
                timer.start();
                // rpImmediateRefresh repaints at once rather than queuing an update, so the timer
                // covers the painting.
                page.chart()->replot(QCustomPlot::rpImmediateRefresh);
                anchor.push_back(timer.nsecsElapsed() / 1e6);
            }
    }

    std::printf("DrawXYPlot, %d trials x %d rounds each (ms): median [best .. worst]\n", Trials, Rounds);
    for (int p = 0; p < plots; ++p) {
        const Figures f = figuresOf(samples[p]);
        std::printf("  %-20s curve points %4d  %7.2f [%7.2f .. %7.2f]\n",
                    qPrintable(page.plotList()->item(p)->text()), curvePoints[p], f.median, f.low, f.high);
    }
    // The anchor pools the replots of all plots: 50 trials * 5 rounds * plots samples.
    const Figures a = figuresOf(anchor);
    std::printf("  anchor: replot only              %7.2f [%7.2f .. %7.2f]\n", a.median, a.low, a.high);
    // Releases what CreateDataModule made.
    data::FreeDataModule();
    return 0;
}
