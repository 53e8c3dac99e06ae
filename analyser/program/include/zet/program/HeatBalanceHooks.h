#pragma once

namespace zet::trials {

// Connects the heat-balance commands of the main window: the key-value
// presentation, the diagram view and its print-out.
void InstallHeatBalanceHooks();

} // namespace zet::trials
