#pragma once

#include <functional>

namespace zet::program {

// Installs the long-term trend on the main window's hooks: the trend setup
// (viewTrend), the trend configuration (trendConfig), the trend report
// (printTrend) and the trend row of the results run (saveTrendData).
// `dataSetLoaded` tells whether a data set is loaded (the trend view then
// enables the Input Form action); empty: none is.
void InstallTrendHooks(std::function<bool()> dataSetLoaded = {});

// DrawTrend on the main window Frm_Main. `resultsComputed`: whether the
// window showed a calculation's results (its pages or its diagram) when the
// trend was asked for; the dialogs opened since may have cleared
// ResultsComputed.
void DrawTrendOnMainWindow(bool resultsComputed);

} // namespace zet::program
