/*
 * Checks the XY plot page of the main window against the demo vessel's plots. Before each test the
 * fixture resets the main action hooks, installs the XY plot hooks, opens the window, clears the
 * message recorder, calculates the demo trial and shows the result pages. Each test then builds
 * the plot bar through the hooks and reads the outcome through the plot list, the chart, the title
 * label and the deviation panel. The recorder collects every message the page raises, so tests
 * expect it to be empty or to hold exactly one text.
 */
#include "XYPlotFixture.h"

#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/XYPlotHooks.h"
#include "zet/xyplot/XYPlot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolBox>
#include <QWindow>

using namespace zet;
using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::xyplot;

namespace {

// The main window on the demo vessel, with a calculated trial.
class XYPlotPageTest : public zet::test::XYPlotFixture {
protected:
    XYPlotPageTest()
    {
        // Hooks are emptied before the XY plot hooks go in, so none left by an earlier test stay
        // active.
        mainActionHooks() = {};
        InstallXYPlotHooks();
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        // Messages raised while the window opens are dropped; those from calculating the trial
        // onward are kept.
        rec->clear();
        calculateDemoTrial();
        window->views()->showResultPages();
        window->resize(1200, 900);
        window->show();
        // Clicks and key presses need an exposed window; a failure here marks the test but
        // construction carries on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~XYPlotPageTest() override
    {
        // The window goes first, while the hooks it was built with are still in place.
        window.reset();
        mainActionHooks() = {};
    }

    XYPlotPage& page() { return *MainXYPlotPage(); }
    QListWidget& list() { return *page().plotList(); }
    QCustomPlot& chart() { return *page().chart(); }
    QString title() { return window->findChild<QLabel*>("Lbl_XYPlot")->text(); }
    QStringList items()
    {
        QStringList out;
        for (int i = 0; i < list().count(); ++i)
            out << list().item(i)->text();
        return out;
    }
    // Scrolls first so the item's rectangle lies inside the viewport; the click is sent straight
    // to the viewport widget.
    void click(int item)
    {
        list().scrollToItem(list().item(item));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualItemRect(list().item(item)).center());
    }
    // A click on an item as the window system delivers it: to the main
    // window at the item's place.
    void clickInWindow(int item)
    {
        list().scrollToItem(list().item(item));
        // The point is mapped from viewport to window coordinates because the event goes to the
        // window handle, not to the list.
        const QPoint at =
            list().viewport()->mapTo(window.get(), list().visualItemRect(list().item(item)).center());
        window->activateWindow();
        // An ASSERT in a void helper only returns from the helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }
    // Comparing label geometries across builds shows labels that move or pile up when the bar is
    // rebuilt.
    QList<QRect> deviationPlaces()
    {
        QList<QRect> out;
        for (QLabel* l : window->views()->left()->xyDeviationPanel()->findChildren<QLabel*>())
            out << l->geometry();
        return out;
    }
    QStringList deviationTexts()
    {
        QStringList out;
        for (QLabel* l : window->views()->left()->xyDeviationPanel()->findChildren<QLabel*>())
            out << l->text();
        return out;
    }

    zet::ScopedMessageRecorder rec;
    std::unique_ptr<TFrm_Main> window;
};

TEST_F(XYPlotPageTest, BarListsThePlotsAndDrawsTheFirst)
{
    mainActionHooks().buildXYPlotBar();
    QToolBox* bar = window->views()->left()->xyPlotBar();
    ASSERT_EQ(bar->count(), 1);
    EXPECT_EQ(bar->itemText(0), "Reference Plots");
    EXPECT_EQ(items(),
              QStringList({"Propeller Law", "Speed - Power", "Fuel Consumption", "Boiler Efficiency"}));
    EXPECT_EQ(list().currentRow(), 0);
    EXPECT_EQ(title(), "Propeller Law");
    EXPECT_EQ(window->findChild<QCustomPlot*>("Chart_XYPlot"), &chart());
    // The chart keeps XYSeriesCount graphs; a plot fills or empties them rather than adding new
    // ones.
    ASSERT_EQ(chart().graphCount(), XYSeriesCount);
    EXPECT_GT(chart().graph(0)->dataCount(), 10); // the propeller law
    // Each axis title fits along its axis, whole or elided with an ellipsis.
    for (QCPAxis* axis : {chart().xAxis, chart().yAxis}) {
        // A vertical axis's title runs along the chart's height, a horizontal one along its width.
        const int along = axis->orientation() == Qt::Vertical ? chart().height() : chart().width();
        EXPECT_FALSE(axis->label().isEmpty());
        EXPECT_LE(QFontMetrics(axis->labelFont()).horizontalAdvance(axis->label()), along)
            << axis->label().toStdString();
    }
    EXPECT_EQ(chart().graph(1)->dataCount(), 0); // no second curve
    EXPECT_EQ(chart().graph(3)->dataCount(), 1); // the shaft's point
    EXPECT_EQ(chart().graph(4)->dataCount(), 0);
    // The shaft's single point, at 84 and 22000, comes from the calculated demo trial.
    EXPECT_NEAR(chart().graph(3)->data()->constBegin()->key, 84, 1e-6);
    EXPECT_NEAR(chart().graph(3)->data()->constBegin()->value, 22000, 1e-6);
    for (int n = 0; n < XYSeriesCount; ++n)
        EXPECT_FALSE(chart().legend->hasItemWithPlottable(chart().graph(n)));
    EXPECT_TRUE(deviationTexts().contains("Power above propeller law"));
    EXPECT_TRUE(deviationTexts().contains("%"));
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
}

TEST_F(XYPlotPageTest, ClickDrawsThatPlotAndRunsNeverGrowTheChart)
{
    // The deviation lines sit at the top of their own panel, below its
    // title, wherever the panel is and however often the bar is built.
    mainActionHooks().buildXYPlotBar();
    const QList<QRect> first = deviationPlaces();
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(first[0].top(), 0);                 // the panel's title
    EXPECT_GT(first[1].top(), first[0].bottom()); // the first line's heading, below the title
    // Each rebuild follows processed pending events and must leave every label where the first
    // build put it.
    for (int run = 1; run < 3; ++run) {
        QApplication::processEvents();
        mainActionHooks().buildXYPlotBar();
        EXPECT_EQ(deviationPlaces(), first) << run;
    }
    // After three builds the chart still holds exactly XYSeriesCount plottables, so building adds
    // no graphs.
    EXPECT_EQ(chart().plottableCount(), XYSeriesCount);
    EXPECT_EQ(list().count(), 4);

    click(2);
    EXPECT_EQ(list().currentRow(), 2);
    EXPECT_EQ(title(), "Fuel Consumption");
    EXPECT_EQ(chart().xAxis->range().lower, 8000);
    EXPECT_EQ(chart().plottableCount(), XYSeriesCount);

    // drawXYPlot takes the list row; row 3, Boiler Efficiency, puts one point per boiler in graphs
    // 3 and 4.
    mainActionHooks().drawXYPlot(3);
    EXPECT_EQ(title(), "Boiler Efficiency");
    EXPECT_EQ(chart().graph(3)->dataCount(), 1); // two boilers
    EXPECT_EQ(chart().graph(4)->dataCount(), 1);
    EXPECT_EQ(chart().graph(5)->dataCount(), 0);
}

TEST_F(XYPlotPageTest, MissingVariableLeavesNoSeriesNorFiguresOfThePreviousPlot)
{
    mainActionHooks().buildXYPlotBar();
    ASSERT_TRUE(deviationTexts().contains("Power above propeller law"));
    // The stored Speed - Power plot is changed to name a Y variable that does not exist.
    setPlot("Speed - Power", {{"Title", "Broken"}, {"YVarName", "Nope"}});
    clickInWindow(1);
    EXPECT_EQ(rec->texts(), QStringList{"Wrong or missing variable name for y-axis : Nope"});
    EXPECT_EQ(title(), "Broken");
    // The X axis is set before the Y variable fails, so it keeps the upper end 22, while every
    // graph and deviation label from the Propeller Law is emptied.
    EXPECT_EQ(chart().xAxis->range().upper, 22); // the new X axis stays
    for (int n = 0; n < XYSeriesCount; ++n)
        EXPECT_EQ(chart().graph(n)->dataCount(), 0) << n;
    EXPECT_TRUE(deviationTexts().isEmpty()) << deviationTexts().join('|').toStdString();
}

// A plot reached with the keys is drawn, as a clicked one is.
TEST_F(XYPlotPageTest, ArrowKeysDrawThePlotTheyReach)
{
    mainActionHooks().buildXYPlotBar();
    clickInWindow(0);
    ASSERT_EQ(QApplication::focusWidget(), &list());
    // Each step gives a key, the row and title it must reach, and the X axis upper end; -1 skips
    // the axis check.
    const struct {
        Qt::Key key;
        int row;
        const char* title;
        double xUpper;
    } steps[] = {{Qt::Key_Down, 1, "Speed - Power", 22},
                 {Qt::Key_Down, 2, "Fuel Consumption", 26000},
                 {Qt::Key_Up, 1, "Speed - Power", 22},
                 {Qt::Key_End, 3, "Boiler Efficiency", -1}};
    for (const auto& step : steps) {
        // Keys go to the window handle and reach the list only through focus, which the assertion
        // above ensured.
        QTest::keyClick(window->windowHandle(), step.key);
        EXPECT_EQ(list().currentRow(), step.row);
        EXPECT_EQ(title(), step.title);
        if (step.xUpper >= 0) {
            EXPECT_EQ(chart().xAxis->range().upper, step.xUpper) << step.title;
        }
    }
    EXPECT_EQ(chart().graph(4)->dataCount(), 1); // the second boiler's point
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
}

TEST_F(XYPlotPageTest, NoPlotsNoItemNoDrawing)
{
    // Deletes every plot row before the bar is built.
    plots().deleteWhere([](const db::Row&) { return true; });
    mainActionHooks().buildXYPlotBar();
    EXPECT_EQ(list().count(), 0);
    // With an empty list the current row is -1; drawing row 0 must then draw nothing and raise no
    // message.
    EXPECT_EQ(list().currentRow(), -1);
    mainActionHooks().drawXYPlot(0);
    EXPECT_TRUE(rec->empty());
}

} // namespace
