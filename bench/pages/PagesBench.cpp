/*
 * Times how long the main window takes to build and paint the input pages of a large synthetic
 * plant, and compares it with an anchor of plain line edits painted in the same page control. It
 * replaces the demo vessel's groups, variables and InputGroups layout with 8 groups of 250
 * variables and 8 tabs of 250 lines. It then opens the main window and the data module and adds
 * one trial. Each run times the anchor, then the program's build, paint, check and paint,
 * interleaved. It prints the median and range of wall time, plus processor time for the
 * build-and-paint part.
 */
#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"
#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/db/DbConfig.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace zet;

namespace {

constexpr int Tabs = 8;
constexpr int RowsPerTab = 250;
constexpr int Variables = 2000;
// Variables with an index below this are inputs; indices 30 to 249 are calculated.
constexpr int InputsPerGroup = 30; // 8 groups x 30 = 240 one-column inputs

QString groupName(int g)
{
    return QStringLiteral("Group %1").arg(g + 1);
}
// The group index counts from 0 and the variable index is zero-padded to three digits: varName(2,
// 42) is "G3V042".
QString varName(int g, int i)
{
    return QStringLiteral("G%1V%2").arg(g + 1).arg(i, 3, 10, QLatin1Char('0'));
}

// Opens a table of the folder and deletes every row, so the caller appends onto an empty table;
// returns the same table.
db::Table& opened(db::Table& t, const QString& dir, const QString& file)
{
    t.setDatabaseName(dir);
    t.setTableName(file);
    t.open();
    t.deleteWhere([](const db::Row&) { return true; });
    return t;
}

// Replaces the demo vessel's groups, variables and input layout.
void writePlant(const QString& dir)
{
    db::Table groups;
    opened(groups, dir, QStringLiteral("ZETConfigTab_VarGroup.db"));
    // One group per tab, each with a single "Value" column and a criterion that its first variable
    // be greater than 1.
    for (int g = 0; g < Tabs; ++g) {
        groups.append();
        groups.fieldByName(QStringLiteral("VarGroup")).setAsString(groupName(g));
        groups.fieldByName(QStringLiteral("NumColumns")).setAsInteger(1);
        groups.fieldByName(QStringLiteral("Column1")).setAsString(QStringLiteral("Value"));
        groups.fieldByName(QStringLiteral("CriterionVariable")).setAsString(varName(g, 0));
        groups.fieldByName(QStringLiteral("CriterionOperator")).setAsString(QStringLiteral(">"));
        groups.fieldByName(QStringLiteral("CriterionLimit")).setAsFloat(1);
        groups.post();
    }
    db::Table vars;
    opened(vars, dir, QStringLiteral("ZETConfigTab_Var.DB"));
    // 2000 / 8 = 250 variables per group, matching the 250 lines of each tab.
    const int perGroup = Variables / Tabs;
    for (int g = 0; g < Tabs; ++g)
        for (int i = 0; i < perGroup; ++i) {
            vars.append();
            vars.fieldByName(QStringLiteral("VarGroup")).setAsString(groupName(g));
            vars.fieldByName(QStringLiteral("VarName")).setAsString(varName(g, i));
            // Below 30, even indices are On-Line and odd ones Manual, e.g. i = 7 is Manual and i =
            // 30 is Calculated.
            vars.fieldByName(QStringLiteral("VarType"))
                .setAsString(i >= InputsPerGroup ? QStringLiteral("Calculated")
                             : i % 2             ? QStringLiteral("Manual")
                                                 : QStringLiteral("On-Line"));
            vars.fieldByName(QStringLiteral("CalcRefArray")).setAsString(QStringLiteral("B"));
            vars.fieldByName(QStringLiteral("CalcRefIndex1")).setAsInteger(i);
            vars.fieldByName(QStringLiteral("Unit")).setAsString(QStringLiteral("kW"));
            vars.fieldByName(QStringLiteral("Decimals")).setAsInteger(2);
            vars.fieldByName(QStringLiteral("AbsLimitMin")).setAsFloat(0);
            vars.fieldByName(QStringLiteral("AbsLimitMax")).setAsFloat(100);
            // Every fifth variable (indices 4, 9, 14, …) takes its group's second variable as its
            // relative minimum limit.
            if (i % 5 == 4)
                vars.fieldByName(QStringLiteral("RelLimitMinVar")).setAsString(varName(g, 1));
            vars.fieldByName(QStringLiteral("Slope1")).setAsFloat(1);
            vars.post();
        }
    db::Table layout;
    layout.setDatabaseName(dir);
    layout.setTableName(QStringLiteral("ZETConfigTab_Screen_System.DB"));
    layout.open();
    // Only the InputGroups rows are removed; rows of other screens stay, unlike the full clear
    // done by opened().
    layout.deleteWhere(
        [](const db::Row& row) { return row.asString(QStringLiteral("Screen")) == "InputGroups"; });
    for (int g = 0; g < Tabs; ++g)
        for (int r = 0; r < RowsPerTab; ++r) {
            layout.append();
            layout.fieldByName(QStringLiteral("Screen")).setAsString(QStringLiteral("InputGroups"));
            layout.fieldByName(QStringLiteral("Tab")).setAsString(QStringLiteral("Page %1").arg(g + 1));
            layout.fieldByName(QStringLiteral("VarGroup")).setAsString(groupName(g));
            layout.fieldByName(QStringLiteral("Label")).setAsString(QStringLiteral("Line %1").arg(r + 1));
            // Lines cycle through the 30 inputs. Since 250 = 8 × 30 + 10, inputs 0 to 9 appear
            // nine times on a tab and the rest eight times.
            layout.fieldByName(QStringLiteral("Variable")).setAsString(varName(g, r % InputsPerGroup));
            layout.post();
        }
    db::Table options;
    options.setDatabaseName(dir);
    options.setTableName(QStringLiteral("ZETConfigTab_Options.db"));
    options.open();
    // Options are edited in place instead of appended; shaft power points at the first variable of
    // the first group.
    options.edit();
    options.fieldByName(QStringLiteral("ShaftPowerVarGroup")).setAsString(groupName(0));
    options.fieldByName(QStringLiteral("ShaftPowerVariable")).setAsString(varName(0, 0));
    options.post();
}

// Reads DM_System, so it only works after CreateDataModule.
void addTrial()
{
    db::Table& t = data::DM_System->Tab_TrialData;
    t.append();
    t.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(QDateTime::currentDateTime());
    t.fieldByName(QStringLiteral("TrialDescription")).setAsString(QStringLiteral("Bench"));
    // Every logical field is set to true. Every number field except TrialPower gets 10 + index mod
    // 50, so field 57 gets 17. TrialPower keeps whatever append gave it.
    for (int i = 0; i < t.fieldCount(); ++i) {
        db::Field& f = t.field(i);
        if (f.dataType() == db::FieldType::Logical)
            f.setAsBoolean(true);
        else if (f.dataType() == db::FieldType::Number && f.fieldName() != QLatin1String("TrialPower"))
            f.setAsFloat(10 + i % 50);
    }
    t.post();
}

using bench::Figures;
constexpr auto figures = bench::FiguresOf;

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // A given count is raised to at least 5, so "3" gives 5; without an argument there are 7 runs.
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    ScopedMessageRecorder messages; // no boxes; reported below

