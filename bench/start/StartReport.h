#pragma once

namespace zet::bench {

// Watches the application (from its construction on) for the first paint of
// a shown main window; once that paint pass is over (the first event pass
// after it), prints on standard output the line the driver reads,
// "SHOWN<TAB>monotonic ns<TAB>peak resident KiB" (the process's resident
// high-water mark so far), and ends the process at once: only the start is
// measured. Call from main before the application object is made.
void ReportWhenMainWindowPainted();

} // namespace zet::bench
