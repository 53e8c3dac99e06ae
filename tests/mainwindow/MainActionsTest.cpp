/*
 * Tests the main window's actions through mainActionHooks, a set of std::function hooks that each
 * test replaces with lambdas that count calls or record globals at the moment they run. The tests
 * cover how an action's Enabled, Checked and Visible flags reach its menu item and tool button,
 * what runs when the window closes, and how print actions set and restore the wait cursor and the
 * report globals whether their work succeeds or throws. They also cover how the disk menu items
 * choose a tab and what closing a data set resets. menuItem finds menu entries by caption because
 * some entries carry a caption of their own.
 */
#include "ActionsFixture.h"

#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainMenus.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/ui/Action.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zet;
using mainwindow::mainActionHooks;
using mainwindow::TFrm_Main;

namespace {

class MainActionsTest : public test::ActionsFixture {
protected:
    // Returns the first action in the named menu whose text equals caption, ampersand included, or
    // nullptr when none matches; callers assert the result before using it.
    static QAction* menuItem(const TFrm_Main& window, const char* menu, const char* caption)
    {
        for (QAction* item : window.menu(menu)->actions()) {
            if (item->text() == QString::fromLatin1(caption))
                return item;
        }
        return nullptr;
    }
};

// SaveData is hidden in a new window yet still runs when the window closes; a row is posted only
// when the action is enabled and a trial table is open.
TEST_F(MainActionsTest, HiddenButEnabledSaveRunsOnCloseAndPostsTheRow)
{
    struct Case {
        bool enabled;
        bool tableOpen;
        int posts;
    };
    // Cases are enabled, table open, and expected posts; only the case with both true posts once.
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        int posts = 0;
        // The hooks capture c and posts by reference and are called within this iteration, by
        // window->close().
        mainActionHooks().trialTableOpen = [&] { return c.tableOpen; };
        mainActionHooks().postTrialRow = [&] { ++posts; };
        auto window = makeWindow();
        ui::Action* save = window->action("Action_SaveData");
        save->setEnabled(c.enabled);
        // Hidden at the start, so a post proves that close runs the action whatever its Visible
        // flag is.
        ASSERT_FALSE(save->visible());
        window->close();
        EXPECT_EQ(posts, c.posts) << c.enabled << c.tableOpen;
    }
}

// A disabled action must do nothing through execute, the menu item or the tool button; once
// enabled, each route runs the hook exactly once.
TEST_F(MainActionsTest, DisabledActionDoesNothingFromCodeMenuOrToolBar)
{
    int runs = 0;
    mainActionHooks().viewHeatBalance = [&] { ++runs; };
    auto window = makeWindow();
    ui::Action* heatBalance = window->action("Action_ViewHeatBalance");
    // The menu item shows a caption of its own; the tool button is the action's.
    QAction* item = menuItem(*window, "Mnu_View", "&Heat Balance Diagram");
    ASSERT_TRUE(item);
    // The tool bar holds the action's own QAction, while the menu item is a separate QAction that
    // follows it.
    ASSERT_TRUE(window->toolBar()->actions().contains(heatBalance->qaction()));

    ASSERT_FALSE(heatBalance->enabled());
    // execute returns false when the action is disabled, so a caller can tell it did not run.
    EXPECT_FALSE(heatBalance->execute());
    item->trigger();
    heatBalance->qaction()->trigger();
    EXPECT_EQ(runs, 0);
    // The menu item mirrors the disabled flag.
    EXPECT_FALSE(item->isEnabled());

    // Enabled and checked: each way runs it once and the check mark stays.
    heatBalance->setEnabled(true);
    heatBalance->setChecked(true);
    item->trigger();
    heatBalance->qaction()->trigger();
    // One trigger of the menu item plus one of the tool button's QAction gives two runs.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(heatBalance->checked());
    EXPECT_TRUE(item->isChecked());

    // Hidden stays hidden in the menu but keeps its Enabled flag.
    heatBalance->setVisible(false);
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(heatBalance->enabled());
    // A hidden action still runs through execute because only Enabled gates it, so runs goes from
    // 2 to 3.
    EXPECT_TRUE(heatBalance->execute());
    EXPECT_EQ(runs, 3);
}

