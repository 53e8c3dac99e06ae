#pragma once

#include "zet/report/PreparedReport.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPdfWriter;
class QPrinter;
class QWidget;

namespace zet::report {

// Progress of printing: (page printed, pages in all); return false to cancel.
using PrintProgress = std::function<bool(int, int)>;

// Prints every page on the printer; false when cancelled. Throws zet::Error
// (the user's text) when the printer cannot start; the printer is then left
// idle, so its settings can be changed and the next print can work.
bool printReport(const PreparedReport& report, QPrinter& printer, const PrintProgress& progress = {});

// Prints with a progress window that has a Cancel button; as printReport.
bool printReportWithProgress(const PreparedReport& report, QPrinter& printer, QWidget* parent);

// Shows the prepared pages in a print preview window (modal).
void previewReport(const PreparedReport& report, QPrinter& printer, QWidget* parent);

// A PDF document built from one or more prepared reports, page after page.
class PdfDocument {
public:
    PdfDocument(const QString& fileName, const QString& documentTitle);
    // Writes into an open device (a buffer that the caller stores atomically).
    PdfDocument(QIODevice& device, const QString& documentTitle);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Keywords of the document, kept in its XMP metadata; set before the
    // first append().
    void setKeywords(const QString& keywords);
    void append(const PreparedReport& report);
    // Writes the file; false when it could not be written.
    bool finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zet::report
