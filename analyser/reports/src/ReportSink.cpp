/*
 * Sends prepared reports either to the running PDF export's collector or to the printer; the
 * export sets and clears the single function-local collector.
 */
#include "zet/reports/ReportSink.h"

#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/report/ReportOutput.h"

namespace zet::reports {

using namespace zet::mainwindow;

std::function<void(const report::PreparedReport&)>& PdfExportCollector()
{
    static std::function<void(const report::PreparedReport&)> collector;
    return collector;
}

void DeliverReport(const report::PreparedReport& report)
{
    // A non-empty collector takes the report and the printer is never used, so a print action that
    // runs during an export only hands its report over.
    if (auto& collector = PdfExportCollector()) {
        collector(report);
        return;
    }
    report::printReportWithProgress(report, CurrentPrinter(), Frm_Main);
}

} // namespace zet::reports
