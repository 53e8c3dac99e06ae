#include "zet/report/ReportOutput.h"

#include "zet/common/Error.h"

#include <QApplication>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zet::report {

namespace {

// Qt's PDF engine (which also prints through CUPS) compresses every page
// and font through two buffers of ten megabytes each. With the heap's
// starting limits that memory went back to the kernel after every page and
// was faulted in again for the next one: about a quarter of the processor time of a
// PDF export. From the first document on, blocks up to 32 MB come from the
// heap and up to 64 MB of free top stay in it: the limits that the heap's
// own adaptive rule reaches once a block of 32 MB has been freed.
void KeepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

QPageLayout layoutFor(const PreparedReport& report)
{
    const QSizeF mm = report.paperSizeMm;
    const bool landscape = mm.width() > mm.height();
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

double pixelsPerMm(const QPaintDevice& device)
{
    return device.logicalDpiX() / 25.4;
}

QString cannotPrintText(const QPrinter& printer)
{
    // Without any printer the default one is a PDF printer with no file.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QStringLiteral("The report could not be printed: the file %1 cannot be written.")
            .arg(printer.outputFileName());
    if (printer.printerName().isEmpty())
        return QStringLiteral("The report could not be printed: no printer is available. Choose a printer "
                              "in Printer Setup.");
    return QStringLiteral("The report could not be printed: the printer %1 cannot be used.")
        .arg(printer.printerName());
}

bool paintPages(const PreparedReport& report, QPrinter& printer, const PrintProgress& progress)
{
    KeepLargeBlocksInTheHeap();
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(report));
    if (!report.title.isEmpty())
        printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // A print engine that failed to start can stay marked active, which
        // would lock the printer's settings for the rest of the run.
        if (printer.printerState() == QPrinter::Active && printer.paintEngine())
            printer.paintEngine()->end();
        throw Error(cannotPrintText(printer));
    }
    const double s = pixelsPerMm(printer);
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        renderPage(report.pages[static_cast<size_t>(i)], painter, s);
        if (progress && !progress(i + 1, report.pageCount())) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace

bool printReport(const PreparedReport& report, QPrinter& printer, const PrintProgress& progress)
{
    return paintPages(report, printer, progress);
}

bool printReportWithProgress(const PreparedReport& report, QPrinter& printer, QWidget* parent)
{
    QProgressDialog dialog(QStringLiteral("Printing %1").arg(report.title), QStringLiteral("Cancel"), 0,
                           report.pageCount(), parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    return paintPages(report, printer, [&](int done, int total) {
        dialog.setMaximum(total);
        dialog.setValue(done);
        QApplication::processEvents();
        return !dialog.wasCanceled();
    });
}

void previewReport(const PreparedReport& report, QPrinter& printer, QWidget* parent)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { paintPages(report, *p, {}); });
    dialog.exec();
}

struct PdfDocument::Impl {
    QString fileName;
    QPdfWriter writer;
    QPainter painter;
    bool started = false;
    bool failed = false;

    QString title;
    explicit Impl(const QString& name) : fileName(name), writer(name) { KeepLargeBlocksInTheHeap(); }
    explicit Impl(QIODevice& device) : writer(&device) { KeepLargeBlocksInTheHeap(); }
};

namespace {

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

PdfDocument::PdfDocument(const QString& fileName, const QString& documentTitle)
    : d(std::make_unique<Impl>(fileName))
{
    d->title = documentTitle;
    d->writer.setTitle(documentTitle);
    d->writer.setCreator(QStringLiteral("Orvel Steam Analyzer"));
    d->writer.setResolution(600);
}

PdfDocument::PdfDocument(QIODevice& device, const QString& documentTitle) : d(std::make_unique<Impl>(device))
{
    d->title = documentTitle;
    d->writer.setTitle(documentTitle);
    d->writer.setCreator(QStringLiteral("Orvel Steam Analyzer"));
    d->writer.setResolution(600);
}

void PdfDocument::setKeywords(const QString& keywords)
{
    // The writer has no keywords entry of its own; the XMP packet replaces
    // the one it would write, so it carries the title and creator as well.
    const QString xmp =
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                       "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
                       "<pdf:Keywords>%2</pdf:Keywords>\n"
                       "<pdf:Producer>Orvel Steam Analyzer</pdf:Producer>\n"
                       "<xmp:CreatorTool>Orvel Steam Analyzer</xmp:CreatorTool>\n"
                       "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
            .arg(xmlEscaped(d->title), xmlEscaped(keywords));
    d->writer.setDocumentXmpMetadata(xmp.toUtf8());
}

PdfDocument::~PdfDocument()
{
    if (d->painter.isActive())
        d->painter.end();
}

void PdfDocument::append(const PreparedReport& report)
{
    if (d->failed)
        return;
    for (const PreparedPage& page : report.pages) {
        if (!d->started) {
            d->writer.setPageLayout(layoutFor(report));
            if (!d->painter.begin(&d->writer)) {
                d->failed = true;
                return;
            }
            d->started = true;
        } else {
            d->writer.setPageLayout(layoutFor(report));
            d->writer.newPage();
        }
        renderPage(page, d->painter, pixelsPerMm(d->writer));
    }
}

bool PdfDocument::finish()
{
    if (d->failed)
        return false;
    if (!d->started) {
        // A document without pages still gets one blank page.
        if (!d->painter.begin(&d->writer))
            return false;
        d->started = true;
    }
    return d->painter.end();
}

} // namespace zet::report
