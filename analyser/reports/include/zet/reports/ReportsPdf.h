#pragma once

#include "zet/report/PreparedReport.h"

#include <QString>

#include <exception>
#include <future>
#include <memory>
#include <vector>

namespace zet::reports {

// Writes prepared reports, page after page, into one PDF file: complete in
// memory first, then stored atomically, so a failure leaves no partial file
// (an older file of that name stays as it was). Throws zet::Error.
void WriteReportsPdf(const QString& path, const std::vector<report::PreparedReport>& reports);

// The two files of Create PDF, drawn on threads of their own while the
// reports are prepared on this one: the input form's file, and the results'
// file, whose pages are drawn as each result report is handed over. The PDF
// engine embeds the fonts of each file again, which takes longer than the
// preparing of all the reports, and the two files take it at the same time.
// The files are stored as before: the input form's first, the results' one
// only when it and the input form's file are complete; when both fail the
// input form's error is the one thrown. The reports handed over must draw
// nothing that belongs to this thread (widgets, tables) when painted.
class ReportsPdfExport {
public:
    ReportsPdfExport();
    ReportsPdfExport(const ReportsPdfExport&) = delete;
    ReportsPdfExport& operator=(const ReportsPdfExport&) = delete;
    ~ReportsPdfExport(); // as abandon()

    // Writes and stores the input form's file.
    void startInputData(const QString& path, std::vector<report::PreparedReport> reports);
    // Appends a result report to the results' file at path (the path of
    // the first call counts).
    void addResult(const QString& path, report::PreparedReport report);
    // Waits for both files and stores the results' one; throws zet::Error.
    void finish();
    // After another error: waits for the input form's file (stored when it
    // is complete) and drops the results' one; returns the input form's
    // error, or null.
    std::exception_ptr abandon();

private:
    class Results;
    std::exception_ptr waitForInput();
    std::future<void> input_;
    std::unique_ptr<Results> results_;
};

} // namespace zet::reports
