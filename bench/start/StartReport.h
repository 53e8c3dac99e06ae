#pragma once

namespace zet::bench {

// Prints, on standard output, the line the driver reads once a side's main
// window is shown: "SHOWN<TAB>monotonic ns<TAB>peak resident KiB" (the
// process's resident high-water mark so far).
void ReportShown();

} // namespace zet::bench
