/*
 * Extends the demo vessel's Results layout to 8 tabs of 250 distinct calculated variables, then
 * times showing the results through the main window, round by round. Each round first builds and
 * paints 2,000 plain labels as an anchor. It then runs the Results action from the input pages and
 * lets the event loop paint the first page. Last, it runs the action's steps one by one: load and
 * calculation, plant-operation checks and report table, and page building. Paint events are
 * counted through application-wide event filters, so rounds that painted nothing can be flagged.
 * Medians and ranges are printed, and the exit code is 1 if any message was recorded after setup.
 */
#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"
#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/PlantOp.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/PageHooks.h"
#include "zet/results/ResultsView.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/ui/Action.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

using namespace zet;

namespace {

// Tabs × RowsPerTab gives 2,000 result lines, the same number as the anchor's 2,000 labels.
constexpr int Tabs = 8;
constexpr int RowsPerTab = 250;

// Where a variable reads the library and how it is shown.
struct Reading {
    QString array;
    // index[n] holds the field CalcRefIndex(n+1); the four are copied as a block onto each added
    // variable.
    int index[4];
    int mean;
    QString unit;
    int decimals;
};

struct LayoutLine {
    QString label, variable;
};
// A tab collects the consecutive layout rows that share a Tab value, and its group comes from the
// first of those rows.
struct LayoutTab {
    QString tab, group;
    std::vector<LayoutLine> lines;
};

// Extends the demo vessel's "Results" layout to Tabs x RowsPerTab lines of
// distinct variables: the demo's result pages, the smallest dropped when
// there are more than Tabs, each filled up with calculated variables of its
// group. An added variable reads the library where one of the demo's
// variables of a group with at least as many columns does (a filled value
// with a real unit), in turn.
void extendResults(const QString& dir)
{
    db::Table groups;
    groups.setDatabaseName(dir);
    groups.setTableName(QStringLiteral("ZETConfigTab_VarGroup.db"));
    groups.open();
    // This maps a group name to its NumColumns. Later lookups use operator[], so a group missing
    // from this table counts as 0 columns.
    std::map<QString, int> columns;
    for (groups.first(); !groups.eof(); groups.next())
        columns[groups.fieldByName(QStringLiteral("VarGroup")).asString()] =
            groups.fieldByName(QStringLiteral("NumColumns")).asInteger();

    db::Table vars;
    vars.setDatabaseName(dir);
    vars.setTableName(QStringLiteral("ZETConfigTab_Var.DB"));
    vars.open();
    // The readings are taken in table order before any variable is appended, so added variables
    // never become readings themselves.
    std::vector<std::pair<int, Reading>> readings; // (columns of its group, reading)
    for (vars.first(); !vars.eof(); vars.next()) {
        Reading r;
        r.array = vars.fieldByName(QStringLiteral("CalcRefArray")).asString();
        for (int n = 0; n < 4; ++n)
            r.index[n] = vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(n + 1)).asInteger();
        r.mean = vars.fieldByName(QStringLiteral("CalcRefIndexMean")).asInteger();
        r.unit = vars.fieldByName(QStringLiteral("Unit")).asString();
        r.decimals = vars.fieldByName(QStringLiteral("Decimals")).asInteger();
        readings.emplace_back(columns[vars.fieldByName(QStringLiteral("VarGroup")).asString()], r);
    }

    db::Table layout;
    layout.setDatabaseName(dir);
    layout.setTableName(QStringLiteral("ZETConfigTab_Screen_System.DB"));
    layout.open();
    std::vector<LayoutTab> tabs;
    for (layout.first(); !layout.eof(); layout.next()) {
        if (layout.fieldByName(QStringLiteral("Screen")).asString() != QLatin1String("Results"))
            continue;
        const QString tab = layout.fieldByName(QStringLiteral("Tab")).asString();
        // A new tab starts whenever Tab differs from the previous row. Rows of one tab split by
        // another tab would become two entries.
        if (tabs.empty() || tabs.back().tab != tab)
            tabs.push_back({tab, layout.fieldByName(QStringLiteral("VarGroup")).asString(), {}});
        tabs.back().lines.push_back({layout.fieldByName(QStringLiteral("Label")).asString(),
                                     layout.fieldByName(QStringLiteral("Variable")).asString()});
    }
    // The tab with the fewest lines is removed, one at a time. On a tie, min_element removes the
    // first, so 10 tabs lose their two smallest.
    while (tabs.size() > std::size_t(Tabs))
        tabs.erase(std::min_element(tabs.begin(), tabs.end(), [](const LayoutTab& a, const LayoutTab& b) {
            return a.lines.size() < b.lines.size();
        }));
    if (tabs.size() != std::size_t(Tabs))
        throw Error(QStringLiteral("The demo vessel has fewer result pages than the bench needs"));

