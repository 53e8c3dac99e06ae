#pragma once

namespace zet::program {

// Connects the printed reports of a data set to the main window: the numeric
// report, the XY plot and plant-operation reports, "Print Reports ..." and
// the closing of the report work table.
void InstallReportHooks();

} // namespace zet::program
