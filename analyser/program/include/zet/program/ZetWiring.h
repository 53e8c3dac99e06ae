#pragma once

namespace zet::program {

// Connects the shipped program's pieces to the main window and the program
// entry: the data module, the dialogs and report forms behind the actions,
// the trial run, pages, results, trend, XY plots, heat balance, disks and
// office mode. Call once per process, before RunZet.
void InstallZetWiring();

} // namespace zet::program
