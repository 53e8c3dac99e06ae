#pragma once

namespace zet::program {

// Connects the disk dialog (and the office vessel and import commands) to
// the main window's actions.
void InstallOfficeAndDiskHooks();

} // namespace zet::program
