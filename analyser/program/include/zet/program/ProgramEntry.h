#pragma once

#include <functional>

namespace zet::program {

// The analyser's program entry: one copy per user session (a second copy ends
// at once with exit code 0, showing nothing), then the main window, the data
// module, in office mode the vessel selection, and the message loop. Returns
// the program's exit code.
//
// `started` is for tests and benchmarks only (the program passes none): it
// runs once, from the first event pass after the main window is shown, by a
// zero timer. In office mode that pass comes before the vessel selection, so
// a zero timer armed by `started` runs inside the selection's modal loop.
int RunZet(int argc, char** argv, std::function<void()> started = {});

} // namespace zet::program
