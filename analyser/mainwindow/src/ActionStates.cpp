/*
 * Sets the Enabled, Checked and Visible flags and the Results image of the named main-window
 * actions for each screen state: start screen, stored or new data set, results, diagram, trend,
 * and the start and end of a trial. Each Apply function writes only the flags it names, so every
 * other flag keeps whatever an earlier call left. The current view's action is mostly set checked
 * and disabled, so its button shows which view is up and cannot be clicked again.
 */
#include "zet/mainwindow/ActionStates.h"

#include "zet/mainwindow/ActionImages.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/ui/Action.h"

namespace zet::mainwindow {

namespace {

// Looks each action up by name in MainActions, so every step below is one line; state() sets
// Enabled first, then Checked.
struct Flags {
    MainActions& actions;

    ui::Action& operator[](const char* name) const { return actions.at(QString::fromLatin1(name)); }
    void enable(const char* name, bool on) const { (*this)[name].setEnabled(on); }
    void check(const char* name, bool on) const { (*this)[name].setChecked(on); }
    void show(const char* name, bool on) const { (*this)[name].setVisible(on); }
    void state(const char* name, bool enabled, bool checked) const
    {
        enable(name, enabled);
        check(name, checked);
    }
};

} // namespace

// The Results image follows its Enabled flag, so a disabled Results action always shows the
// unavailable picture.
void SetResultsAvailable(MainActions& actions, bool available)
{
    ui::Action& results = actions.at(QStringLiteral("Action_ViewResults"));
    results.setEnabled(available);
    MainActions::setImage(results, available ? ImageResults : ImageResultsUnavailable);
}

// Start screen: no view is checked or reachable, and key values and the trend print are hidden.
void ApplyStartScreenFlags(MainActions& actions)
{
    const Flags f{actions};
    f.state("Action_ViewInputForm", false, false);
    f.state("Action_ViewResults", false, false);
    MainActions::setImage(f["Action_ViewResults"], ImageResultsUnavailable);
    f.state("Action_ViewHeatBalance", false, false);
    f.show("Action_ViewHeatBalanceKeyValues", false);
    f.check("Action_ViewTrend", false);
    f.enable("Action_PrintInputData", false);
    f.enable("Action_PrintNumericResults", false);
    f.enable("Action_PrintHeatBalance", false);
    f.show("Action_PrintTrend", false);
}

void ApplyStoredDataSetFlags(MainActions& actions, bool resultsAvailable)
{
    const Flags f{actions};
    // Input form is the current view: it is checked and disabled.
    f.state("Action_ViewInputForm", false, true);
    SetResultsAvailable(actions, resultsAvailable);
    f.state("Action_ViewHeatBalance", false, false);
    f.show("Action_ViewHeatBalanceKeyValues", false);
    f.check("Action_ViewTrend", false);
    f.show("Action_PrintTrend", false);
    f.enable("Action_PrintInputData", true);
    f.enable("Action_PrintNumericResults", false);
    f.enable("Action_PrintHeatBalance", false);
    f.enable("Action_SaveData", true);
}

void ApplyNewDataSetFlags(MainActions& actions, bool resultsAvailable)
{
    // The same input pages as a stored data set shows, whatever view was up
    // before: no flag of a hidden view may stay on.
    ApplyStoredDataSetFlags(actions, resultsAvailable);
    // The only difference from a stored data set: loading stays possible, since
    // ApplyStoredDataSetFlags leaves Action_LoadData untouched.
    Flags{actions}.enable("Action_LoadData", true);
}

void ApplyResultsFlags(MainActions& actions)
{
    const Flags f{actions};
    f.state("Action_ViewInputForm", true, false);
    f.state("Action_ViewResults", false, true);
    // Results is the current view, so it is disabled and given the unavailable picture even though
    // results exist.
    MainActions::setImage(f["Action_ViewResults"], ImageResultsUnavailable);
    f.state("Action_ViewHeatBalance", true, false);
    f.show("Action_ViewHeatBalanceKeyValues", false);
    f.check("Action_ViewTrend", false);
    f.show("Action_PrintTrend", false);
    f.enable("Action_PrintInputData", true);
    f.enable("Action_PrintNumericResults", true);
    f.enable("Action_PrintHeatBalance", true);
}

// Diagram view: the input-data and numeric-results print flags are not touched and keep their
// earlier values.
void ApplyDiagramFlags(MainActions& actions)
{
    const Flags f{actions};
    f.state("Action_ViewHeatBalance", false, true);
    f.show("Action_ViewHeatBalanceKeyValues", true);
    f.state("Action_ViewInputForm", true, false);
    f.state("Action_ViewResults", true, false);
    MainActions::setImage(f["Action_ViewResults"], ImageResults);
    f.check("Action_ViewTrend", false);
    f.show("Action_PrintTrend", false);
    f.enable("Action_PrintHeatBalance", true);
}

void ApplyTrendFlags(MainActions& actions, bool resultsComputed, bool dataSetLoaded)
{
    const Flags f{actions};
    f.check("Action_ViewTrend", true);
    f.show("Action_PrintTrend", true);
    // Without computed results the Results and heat-balance flags keep their earlier values; only
    // the trend flags are always set.
    if (resultsComputed) {
        f.state("Action_ViewResults", true, false);
        MainActions::setImage(f["Action_ViewResults"], ImageResults);
        f.state("Action_ViewHeatBalance", true, false);
        f.show("Action_ViewHeatBalanceKeyValues", false);
    }
    if (dataSetLoaded)
        f.state("Action_ViewInputForm", true, false);
}

// While a trial runs, New, Exit and Load are blocked and Stop Trial appears.
void ApplyTrialStartedFlags(MainActions& actions)
{
    const Flags f{actions};
    f.enable("Action_New", false);
    f.enable("Action_Exit", false);
    f.enable("Action_LoadData", false);
    f.show("Action_StopTrial", true);
    f.enable("Action_StopTrial", true);
}

// Action_LoadData is not re-enabled here; a later Apply call has to restore it.
void ApplyTrialEndedFlags(MainActions& actions)
{
    const Flags f{actions};
    f.enable("Action_New", true);
    f.enable("Action_Exit", true);
    f.show("Action_StopTrial", false);
}

} // namespace zet::mainwindow
