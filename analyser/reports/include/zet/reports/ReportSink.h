#pragma once

#include "zet/report/PreparedReport.h"

#include <functional>

namespace zet::reports {

// Where a print action's prepared report goes. While a PDF export runs it
// sets the collector, and every report handed over is appended to its
// document; otherwise the report is printed on CurrentPrinter() with the
// progress window. Printing errors reach the caller as zet::Error.
void DeliverReport(const report::PreparedReport& report);

// The PDF export's collector; empty while no export runs.
std::function<void(const report::PreparedReport&)>& PdfExportCollector();

} // namespace zet::reports
