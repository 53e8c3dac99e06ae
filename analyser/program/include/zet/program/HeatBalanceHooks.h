#pragma once

namespace zet::program {

// Connects the heat-balance commands of the main window: the key-value
// presentation, the diagram view and its print-out.
void InstallHeatBalanceHooks();

} // namespace zet::program