// Load DataSet asks trialTableOpen first: without a table it shows the message and skips the
// loadData hook; with one it calls the hook and shows nothing.
TEST_F(MainActionsTest, LoadWithoutATrialTableOnlySaysSo)
{
    int dialogs = 0;
    mainActionHooks().loadData = [&] { ++dialogs; };
    auto window = makeWindow();
    QAction* item = menuItem(*window, "Mnu_File", "&Load DataSet ...");
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(messages->texts(), QStringList{"There is no trial data for this vessel in the database"});

    // Cleared so the second trigger can be shown to add no message.
    messages->messages.clear();
    mainActionHooks().trialTableOpen = [] { return true; };
    item->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages->empty());
}

// The empty-form menu item prints through the numeric report hook even though
// Action_PrintInputData is disabled, and it sets PrintingInputForm and the report kind only while
// the print runs.
TEST_F(MainActionsTest, EmptyInputFormPrintsWhileThePrintActionIsDisabled)
{
    std::vector<std::pair<bool, QString>> printed; // PrintingInputForm, kind
    mainActionHooks().printNumericReport = [&] {
        // Records the globals as the hook sees them, since they are reset by the time the trigger
        // returns.
        printed.emplace_back(mainwindow::PrintingInputForm, mainwindow::NumericReportKind);
    };
    auto window = makeWindow();
    ui::Action* printInput = window->action("Action_PrintInputData");
    ASSERT_FALSE(printInput->enabled());
    EXPECT_FALSE(printInput->execute());
    EXPECT_TRUE(printed.empty());

    window->action("Mnu_PrintEmptyInputForm")->qaction()->trigger();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].first);
    EXPECT_EQ(printed[0].second, QStringLiteral("InputGroups"));
    // Printing must not enable the print action it goes around, and the form flag must be false
    // again.
    EXPECT_FALSE(printInput->enabled());
    EXPECT_FALSE(mainwindow::PrintingInputForm);

    // A failing print-out leaves the flags as they were too.
    mainActionHooks().printNumericReport = [] { throw std::runtime_error("no printer"); };
    // Called directly on the menus object so the exception reaches EXPECT_THROW; the flags must
    // still be restored.
    EXPECT_THROW(window->menus()->Mnu_PrintEmptyInputFormClick(), std::runtime_error);
    EXPECT_FALSE(printInput->enabled());
    EXPECT_FALSE(mainwindow::PrintingInputForm);
}

// For every print action, whether its hook succeeds or throws, the wait cursor is set while the
// hook runs and removed afterwards; the two numeric reports must also set NumericReportKind.
TEST_F(MainActionsTest, PrintActionsKeepTheHourglassOnlyWhileTheyWork)
{
    struct Case {
        const char* action;
        // Pointer to the MainActionHooks member this action calls, so one loop can install the
        // probe in any hook.
        std::function<void()> mainwindow::MainActionHooks::*hook;
        const char* kind;
    };
    const Case cases[] = {
        {"Action_PrintInputData", &mainwindow::MainActionHooks::printNumericReport, "InputGroups"},
        {"Action_PrintNumericResults", &mainwindow::MainActionHooks::printNumericReport, "Results"},
        {"Action_PrintXYPlot", &mainwindow::MainActionHooks::printXYPlot, nullptr},
        {"Action_PrintPlantOp", &mainwindow::MainActionHooks::printPlantOperation, nullptr},
        {"Action_PrintHeatBalance", &mainwindow::MainActionHooks::printHeatBalance, nullptr},
        {"Action_PrintTrend", &mainwindow::MainActionHooks::printTrend, nullptr},
    };
    auto window = makeWindow();
    for (const auto& c : cases) {
        for (const bool fails : {false, true}) {
            // Clears every hook so a probe from an earlier case is never called.
            mainActionHooks() = {};
            bool busy = false;
            mainActionHooks().*c.hook = [&] {
                // busy becomes true only if an override cursor exists and has the wait shape while
                // the hook runs.
                busy = QGuiApplication::overrideCursor() &&
                       QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
                if (fails)
                    throw std::runtime_error("report failed");
            };
            // Cleared so that a matching value afterwards proves this action set it.
            mainwindow::NumericReportKind.clear();
            ui::Action* action = window->action(c.action);
            // Enabled first, because execute on a disabled action skips the hook.
            action->setEnabled(true);
            if (fails)
                EXPECT_THROW(action->execute(), std::runtime_error) << c.action;
            else
                EXPECT_TRUE(action->execute()) << c.action;
            EXPECT_TRUE(busy) << c.action;
            // No override cursor remains, on the throwing path as well.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.action;
            if (c.kind) {
                EXPECT_EQ(mainwindow::NumericReportKind, QString::fromLatin1(c.kind)) << c.action;
            }
        }
    }
}

