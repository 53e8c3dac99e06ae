#pragma once

namespace zet::program {

// Connects the Administration menu's units, variables and screen layout
// actions (mainActionHooks() units, variables, screenSetup) to their
// dialogs; the printouts go to CurrentPrinter().
void InstallConfigEditorHooks();

} // namespace zet::program