    // next is kept across all tabs, so the readings are used in turn over the whole fill instead
    // of restarting for each tab.
    std::size_t next = 0;
    for (int t = 0; t < Tabs; ++t) {
        LayoutTab& tab = tabs[std::size_t(t)];
        const int groupColumns = columns[tab.group];
        // Filling starts after the tab's existing lines: a tab with 40 lines gets 210 added,
        // numbered 40 to 249.
        for (int n = int(tab.lines.size()); n < RowsPerTab; ++n) {
            const Reading* r = nullptr;
            while (!r) {
                // A reading is taken only if its group has at least as many columns as this tab's
                // group. Readings that don't qualify are skipped but still advance next.
                const auto& [readingColumns, reading] = readings[next++ % readings.size()];
                if (readingColumns >= groupColumns)
                    r = &reading;
            }
            // The row number is zero-padded to three digits: tab 0, n = 12 gives "Calc1_012".
            const QString name = QStringLiteral("Calc%1_%2").arg(t + 1).arg(n, 3, 10, QLatin1Char('0'));
            vars.append();
            vars.fieldByName(QStringLiteral("VarGroup")).setAsString(tab.group);
            vars.fieldByName(QStringLiteral("VarName")).setAsString(name);
            vars.fieldByName(QStringLiteral("VarType")).setAsString(QStringLiteral("Calculated"));
            vars.fieldByName(QStringLiteral("CalcRefArray")).setAsString(r->array);
            for (int c = 0; c < 4; ++c)
                vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(c + 1)).setAsInteger(r->index[c]);
            vars.fieldByName(QStringLiteral("CalcRefIndexMean")).setAsInteger(r->mean);
            vars.fieldByName(QStringLiteral("Unit")).setAsString(r->unit);
            vars.fieldByName(QStringLiteral("Decimals")).setAsInteger(r->decimals);
            vars.post();
            // The label counts from 1 while the name counts from 0, so "Calc1_012" is shown as
            // "Calculated value 1.13".
            tab.lines.push_back({QStringLiteral("Calculated value %1.%2").arg(t + 1).arg(n + 1), name});
        }
    }

    // All Results rows are deleted and rewritten from tabs. Dropped tabs disappear, and each kept
    // tab lists its original lines before the added ones.
    layout.deleteWhere([](const db::Row& row) {
        return row.asString(QStringLiteral("Screen")) == QLatin1String("Results");
    });
    for (const LayoutTab& tab : tabs)
        for (const LayoutLine& line : tab.lines) {
            layout.append();
            layout.fieldByName(QStringLiteral("Screen")).setAsString(QStringLiteral("Results"));
            layout.fieldByName(QStringLiteral("Tab")).setAsString(tab.tab);
            layout.fieldByName(QStringLiteral("VarGroup")).setAsString(tab.group);
            layout.fieldByName(QStringLiteral("Label")).setAsString(line.label);
            layout.fieldByName(QStringLiteral("Variable")).setAsString(line.variable);
            layout.post();
        }
}

using bench::Figures;
constexpr auto figures = bench::FiguresOf;

