/*
 * Checks the Enabled, Checked, Visible and image-index flags that each view-state function leaves
 * on the main window's actions. Each case gives a state name, a lambda that enters the state on
 * MainActions, and the flags expected afterwards. flagOf reads any flag as an int so booleans and
 * image indexes compare in one column. An untouched window is checked against the start-screen
 * list first, then each case runs on a new window that busyWindow has pushed through other states.
 */
#include "ActionsFixture.h"

#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/ui/Action.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace zet;
using mainwindow::MainActions;

namespace {

// Which flag of an action a Flag entry reads.
enum class F { Enabled, Checked, Visible, Image };

// One expectation: the named action's flag must equal value.
struct Flag {
    const char* action;
    F flag;
    int value; // 0 or 1; the index for Image
};

// A named state, how to enter it, and the flags it must leave; flags not listed are not checked
// for that state.
struct StateCase {
    const char* name;
    std::function<void(MainActions&)> enter;
    std::vector<Flag> flags;
};

// Booleans become 0 or 1 to match the value column; -1 is reached only if f holds a value outside
// the four enumerators.
int flagOf(const ui::Action& a, F f)
{
    switch (f) {
    case F::Enabled:
        return a.enabled();
    case F::Checked:
        return a.checked();
    case F::Visible:
        return a.visible();
    case F::Image:
        return a.imageIndex();
    }
    return -1;
}

// Start-screen flags, also those of a new window.
const std::vector<Flag> startScreen = {
    {"Action_ViewInputForm", F::Enabled, 0},    {"Action_ViewInputForm", F::Checked, 0},
    {"Action_ViewResults", F::Enabled, 0},      {"Action_ViewResults", F::Checked, 0},
    {"Action_ViewResults", F::Image, 8},        {"Action_ViewHeatBalance", F::Enabled, 0},
    {"Action_ViewHeatBalance", F::Checked, 0},  {"Action_ViewHeatBalanceKeyValues", F::Visible, 0},
    {"Action_PrintTrend", F::Visible, 0},       {"Action_ViewTrend", F::Checked, 0},
    {"Action_PrintInputData", F::Enabled, 0},   {"Action_PrintNumericResults", F::Enabled, 0},
    {"Action_PrintHeatBalance", F::Enabled, 0}, {"Action_SaveData", F::Enabled, 0},
    {"Action_SaveData", F::Visible, 0},         {"Action_CloseDataset", F::Visible, 0},
    {"Action_ViewArrays", F::Visible, 0},       {"Action_PrintXYPlot", F::Enabled, 1},
    {"Action_PrintPlantOp", F::Enabled, 1},
};

// Every state is entered from a window that went through results, diagram
// and trend first, so that each flag that a state sets is tested against a
// value that differs somewhere.
void busyWindow(MainActions& a)
{
    // Results, then diagram, then trend with both arguments true, so the window has passed through
    // all three before a state is entered.
    mainwindow::ApplyResultsFlags(a);
    mainwindow::ApplyDiagramFlags(a);
    mainwindow::ApplyTrendFlags(a, true, true);
}

// Empty subclass giving this suite the ActionsFixture setup.
class ViewStateFlags : public test::ActionsFixture {};

// For each state a new window is made busy, the state is entered, and only the state's listed
// flags are compared.
TEST_F(ViewStateFlags, EachViewLeavesTheFlagsOfItsState)
{
    const StateCase cases[] = {
        {"start screen after close", [](MainActions& a) { a.at("Action_CloseDataset").execute(); },
         startScreen},
        {"stored data set, valid",
         [](MainActions& a) { mainwindow::ApplyStoredDataSetFlags(a, true); },
         {{"Action_ViewInputForm", F::Enabled, 0},
          {"Action_ViewInputForm", F::Checked, 1},
          {"Action_ViewResults", F::Enabled, 1},
          {"Action_ViewResults", F::Image, 7},
          {"Action_ViewHeatBalance", F::Enabled, 0},
          {"Action_ViewHeatBalance", F::Checked, 0},
          {"Action_ViewHeatBalanceKeyValues", F::Visible, 0},
          {"Action_ViewTrend", F::Checked, 0},
          {"Action_PrintTrend", F::Visible, 0},
          {"Action_PrintInputData", F::Enabled, 1},
          {"Action_PrintNumericResults", F::Enabled, 0},
          {"Action_PrintHeatBalance", F::Enabled, 0},
          {"Action_SaveData", F::Enabled, 1},
          {"Action_SaveData", F::Visible, 0}}},
        {"stored data set, invalid",
         [](MainActions& a) { mainwindow::ApplyStoredDataSetFlags(a, false); },
         {{"Action_ViewResults", F::Enabled, 0}, {"Action_ViewResults", F::Image, 8}}},
        {"new data set: the input pages, whatever was shown before",
         [](MainActions& a) {
             // LoadData is disabled first so that its expected value of 1 proves
             // ApplyNewDataSetFlags enables it.
             a.at("Action_LoadData").setEnabled(false);
             mainwindow::ApplyNewDataSetFlags(a, true);
         },
         {{"Action_ViewResults", F::Enabled, 1},
          {"Action_ViewResults", F::Image, 7},
          {"Action_PrintInputData", F::Enabled, 1},
          {"Action_PrintNumericResults", F::Enabled, 0},
          {"Action_PrintHeatBalance", F::Enabled, 0},
          {"Action_LoadData", F::Enabled, 1},
          {"Action_SaveData", F::Enabled, 1},
          {"Action_ViewTrend", F::Checked, 0},
          {"Action_PrintTrend", F::Visible, 0},
          {"Action_ViewHeatBalance", F::Enabled, 0},
          {"Action_ViewHeatBalanceKeyValues", F::Visible, 0},
          {"Action_ViewInputForm", F::Enabled, 0},
          {"Action_ViewInputForm", F::Checked, 1}}},
        {"results",
         [](MainActions& a) { mainwindow::ApplyResultsFlags(a); },
         {{"Action_ViewInputForm", F::Enabled, 1},
          {"Action_ViewInputForm", F::Checked, 0},
          {"Action_ViewResults", F::Enabled, 0},
          {"Action_ViewResults", F::Checked, 1},
          {"Action_ViewResults", F::Image, 8},
          {"Action_ViewHeatBalance", F::Enabled, 1},
          {"Action_ViewHeatBalance", F::Checked, 0},
          {"Action_ViewHeatBalanceKeyValues", F::Visible, 0},
          {"Action_ViewTrend", F::Checked, 0},
          {"Action_PrintTrend", F::Visible, 0},
          {"Action_PrintInputData", F::Enabled, 1},
          {"Action_PrintNumericResults", F::Enabled, 1},
          {"Action_PrintHeatBalance", F::Enabled, 1}}},
        {"diagram",
         [](MainActions& a) {
             // Results, then diagram: the expected enabled ViewInputForm and ViewResults image 7
             // are the flags left after both calls.
             mainwindow::ApplyResultsFlags(a);
             mainwindow::ApplyDiagramFlags(a);
         },
         {{"Action_ViewHeatBalance", F::Enabled, 0},
          {"Action_ViewHeatBalance", F::Checked, 1},
          {"Action_ViewHeatBalanceKeyValues", F::Visible, 1},
          {"Action_ViewInputForm", F::Enabled, 1},
          {"Action_ViewInputForm", F::Checked, 0},
          {"Action_ViewResults", F::Enabled, 1},
          {"Action_ViewResults", F::Checked, 0},
          {"Action_ViewResults", F::Image, 7},
          {"Action_ViewTrend", F::Checked, 0},
          {"Action_PrintTrend", F::Visible, 0},
          {"Action_PrintHeatBalance", F::Enabled, 1}}},
        {"trend after a calculation",
         [](MainActions& a) {
             // Trend entered from the diagram with true and false: ViewResults ends enabled with
             // image 7, and the heat balance view ends enabled and unchecked, where the diagram
             // had it checked.
             mainwindow::ApplyDiagramFlags(a);
             mainwindow::ApplyTrendFlags(a, true, false);
         },
         {{"Action_ViewTrend", F::Checked, 1},
          {"Action_PrintTrend", F::Visible, 1},
          {"Action_ViewResults", F::Enabled, 1},
          {"Action_ViewResults", F::Checked, 0},
          {"Action_ViewResults", F::Image, 7},
          {"Action_ViewHeatBalance", F::Enabled, 1},
          {"Action_ViewHeatBalance", F::Checked, 0},
          {"Action_ViewHeatBalanceKeyValues", F::Visible, 0}}},
        {"trend of a loaded data set",
         [](MainActions& a) {
             // Closed and marked invalid first, so ViewResults and the heat balance view are
             // disabled before the trend call and must stay that way.
             a.at("Action_CloseDataset").execute();
             mainwindow::ApplyStoredDataSetFlags(a, false);
             mainwindow::ApplyTrendFlags(a, false, true);
         },
         {{"Action_ViewTrend", F::Checked, 1},
          {"Action_PrintTrend", F::Visible, 1},
          {"Action_ViewInputForm", F::Enabled, 1},
          {"Action_ViewInputForm", F::Checked, 0},
          {"Action_ViewResults", F::Enabled, 0},
          {"Action_ViewHeatBalance", F::Enabled, 0}}},
        {"trial running",
         [](MainActions& a) {
             // A running trial disables New, Exit and LoadData, and makes Stop visible and
             // enabled.
             a.at("Action_CloseDataset").execute();
             mainwindow::ApplyTrialStartedFlags(a);
         },
         {{"Action_New", F::Enabled, 0},
          {"Action_Exit", F::Enabled, 0},
          {"Action_LoadData", F::Enabled, 0},
          {"Action_StopTrial", F::Visible, 1},
          {"Action_StopTrial", F::Enabled, 1}}},
        {"trial ended, new data set",
         [](MainActions& a) {
             // Start, end, then a new data set with false: the trial flags are undone and
             // ViewResults stays disabled with image 8.
             mainwindow::ApplyTrialStartedFlags(a);
             mainwindow::ApplyTrialEndedFlags(a);
             mainwindow::ApplyNewDataSetFlags(a, false);
         },
         {{"Action_New", F::Enabled, 1},
          {"Action_Exit", F::Enabled, 1},
          {"Action_LoadData", F::Enabled, 1},
          {"Action_StopTrial", F::Visible, 0},
          {"Action_ViewResults", F::Enabled, 0},
          {"Action_ViewResults", F::Image, 8},
          {"Action_PrintInputData", F::Enabled, 1}}},
    };

    {
        // A new window, before any state function runs, must already show the start-screen flags.
        auto window = makeWindow();
        for (const Flag& f : startScreen)
            EXPECT_EQ(flagOf(window->actions()->at(f.action), f.flag), f.value)
                << "new window " << f.action << " " << int(f.flag);
    }
    for (const auto& c : cases) {
        auto window = makeWindow();
        MainActions& actions = *window->actions();
        // A new window for each case so nothing carries over; busyWindow then sets flags that
        // differ from most expectations.
        busyWindow(actions);
        c.enter(actions);
        // A failure message carries the case name, the action and the flag's enumerator number.
        for (const Flag& f : c.flags)
            EXPECT_EQ(flagOf(actions.at(f.action), f.flag), f.value)
                << c.name << ": " << f.action << " " << int(f.flag);
    }
}

} // namespace
