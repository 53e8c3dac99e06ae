#pragma once

namespace zet::trials {

// Connects the numeric pages and stored data sets to the main window's
// actions: the hooks trialTableOpen, postTrialRow, loadData and
// viewInputForm of mainActionHooks().
void InstallPageHooks();

} // namespace zet::trials