// Prints one line with the median of ms and its lowest and highest value.
void print(const char* what, const std::vector<double>& ms)
{
    const Figures f = figures(ms);
    std::printf("%-44s median %7.1f ms  (%.1f .. %.1f)\n", what, f.median, f.low, f.high);
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

constexpr auto cpuMs = bench::CpuMs;

// The event loop runs between two user requests.
void settle()
{
    // Posted events are delivered first, then pending ones are processed, so layout and paint
    // queued by the last request run before a timer is read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the paint events that widgets of one kind receive.
template <class Widget> class PaintCount : public QObject {
public:
    int count = 0;
    // Returning false lets every event continue to its target; the filter only counts.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<Widget*>(watched))
            ++count;
        return false;
    }
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // Returns the first three fields of /proc/loadavg, the 1-, 5- and 15-minute averages. Where
    // the file is absent it returns "unknown".
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is set only when the caller has not chosen one.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The run count is at least 5 and defaults to 7. A non-numeric argument gives 0 from atoi,
    // which raises it to 5.
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    setDecimalSeparator(QLatin1Char('.'));
    ScopedMessageRecorder messages; // no boxes; reported below

    const bench::DemoBenchFolder folder;
    const demovessel::DemoLayout& layout = folder.layout();
    // The tables are extended before the main window and the data module are created.
    extendResults(layout.dataDir());

    auto window = std::make_unique<mainwindow::TFrm_Main>(folder.path());
    window->resize(1200, 800);
    data::CreateDataModule();
    program::InstallPageHooks();
    results::InstallResultsHooks();
    // The trend and XY plot steps stay empty.
    mainwindow::mainActionHooks().saveTrendData = {};
    mainwindow::mainActionHooks().buildXYPlotBar = {};
    data::TDM_System& dm = *data::DM_System;

    // A stored trial of the demo vessel's typical values, every column active.
    demovessel::AppendDemoTrial(dm.Tab_TrialData, QDateTime(QDate(2024, 5, 17), QTime(14, 30)),
                                QStringLiteral("Bench"));
    dm.Tab_TrialData.last();
    dm.Tab_TrialData.edit();
    // Every Logical field of the trial is set true, which marks every column active.
    for (int i = 0; i < dm.Tab_TrialData.fieldCount(); ++i)
        if (dm.Tab_TrialData.field(i).dataType() == db::FieldType::Logical)
            dm.Tab_TrialData.field(i).setAsBoolean(true);
    dm.Tab_TrialData.post();
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();
    // Messages from setup are dropped, so only messages from the rounds are printed and decide the
    // exit code.
    messages->clear();

    ui::Action& results = window->actions()->at(QStringLiteral("Action_ViewResults"));
    trial::NumericPages& pages = *trial::NumericPages::of(window.get());
    // The engineer's road: the trial's input pages, then Results.
    const auto showInputs = [&] {
        trial::ShowCurrentDataSet();
        settle();
        // If Results is not enabled, or the input pages are not showing, the process exits with 1
        // and prints the recorded messages.
        if (!results.enabled() || pages.screen() != QLatin1String("InputGroups")) {
            std::fprintf(stderr, "Results is not enabled on the input pages: %s\n",
                         qPrintable(messages->texts().join(QStringLiteral(" | "))));
            std::exit(1);
        }
    };

    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    std::vector<double> ours, run, runCpu, after, loadCalc, checks, build, buildCpu, anchor, ratio;
    PaintCount<trial::PageSurface> surfacePaints;
    PaintCount<QLabel> labelPaints;
    // Both filters see every event in the application, and each counts only paints of its own
    // widget type.
    app.installEventFilter(&surfacePaints);
    app.installEventFilter(&labelPaints);
    // This counts the anchor and Results passes whose paint counter stayed at 0. Each adds 1
    // through the bool.
    int unpainted = 0;
    QElapsedTimer timer;
    try {
        for (int i = 0; i < runs; ++i) {
            // Anchor: 2,000 plain labels of result values, 250 lines of 8,
            // in a window of the main window's size, built and painted.
            {
                // The anchor's timer covers creating the labels, showing the window and the event
                // loop that paints it.
                timer.start();
                QWidget host;
                host.setAttribute(Qt::WA_ShowWithoutActivating);
                host.resize(window->size());
                for (int e = 0; e < 2000; ++e) {
                    auto* label = new QLabel(FormatFloat(QStringLiteral("0.00"), 1000.0 / (e + 7)), &host);
                    // The labels form 8 columns 70 px apart from x = 340 and rows 23 px apart from
                    // y = 53: e = 9 is placed at (410, 76).
                    label->setGeometry(340 + 70 * (e % 8), 23 * (e / 8) + 53, 55, 17);
                }
                // The counter is reset just before show, so only this host's paints count.
                labelPaints.count = 0;
                host.show();
                settle();
                anchor.push_back(msSince(timer));
                unpainted += labelPaints.count == 0;
            }

            // The whole run through the action, and the event loop after it
            // (the first result page laid out and painted).
            showInputs();
            double cpu = cpuMs();
            timer.start();
            if (!results.execute()) {
                std::fprintf(stderr, "Results did not run\n");
                return 1;
            }
            run.push_back(msSince(timer));
            runCpu.push_back(cpuMs() - cpu);
            // A second timer measures only the event loop after execute. The first timer keeps
            // running, so ours is the run plus the loop.
            const QElapsedTimer loop = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            surfacePaints.count = 0;
            settle();
            after.push_back(msSince(loop));
            ours.push_back(msSince(timer));
            // Each round's ratio uses that round's anchor: 300 ms against 120 ms gives 2.5.
            ratio.push_back(ours.back() / anchor.back());
            unpainted += surfacePaints.count == 0;

            // Its steps one by one, from the input pages again.
            showInputs();
            timer.start();
            dm.LoadInputsIntoCalcLib();
            data::ZETCalcs();
            data::BoilerCalc();
            data::SteamPlantCalc();
            loadCalc.push_back(msSince(timer));
            timer.start();
            data::EvaluatePlantOpChecks();
            data::FillPlantOpReport();
            checks.push_back(msSince(timer));
            cpu = cpuMs();
            timer.start();
            trial::BuildNumericPage(QStringLiteral("Results"));
            build.push_back(msSince(timer));
            buildCpu.push_back(cpuMs() - cpu);
            // This settle is not timed; it lets the next round start with no pending events.
            settle();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The run failed: %s\n", e.what());
        return 1;
    }

    // What the run made, then what every page holds once each was looked at.
    const std::size_t made = std::size_t(pages.pageControl()->findChildren<QLabel*>().size());
    std::size_t labels = 0;
    for (int p = 0; p < pages.pageCount(); ++p)
        labels += std::size_t(pages.surface(p)->findChildren<QLabel*>().size());
    std::printf("result pages %d, labels %zu (%zu made by the run), checks %d, report rows %d, messages %zu, "
                "%d runs\n",
                pages.pageCount(), labels, made, dm.Tab_PlantOp.recordCount(),
                dm.Tab_QRPlantOpDetail.recordCount(), messages->messages.size(), runs);
    for (const QString& text : messages->texts())
        std::printf("  message: %s\n", qPrintable(text));
    if (unpainted > 0)
        std::printf("  %d rounds painted nothing: the figures below miss the paint\n", unpainted);
    print("ours: Results built and first page painted", ours);
    print("anchor: 2,000 plain labels built and painted", anchor);
    const Figures r = figures(ratio);
    std::printf("%-44s median %7.2f    (%.2f .. %.2f)\n", "ratio, ours / anchor (per round)", r.median, r.low,
                r.high);
    // The ratio of the medians can differ from the median of the per-round ratios printed above.
    std::printf("%-44s %7.2f\n", "ratio of the medians", figures(ours).median / figures(anchor).median);
    print("Action_ViewResultsExecute (whole run)", run);
    print("  load inputs and calculation", loadCalc);
    print("  checks and report table", checks);
    print("  pages: BuildNumericPage(\"Results\")", build);
    print("whole run, processor time of the thread", runCpu);
    print("pages, processor time of the thread", buildCpu);
    print("event loop after the run (layout, paint)", after);
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    // The window is destroyed before the data module is freed.
    window.reset();
    data::FreeDataModule();
    // The exit code is 1 when any message was recorded during the rounds.
    return messages->empty() ? 0 : 1;
}
