#pragma once

#include "zet/mainwindow/TFrm_Main.h"

namespace zet::office {

// Brings the office status bar and the vessel-dependent actions of `window`
// up to date: the current vessel (none when the vessel list is empty, which
// also empties CurrentVessel), "N/A" for the data set, the date of the
// vessel's newest import (which also enables Print Empty Input Form), Load
// shown once a vessel is current, Trend enabled when the vessel's trend
// table holds at least two rows. Removes any filter of the import log.
void RefreshOfficeStatus(mainwindow::TFrm_Main& window);
// The same on Frm_Main (nothing when there is none).
void RefreshOfficeStatus();

// The vessel choice: with no vessel defined, says so and opens the vessel
// list so that vessels can be added; otherwise the vessel selection.
void Action_SelectVesselExecute();

} // namespace zet::office
