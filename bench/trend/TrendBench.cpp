// bench_trend [runs]: DrawTrend and the chart's redraw over 100,000 trend rows.
#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"
#include "zet/common/DateTimeFormat.h"
#include "zet/common/Error.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/paradox/TableFile.h"
#include "zet/trend/Trend.h"
#include "zet/trend/TrendPlot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace zet;
using namespace zet::trials;

namespace {

constexpr int Rows = 100000;
constexpr double Years = 20;

using bench::Figures;

Figures measure(int runs, const std::function<void()>& body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return bench::FiguresOf(ms);
}

void report(const char* what, const Figures& f, const char* extra = "")
{
    std::printf("%-44s median %8.1f ms  range %8.1f .. %8.1f ms%s\n", what, f.median, f.low, f.high, extra);
}

// 100,000 rows over 20 years into the trend file the data module built.
void fillTrendTable(db::Table& trend, const QDateTime& first)
{
    const QString path = trend.tablePath();
    trend.close();
    auto file = paradox::TableFile::open(path);
    const int fields = static_cast<int>(file->definition().fields.size());
    std::mt19937 random(7);
    std::normal_distribution<double> noise(1.0, 0.02);
    const qint64 span = static_cast<qint64>(Years * 365.25 * 86400);
    for (int i = 0; i < Rows; ++i) {
        paradox::Record record(fields);
        record[0] = first.addSecs(span * i / Rows);
        for (int f = 1; f < fields; ++f)
            record[f] = 100.0 * f * noise(random);
        file->insert(record);
    }
    file->flush(true);
    file.reset();
    trend.open();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;

    const bench::DemoBenchFolder dir;
    try {
        data::CreateDataModule();
    } catch (const Error& e) {
        std::fprintf(stderr, "start-up: %s\n", qPrintable(e.message()));
        return 1;
    }
    data::TDM_System& dm = *data::DM_System;

    const QDateTime first(QDate(2005, 1, 1), QTime(10, 0));
    QElapsedTimer fill;
    fill.start();
    fillTrendTable(dm.Tab_TrendData, first);
    std::printf("%d trend rows of %d values written in %.0f ms\n", dm.Tab_TrendData.recordCount(),
                dm.Tab_TrendData.fieldCount() - 1, fill.nsecsElapsed() / 1e6);
    dm.Tab_TrendData.first();
    const double firstDay = DateTimeToDouble(dm.Tab_TrendData.fieldByName("LogDate").asDateTime());
    dm.Tab_TrendData.last();
    const double lastDay = DateTimeToDouble(dm.Tab_TrendData.fieldByName("LogDate").asDateTime());

    // Four slots with the configured scales.
    const char* slots4[] = {"Shaft power", "Specific fuel consumption", "Steam flow",
                            "Boiler efficiency (direct)"};
    db::Table& settings = dm.Tab_TrendPlotConfig;
    settings.first();
    settings.edit();
    for (int i = 0; i < TrendSlotCount; ++i) {
        settings.fieldByName(TrendSlotField(i)).setAsString(QString::fromLatin1(slots4[i]));
        settings.fieldByName(TrendSlotMinField(i)).setAsFloat(0);
        settings.fieldByName(TrendSlotMaxField(i)).setAsFloat(5000);
    }
    settings.post();
    TrendColors = {clRed, clBlue, clGreen, clPurple};
    TrendSmoothing = true;

    QCustomPlot chart;
    chart.resize(1600, 1000);
    TrendWindow window;
    window.chart = &chart;

    // Anchor: one walk over every row reading the four slots' fields.
    const QString fields[] = {"ShaftPower", "SpecificFuel", "SteamFlow", "BoilerEff"};
    double sink = 0;
    report("anchor: walk all rows, read 4 fields", measure(runs, [&] {
               db::Table& t = dm.Tab_TrendData;
               for (t.first(); !t.eof(); t.next())
                   for (const QString& f : fields)
                       sink += t.fieldByName(f).asFloat();
           }));

    struct Period {
        const char* name;
        double start, end;
    };
    const Period periods[] = {
        {"DrawTrend, All", firstDay, lastDay},
        {"DrawTrend, Recent 12 months", TrendRecentStart(lastDay, 12), lastDay},
        {"DrawTrend, 31-day period", std::floor(lastDay) - 31, std::floor(lastDay)},
    };
    for (const Period& p : periods) {
        std::size_t points = 0;
        const Figures f = measure(runs, [&] {
            TrendPeriodStart = p.start;
            TrendPeriodEnd = p.end;
            DrawTrend(window);
            points = LastTrendPlot().slotPlots.at(0).points.size();
        });
        char extra[64];
        std::snprintf(extra, sizeof extra, "  (%zu rows)", points);
        report(p.name, f, extra);
    }

    // The redraw of the chart with four slots over all rows.
    TrendPeriodStart = firstDay;
    TrendPeriodEnd = lastDay;
    DrawTrend(window);
    report("redraw (replot), 4 slots, all rows, 1600x1000",
           measure(runs, [&] { chart.replot(QCustomPlot::rpImmediateRefresh); }));
    std::printf("(checksum %.0f)\n", sink);
    data::FreeDataModule();
    return 0;
}
