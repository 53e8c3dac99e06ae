/*
 * Hands each prepared report to the collector held by PdfExportCollector while that function
 * object is set, and otherwise prints it with progress on the current printer over the main
 * window.
 */
#include "zet/trials/ReportSink.h"

#include "zet/report/ReportOutput.h"
#include "zet/trials/CurrentPrinter.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/TFrm_Main.h"

namespace zet::trials {

std::function<void(const report::PreparedReport&)>& PdfExportCollector()
{
    static std::function<void(const report::PreparedReport&)> collector;
    return collector;
}

void DeliverReport(const report::PreparedReport& report)
{
    if (auto& collector = PdfExportCollector()) {
        collector(report);
        return;
    }
    report::printReportWithProgress(report, CurrentPrinter(), Frm_Main);
}

} // namespace zet::trials