    const bench::DemoBenchFolder folder;
    const demovessel::DemoLayout& layout = folder.layout();
    // The plant is written before the window and the data module are created, so both read the
    // replaced tables.
    writePlant(layout.dataDir());

    auto window = std::make_unique<mainwindow::TFrm_Main>(folder.path());
    window->resize(1200, 800);
    // Created after the window and before addTrial, which needs DM_System.
    data::CreateDataModule();
    addTrial();
    window->show();
    // Drops the start-up messages, so the count printed after the runs covers only the runs.
    messages->clear();

    // The anchor's widgets stand where the pages stand: in the main window's
    // page control, as a page of their own (shown without the pages' handlers).
    QTabWidget* control = window->views()->left()->numericPages();
    QWidget* frame = window->views()->left()->numericPanel();
    const auto paintNow = [&] {
        // What the event loop does before the window shows the new state:
        // pending layout and show events, then a paint of the whole window.
        QCoreApplication::sendPostedEvents();
        window->repaint();
    };

    std::vector<double> shown, build, check, total, anchor;
    std::vector<double> shownCpu, anchorCpu; // processor time of the same runs
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        // Anchor: 2,000 plain line edits made on a page of the shown page
        // control, painted, then deleted.
        QCoreApplication::processEvents();
        frame->show();
        double cpu = bench::CpuMs();
        timer.start();
        {
            const QSignalBlocker quiet(control); // no page handlers for the anchor's page
            auto* host = new QWidget;
            for (int i = 0; i < 2000; ++i) {
                auto* e = new QLineEdit(host);
                // 250 rows 32 px apart from y = 58, with eight edits stacked on each row: edit 251
                // sits in row 1 at y = 90.
                e->setGeometry(370, 32 * (i % 250) + 58, 55, 21);
            }
            control->addTab(host, QStringLiteral("Anchor"));
            control->setCurrentWidget(host);
            paintNow();
            // removeTab does not delete the page, so the host is deleted here, and its 2000 edits
            // go with it as their parent.
            control->removeTab(control->indexOf(host));
            delete host;
        }
        anchor.push_back(double(timer.nsecsElapsed()) / 1e6);
        anchorCpu.push_back(bench::CpuMs() - cpu);