// Both disk menu items run the configDisk hook with TransferToOfficeFlag set for the dialog: true
// from the transfer item, false from the update item.
TEST_F(MainActionsTest, DiskMenuItemsChooseTheDialogsFirstTab)
{
    std::vector<bool> opened;
    mainActionHooks().configDisk = [&] { opened.push_back(mainwindow::TransferToOfficeFlag); };
    auto window = makeWindow();
    window->action("Mnu_TransferToOffice")->qaction()->trigger();
    // The update item is found as a plain QAction child by object name, not through
    // window->action.
    window->findChild<QAction*>("Mnu_UpdateConfig")->trigger();
    EXPECT_EQ(opened, (std::vector<bool>{true, false}));

    // The update item follows the disk action's flags.
    window->action("Action_ConfigDisk")->setVisible(false);
    EXPECT_FALSE(window->findChild<QAction*>("Mnu_UpdateConfig")->isVisible());

    // Running short of memory in the dialog is reported like any other error.
    ScopedMessageRecorder boxes;
    mainActionHooks().configDisk = [] { throw std::bad_alloc(); };
    // Triggered through the QAction, the bad_alloc does not escape; exactly one Error box is
    // recorded instead.
    window->action("Action_ConfigDisk")->qaction()->trigger();
    ASSERT_EQ(boxes->messages.size(), 1u);
    EXPECT_EQ(boxes->messages[0].kind, MessageKind::Error);
}

// The stop item is hidden in a new window, shown and enabled by ApplyTrialStartedFlags, and hidden
// again by ApplyTrialEndedFlags.
TEST_F(MainActionsTest, StopTrialItemAppearsWhenATrialStarts)
{
    auto window = makeWindow();
    QAction* item = menuItem(*window, "Mnu_File", "S&top Performance Trial");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    mainwindow::ApplyTrialStartedFlags(*window->actions());
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    mainwindow::ApplyTrialEndedFlags(*window->actions());
    EXPECT_FALSE(item->isVisible());
}

// Puts the window in the diagram view with results computed and status text set, closes the data
// set, and checks that everything returns to the start screen except the SaveData flag.
TEST_F(MainActionsTest, CloseDatasetFromTheDiagramGoesBackToTheStartScreen)
{
    int workTablesClosed = 0;
    mainActionHooks().closeReportWorkTables = [&] { ++workTablesClosed; };
    auto window = makeWindow();
    // Shown so that child panels can report isVisible as true; Qt reports the children of a hidden
    // window as not visible.
    window->show();
    mainwindow::ApplyDiagramFlags(*window->actions());
    // The QPointer becomes null when the frame is deleted, which shows that closing the data set
    // destroyed the frame given to showDiagram.
    QPointer<QWidget> frame = new QWidget;
    window->views()->showDiagram(frame);
    // Panels 0 to 2 are filled so that clearing them can be seen below.
    for (int i = 0; i < 3; ++i)
        window->statusBar1()->setPanelText(i, QStringLiteral("text"));
    mainwindow::ResultsComputed = true;
    window->action("Action_SaveData")->setEnabled(true);

    window->action("Action_CloseDataset")->execute();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(window->findChild<QWidget*>("Panel_Left")->isVisible());
    EXPECT_TRUE(window->findChild<QWidget*>("Lbl_Heading")->isVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->statusBar1()->panelText(i), QString());
    EXPECT_EQ(workTablesClosed, 1);
    EXPECT_FALSE(mainwindow::ResultsComputed);
    EXPECT_FALSE(window->action("Action_ViewHeatBalanceKeyValues")->visible());
    // Back to image 8, the value the start screen uses.
    EXPECT_EQ(window->action("Action_ViewResults")->imageIndex(), 8);
    // The trial row stays savable.
    EXPECT_TRUE(window->action("Action_SaveData")->enabled());
}

} // namespace
