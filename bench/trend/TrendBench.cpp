// bench_trend [runs]: DrawTrend over 100,000 trend rows against a plain walk
// of the same rows, and the chart's redraw.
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
using namespace zet::trend;

namespace {

constexpr int Rows = 100000;
constexpr double Years = 20;

using bench::Figures;

double cpuBefore = 0; // processor time of the last timed() call
double cpuTaken = 0;

// Returns the body's wall time in ms and leaves its thread processor time in cpuTaken, which the
// next call overwrites, so callers read it at once.
double timed(const std::function<void()>& body)
{
    QElapsedTimer timer;
    cpuBefore = bench::CpuMs();
    timer.start();
    body();
    const double ms = timer.nsecsElapsed() / 1e6;
    cpuTaken = bench::CpuMs() - cpuBefore;
    return ms;
}

void report(const char* what, const Figures& f, const char* extra = "")
{
    std::printf("  %-40s median %8.1f ms  range %8.1f .. %8.1f ms%s\n", what, f.median, f.low, f.high, extra);
}

// Runs ours, ours without the chart and the anchor in turn, `runs` times
// each (the order turns round from run to run), and prints them and the
// ratio of each run's pair.
void compare(const char* title, int runs, const std::function<void(bool chart)>& ours,
             const std::function<void()>& anchor, const char* anchorText)
{
    std::vector<double> a, o, bare, ratio, cpuRatio;
    for (int i = 0; i < runs; ++i) {
        double ta = 0, to = 0, tb = 0, ca = 0, co = 0;
        // The three sides rotate: run 0 goes anchor, chart, bare; run 1 chart, bare, anchor; run 2
        // bare, anchor, chart. The bare side's processor time is not kept.
        const std::function<void()> sides[] = {[&] { ta = timed(anchor), ca = cpuTaken; },
                                               [&] { to = timed([&] { ours(true); }), co = cpuTaken; },
                                               [&] { tb = timed([&] { ours(false); }); }};
        for (int k = 0; k < 3; ++k)
            sides[(i + k) % 3]();
        a.push_back(ta);
        o.push_back(to);
        bare.push_back(tb);
        // Ratios are taken per run, between sides that ran close together, and only then
        // summarised.
        ratio.push_back(to / ta);
        cpuRatio.push_back(co / ca);
    }
    std::printf("%s\n", title);
    report("ours: DrawTrend", bench::FiguresOf(o));
    report(anchorText, bench::FiguresOf(a));
    const Figures r = bench::FiguresOf(ratio);
    std::printf("  %-40s median %8.2fx    range %8.2f .. %8.2fx\n", "ratio ours / anchor", r.median, r.low, r.high);
    const Figures c = bench::FiguresOf(cpuRatio);
    std::printf("  %-40s median %8.2fx    range %8.2f .. %8.2fx\n", "ratio in processor time", c.median, c.low,
                c.high);
    report("(DrawTrend without the chart)", bench::FiguresOf(bare));
}

// 100,000 rows over 20 years into the trend file the data module built.
void fillTrendTable(db::Table& trend, const QDateTime& first)
{
    // The table is closed so the trend file can be written directly through the file layer, and
    // opened again only after the file object is flushed and released.
    const QString path = trend.tablePath();
    trend.close();
    auto file = paradox::TableFile::open(path);
    const int fields = static_cast<int>(file->definition().fields.size());
    std::mt19937 random(7);
    std::normal_distribution<double> noise(1.0, 0.02);
    // 20 × 365.25 days is 631,152,000 s, so consecutive rows lie about 6,312 s (105 minutes)
    // apart.
    const qint64 span = static_cast<qint64>(Years * 365.25 * 86400);
    for (int i = 0; i < Rows; ++i) {
        paradox::Record record(fields);
        // Field 0 is the date; row 99,999 lands just under 20 years after first, and span * i
        // peaks near 6.3e13, well within qint64.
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
    // Defaults to 7 runs; a given count below 5 becomes 5.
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
    // The first and last rows in the table's order bound the All period, as day numbers.
    const double firstDay = DateTimeToDouble(dm.Tab_TrendData.fieldByName("LogDate").asDateTime());
    dm.Tab_TrendData.last();
    const double lastDay = DateTimeToDouble(dm.Tab_TrendData.fieldByName("LogDate").asDateTime());

    // Four slots with the configured scales.
    const char* slots4[] = {"Shaft power", "Specific fuel consumption", "Steam flow",
                            "Boiler efficiency (direct)"};
    db::Table& settings = dm.Tab_TrendPlotConfig;
    settings.first();
    settings.edit();
    // Each slot gets its name from slots4 and the scale 0 .. 5000.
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

    // The anchor: a plain walk of the period's rows through the table's
    // cursor, reading the four slots' fields (and the date, to know where
    // the period ends).
    const QString fields[] = {"ShaftPower", "SpecificFuel", "SteamFlow", "BoilerEff"};
    // Every value the walk reads is added here, and the sum is printed as the checksum at the end.
    double sink = 0;
    const auto walk = [&](double start, double end) {
        db::Table& t = dm.Tab_TrendData;
        const TrendPeriod period = TrendPeriodFor(start, end);
        db::Field& logDate = t.fieldByName(QStringLiteral("LogDate"));
        // A period starting at or before the first row walks the whole table; any other starts at
        // the row nearest period.from and stops at the first row whose date reaches the date of
        // period.before.
        if (start <= firstDay) {
            for (t.first(); !t.eof(); t.next())
                for (const QString& f : fields)
                    sink += t.fieldByName(f).asFloat();
            return;
        }
        t.findNearest({period.from});
        for (; !t.eof() && logDate.asDateTime().date() < period.before.date(); t.next())
            for (const QString& f : fields)
                sink += t.fieldByName(f).asFloat();
    };

    struct Period {
        const char* name;
        double start, end;
    };
    // The 31-day period covers the last whole days: a lastDay of 9497.4 gives 9466 .. 9497.
    const Period periods[] = {
        {"All", firstDay, lastDay},
        {"Recent 12 months", TrendRecentStart(lastDay, 12), lastDay},
        {"31-day period", std::floor(lastDay) - 31, std::floor(lastDay)},
    };
    for (const Period& p : periods) {
        std::size_t points = 0;
        // Draws the period with the chart, or into an empty TrendWindow without one, and counts
        // the first slot's points.
        const auto ours = [&](bool withChart) {
            TrendPeriodStart = p.start;
            TrendPeriodEnd = p.end;
            DrawTrend(withChart ? window : TrendWindow{});
            points = LastTrendPlot().slotPlots.at(0).points.size();
        };
        // One untimed draw gives the point count for the title before the timed runs.
        ours(true);
        char title[128];
        std::snprintf(title, sizeof title, "%s (%zu rows), %d runs each, in turn:", p.name, points, runs);
        compare(title, runs, ours, [&] { walk(p.start, p.end); },
                p.start <= firstDay ? "anchor: walk all rows, read 4 fields" : "anchor: walk its rows, read 4 fields");
    }

    // The redraw of the chart with four slots over all rows.
    TrendPeriodStart = firstDay;
    TrendPeriodEnd = lastDay;
    // Drawn once, untimed, so the loop below times only the replot.
    DrawTrend(window);
    std::vector<double> redraw;
    for (int i = 0; i < runs; ++i)
        redraw.push_back(timed([&] { chart.replot(QCustomPlot::rpImmediateRefresh); }));
    std::printf("Redraw:\n");
    report("replot, 4 slots, all rows, 1600x1000", bench::FiguresOf(redraw));
    std::printf("(checksum %.0f)\n", sink);
    data::FreeDataModule();
    return 0;
}
