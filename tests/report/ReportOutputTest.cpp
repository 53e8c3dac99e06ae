/*
 * Tests the output side of reports. PdfDocument appends prepared reports into one PDF, and
 * finish() tells whether writing worked. renderPage paints a prepared page on any QPainter at a
 * pixels-per-millimetre scale. printReport sends pages to a QPrinter, with an optional progress
 * callback that can stop it. Text and metadata are read back from the written files with PdfText
 * and the pdfinfo tool.
 */
#include "TempFolder.h"

#include "zet/report/Report.h"
#include "zet/report/ReportOutput.h"

#include <QFile>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <qcustomplot.h>

#include "PdfText.h"

#include <gtest/gtest.h>

using namespace zet::report;

namespace {

// The caller's row is captured by reference, both in the value lambda and in DataLoop::counting.
// It has to outlive the returned Report. heading is copied into the lambda.
Report textReport(const QString& heading, int rows, int& row)
{
    Report r;
    r.title = heading;
    r.addBand(BandType::PageHeader, "Header", 15)
        .add({.name = "H", .rect = QRectF(0, 0, 150, 8), .text = heading});
    auto& d = r.addBand(BandType::Detail, "Detail", 8);
    d.add({.name = "Line", .rect = QRectF(0, 0, 150, 6), .value = [&row, heading] {
               return QStringLiteral("%1 line %2").arg(heading).arg(row + 1);
           }});
    r.data = DataLoop::counting(rows, row);
    return r;
}


TEST(ReportOutput, TwoReportsInOnePdfReadBackInOrder)
{
    zet::test::TempFolder dir;
    int a = 0, b = 0;
    Report first = textReport("Numeric Results", 40, a);
    Report second = textReport("Plant Operation", 3, b);
    const QString file = dir.file("Trial - Results.pdf");
    {
        PdfDocument pdf(file, "Trial - Results");
        pdf.append(first.prepare());
        pdf.append(second.prepare());
        ASSERT_TRUE(pdf.finish());
    }
    const QString text = zet::test::PdfText(file);
    ASSERT_FALSE(text.isEmpty());
    // Increasing positions show that the first report's pages come before the second's in the
    // file.
    const qsizetype p1 = text.indexOf("Numeric Results line 1");
    const qsizetype p2 = text.indexOf("Numeric Results line 40");
    const qsizetype p3 = text.indexOf("Plant Operation line 3");
    EXPECT_GE(p1, 0);
    EXPECT_GT(p2, p1);
    EXPECT_GT(p3, p2);
    QProcess info;
    info.start("pdfinfo", {file});
    info.waitForFinished(30000);
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains("Trial - Results")) << meta.toStdString();
    // Three pages in all: the 40-row report fills more than one page, and the 3-row one adds a
    // page of its own.
    EXPECT_TRUE(meta.contains(QRegularExpression("Pages:\\s+3\\n"))) << meta.toStdString();
}

TEST(ReportOutput, UnwritablePdfReportsFailure)
{
    int row = 0;
    Report r = textReport("X", 1, row);
    // The folder does not exist, so writing cannot succeed and finish() must return false.
    PdfDocument pdf("/nonexistent-folder/x.pdf", "X");
    pdf.append(r.prepare());
    EXPECT_FALSE(pdf.finish());
}

TEST(ReportOutput, ChartDrawsIntoABand)
{
    Report r;
    auto& band = r.addBand(BandType::Detail, "Chart", 80);
    band.add({.name = "Plot",
              .kind = ItemKind::Custom,
              .rect = QRectF(10, 0, 150, 80),
              .draw = [](QPainter& p, const QRectF& rect) {
                  QCustomPlot plot;
                  // One plot pixel per painter unit, so the chart fills the item's rectangle in
                  // millimetres.
                  plot.resize(rect.size().toSize());
                  plot.addGraph();
                  plot.graph(0)->setData({0, 1, 2, 3}, {1, 3, 2, 4});
                  plot.graph(0)->setPen(QPen(Qt::red, 3));
                  plot.xAxis->setRange(0, 3);
                  plot.yAxis->setRange(0, 4);
                  // Vector drawing: the chart paints into a picture that the band replays.
                  QPicture picture;
                  QCPPainter chartPainter(&picture);
                  plot.toPainter(&chartPainter, static_cast<int>(rect.width()),
                                 static_cast<int>(rect.height()));
                  chartPainter.end();
                  p.drawPicture(rect.topLeft(), picture);
              }});
    const PreparedReport prepared = r.prepare();
    ASSERT_EQ(prepared.pageCount(), 1);
    // renderPage scales millimetres by this factor, so the A4 image is 840 × 1188 pixels.
    const double s = 4; // pixels per millimetre
    QImage page(QSize(210 * s, 297 * s), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        renderPage(prepared.pages[0], painter, s);
    }
    int red = 0;
    // The scan covers the plot's area on the page, 10 to 90 mm down from the top margin. It counts
    // strongly red pixels from the 3-pixel red pen, so more than 100 means the curve was drawn.
    for (int y = 10 * s; y < 90 * s; ++y)
        for (int x = 22 * s; x < 172 * s; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    EXPECT_GT(red, 100);
}

TEST(ReportOutput, PrintingToAPdfPrinterCanBeCancelled)
{
    zet::test::TempFolder dir;
    int row = 0;
    Report r = textReport("Many", 100, row);
    const PreparedReport prepared = r.prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("out.pdf"));
    int calls = 0;
    // The callback returns true on its first call and false on its second. Printing stops there,
    // printReport returns false, and exactly two calls are made.
    EXPECT_FALSE(printReport(prepared, printer, [&](int, int) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    QPrinter printer2(QPrinter::HighResolution);
    printer2.setOutputFormat(QPrinter::PdfFormat);
    printer2.setOutputFileName(dir.file("all.pdf"));
    // Without a callback every page is printed, down to the last row.
    EXPECT_TRUE(printReport(prepared, printer2));
    EXPECT_TRUE(zet::test::PdfText(dir.file("all.pdf")).contains("Many line 100"));
}

} // namespace
