#pragma once

namespace zet::program {

// Connects the Administration menu's heat-balance editor: in administration
// mode it opens "Heat Balance Administration" modally and frees it; otherwise
// it does nothing.
void InstallHeatBalanceEditorHooks();

} // namespace zet::program
