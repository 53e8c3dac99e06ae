#pragma once

#include <QString>

namespace zet::demovessel {

// Writes the demo plant's heat-balance diagram "HeatBalance.res" into
// `dataDir`: two boilers, the HP and LP turbines, the condenser, the feed
// pumps, steam and condensate pipes with valves and bends, and value boxes
// of a one-column group, a two-column group and a group that does not exist
// (which keeps its stored lines).
void WriteDemoHeatBalance(const QString& dataDir);

} // namespace zet::demovessel