        // Ours: the build, its first tab painted, then the check as the
        // program runs it after every build of the input pages.
        QCoreApplication::processEvents();
        cpu = bench::CpuMs();
        timer.start();
        // build holds the build alone; shown, read from the same running timer, adds the first
        // paint.
        trial::BuildNumericPage(QStringLiteral("InputGroups"));
        build.push_back(double(timer.nsecsElapsed()) / 1e6);
        paintNow();
        shown.push_back(double(timer.nsecsElapsed()) / 1e6);
        shownCpu.push_back(bench::CpuMs() - cpu);
        // The check has its own timer, while total keeps running from the build through the check
        // and its paint.
        QElapsedTimer checkTimer;
        checkTimer.start();
        trial::ValidateInputPage(true);
        paintNow();
        check.push_back(double(checkTimer.nsecsElapsed()) / 1e6);
        total.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Counts come from the last run's build: its pages, the value edits on its first page, and the
    // messages recorded during all runs.
    auto* pages = trial::NumericPages::of(window.get());
    std::printf("pages %d, lines of the first page %d, messages %zu\n", pages->pageCount(),
                int(pages->surface(0)->findChildren<trial::PageValueEdit*>().size()),
                messages->messages.size());
    const Figures s = figures(shown), b = figures(build), c = figures(check), t = figures(total),
                  a = figures(anchor);
    std::printf("%d runs each, interleaved\n", runs);
    std::printf("ours: input pages built, first tab painted: median %.1f ms (%.1f .. %.1f)\n", s.median,
                s.low, s.high);
    std::printf("  of which BuildNumericPage(\"InputGroups\"): median %.1f ms (%.1f .. %.1f)\n", b.median,
                b.low, b.high);
    std::printf("anchor: 2,000 plain line edits built and painted: median %.1f ms (%.1f .. %.1f)\n", a.median,
                a.low, a.high);
    // Ratio of medians; above 1 means the input pages take longer than the anchor's plain edits.
    std::printf("ratio ours / anchor (medians): %.2f\n", s.median / a.median);
    const Figures sc = figures(shownCpu), ac = figures(anchorCpu);
    std::printf("processor time: ours median %.1f ms (%.1f .. %.1f), anchor %.1f ms (%.1f .. %.1f), ratio %.2f\n",
                sc.median, sc.low, sc.high, ac.median, ac.low, ac.high, sc.median / ac.median);
    std::printf("then ValidateInputPage(true) and paint: median %.1f ms (%.1f .. %.1f)\n", c.median, c.low,
                c.high);
    std::printf("build, paint, check and paint: median %.1f ms (%.1f .. %.1f), ratio to the anchor %.2f\n",
                t.median, t.low, t.high, t.median / a.median);
    // The window is destroyed before the data module is freed.
    window.reset();
    data::FreeDataModule();
    return 0;
}
