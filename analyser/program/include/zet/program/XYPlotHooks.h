#pragma once

namespace zet::program {

// Connects the XY plot code to the main window's hooks: buildXYPlotBar and
// drawXYPlot (the results run and the plot bar) and xyPlotConfig (the
// configuration dialog).
void InstallXYPlotHooks();

} // namespace zet::program
