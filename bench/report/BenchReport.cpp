// Prepares a 200-page list report (header, column header, detail rows, footer
// with page number and print time) and writes it to a PDF; prints pages per
// second for each step. Run: QT_QPA_PLATFORM=offscreen bench_report [pages]
#include "zet/common/DateTimeFormat.h"
#include "zet/report/Report.h"
#include "zet/report/ReportOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace zet::report;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, so the report gets 0 pages and 0 rows.
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    const int rowsPerPage = 46; // 5 mm rows in 232 mm of body
    // The row count is sized so the detail rows fill the requested pages: 200 pages × 46 rows =
    // 9,200 rows.
    const int rows = pages * rowsPerPage;
    // Each detail value captures this counter by reference and reads it when printed, so it must
    // outlive report.prepare().
    int row = 0;

    Report report;
    report.title = "Benchmark";
    auto& header = report.addBand(BandType::PageHeader, "Header", 25);
    header.add({.name = "Title", .rect = QRectF(0, 0, 120, 8), .text = "Orvel Steam Analyzer :"});
    header.add({.name = "Rule", .kind = ItemKind::HLine, .rect = QRectF(0, 20, 184, 0), .color = Qt::red});
    auto& columns = report.addBand(BandType::ColumnHeader, "Columns", 8);
    for (int c = 0; c < 4; ++c)
        columns.add({.name = QString("C%1").arg(c), .rect = QRectF(c * 45, 0, 40, 6), .text = "Heading"});
    auto& detail = report.addBand(BandType::Detail, "Detail", 5);
    // The four columns are 40 mm wide on a 45 mm pitch, at x = 0, 45, 90 and 135.
    for (int c = 0; c < 4; ++c)
        detail.add({.name = QString("V%1").arg(c),
                    .rect = QRectF(c * 45, 0, 40, 5),
                    .value = [&row, c] { return QString::number(row * 4 + c) + ".25"; },
                    .font = QFont("Arial", 8),
                    .alignment = Qt::AlignRight | Qt::AlignTop});
    auto& footer = report.addBand(BandType::PageFooter, "Footer", 12);
    footer.add(
        {.name = "Page", .kind = ItemKind::PageNumber, .rect = QRectF(0, 2, 30, 6), .text = "Page : "});
    footer.add({.name = "Date", .rect = QRectF(100, 2, 60, 6), .text = "N/A"});
    // The date text is rewritten from ctx.printTime each time the footer prints, in place of the
    // "N/A" placeholder.
    footer.beforePrint = [](Band& b, PrintContext& ctx) {
        b.item("Date").text = zet::FormatDateTime("dd-mmm-yyyy  hh:nn", ctx.printTime);
        return true;
    };
    report.data = DataLoop::counting(rows, row);

    QElapsedTimer t;
    t.start();
    const PreparedReport prepared = report.prepare();
    const double prepareS = t.nsecsElapsed() / 1e9;

    QTemporaryDir dir;
    t.restart();
    PdfDocument pdf(dir.filePath("bench.pdf"), "Benchmark");
    pdf.append(prepared);
    // If the PDF cannot be finished, the program exits with 1 and prints no figures.
    if (!pdf.finish())
        return 1;
    const double pdfS = t.nsecsElapsed() / 1e9;

    std::printf("pages %d (rows %d)\n", prepared.pageCount(), rows);
    // The rate is pages divided by seconds: 200 pages in 0.5 s gives 400 pages/s.
    std::printf("prepare: %.3f s, %.0f pages/s\n", prepareS, prepared.pageCount() / prepareS);
    std::printf("pdf:     %.3f s, %.0f pages/s\n", pdfS, prepared.pageCount() / pdfS);
    std::printf("total:   %.0f pages/s\n", prepared.pageCount() / (prepareS + pdfS));
    return 0;
}
