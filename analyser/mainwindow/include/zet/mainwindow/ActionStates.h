#pragma once

namespace zet::mainwindow {

class MainActions;

// The action flags that each view of the main window leaves; flags not named
// keep their values. The views' own code shows the panels and then calls the
// matching function.

// Results enabled with image 7, or disabled with image 8 (input validation).
void SetResultsAvailable(MainActions& actions, bool available);

// Start screen (creation, closing the data set).
void ApplyStartScreenFlags(MainActions& actions);
// Input pages of a stored data set; `resultsAvailable` from the validation.
void ApplyStoredDataSetFlags(MainActions& actions, bool resultsAvailable);
// Input pages of a new data set (trial finished or manual data set): the
// flags of a stored data set (Save enabled among them, so closing the window
// stores what is typed), and Load enabled again.
void ApplyNewDataSetFlags(MainActions& actions, bool resultsAvailable);
// Result pages after the calculation run.
void ApplyResultsFlags(MainActions& actions);
// Heat-balance diagram.
void ApplyDiagramFlags(MainActions& actions);
// Trend view; `resultsComputed`: entered after a calculation;
// `dataSetLoaded`: a data set is loaded.
void ApplyTrendFlags(MainActions& actions, bool resultsComputed, bool dataSetLoaded);
// A logged trial starts: New, Exit and Load disabled, Stop Trial shown.
void ApplyTrialStartedFlags(MainActions& actions);
// The trial ends: New and Exit enabled, Stop Trial hidden; the caller then
// shows the new data set (ApplyNewDataSetFlags enables Load again).
void ApplyTrialEndedFlags(MainActions& actions);

} // namespace zet::mainwindow
