#pragma once

namespace zet::trials {

// Connects the Administration menu's heat-balance editor: in administration
// mode it opens "Heat Balance Administration" modally and frees it; otherwise
// it does nothing.
void InstallHeatBalanceEditorHooks();

} // namespace zet::trials
