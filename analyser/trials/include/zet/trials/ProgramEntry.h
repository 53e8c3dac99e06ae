#pragma once

namespace zet::trials {

// The analyser's program entry: one copy per user session (a second copy ends
// at once with exit code 0, showing nothing), then the main window, the data
// module, in office mode the vessel selection, and the message loop. Returns
// the program's exit code.
int RunZet(int argc, char** argv);

} // namespace zet::trials
