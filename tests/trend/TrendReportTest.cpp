/*
 * Prints the trend chart through TQR_Trend to a PDF and checks the extracted text. One test draws
 * two rows and looks for the report header, the vessel line, the print date, date labels and a
 * single page. The other draws four slots over three period lengths on a screen-sized chart and
 * requires every date and value tick label shown there to appear on the print-out.
 */
#include "TrendFixture.h"

#include "zet/trend/TQR_Trend.h"
#include "zet/trend/TrendChart.h"

#include "PdfText.h"

#include <QPrinter>
#include <QRegularExpression>
#include <qcustomplot.h>

using namespace zet;
using namespace zet::trend;

class TrendReport : public TrendFixture {};

TEST_F(TrendReport, PrintsTheChartUnderTheShipHeaderOnOnePage)
{
    addTrendRow(at(2024, 1, 10, 9), {{"ShaftPower", 21000}, {"SpecificFuel", 268}});
    addTrendRow(at(2024, 2, 5, 16), {{"ShaftPower", 22000}, {"SpecificFuel", 266}});
    TrendPeriodStart = day(2024, 1, 10, 9);
    TrendPeriodEnd = day(2024, 2, 5, 16);
    TrendWindow window;
    // No chart is attached to this window; the report is built from LastTrendPlot, the model this
    // drawing leaves.
    DrawTrend(window);

    TQR_Trend report(LastTrendPlot(), dm().Tab_Options);
    EXPECT_EQ(report.QuickRep.title, "QUB - Trend Snapshot");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(demo.folder.file("trend.pdf"));
    ASSERT_TRUE(report.print(printer, nullptr));

    const QString text = test::PdfText(demo.folder.file("trend.pdf"));
    EXPECT_TRUE(text.contains("Orvel Steam Analyzer : Trend Data")) << (text).toStdString();
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("Vessel : +") + QString::fromLatin1(demovessel::DemoShipName))))
        << (text).toStdString();
    EXPECT_TRUE(text.contains("Report printed : ")) << (text).toStdString();
    // Both rows fall in January and February 2024, so the date labels match dd.0[12].2024.
    EXPECT_TRUE(text.contains(QRegularExpression("\\d\\d\\.0[12]\\.2024")))
        << (text).toStdString(); // date labels
    // One form feed in the extracted text is taken as one page.
    EXPECT_EQ(text.count('\f'), 1);
}

// Every date and value label of the chart on the screen is on the print-out,
// whose date labels are longer ("dd.mm.yyyy") on a narrower chart.
TEST_F(TrendReport, PrintsEveryLabelTheScreenShows)
{
    setSlots({{"Shaft power", 10000, 30000},
              {"Specific fuel consumption", 240, 320},
              {"Ship speed", 10, 30},
              {"Steam flow", 0, 100000}});
    struct Period {
        QDateTime from, to;
    };
    // Two-day steps over a month, month steps over most of a year, years.
    for (const Period& period :
         {Period{at(2024, 3, 1), at(2024, 3, 31)}, Period{at(2024, 1, 1), at(2024, 12, 1)},
          Period{at(2016, 1, 1), at(2024, 6, 1)}}) {
        SCOPED_TRACE(period.to.toString().toStdString());
        // Every row is deleted, so each period has just its two end rows.
        trend().deleteWhere([](const db::Row&) { return true; });
        addTrendRow(period.from, {{"ShaftPower", 21000}, {"SpecificFuel", 268}});
        addTrendRow(period.to, {{"ShaftPower", 22000}, {"SpecificFuel", 266}});
        TrendPeriodStart = DateTimeToDouble(period.from);
        TrendPeriodEnd = DateTimeToDouble(period.to);
        // The chart as the main window shows it on a 1280 x 1024 desktop.
        QCustomPlot screen;
        screen.resize(1000, 760);
        TrendWindow window;
        window.chart = &screen;
        DrawTrend(window);
        // Rendering at the given size lays out the axes before their ticks and labels are read
        // below.
        screen.toPixmap(1000, 760);

        QStringList shownDates;
        QCPAxisRect* dateRect = nullptr;
        for (QCPAxisRect* rect : screen.axisRects())
            if (rect->objectName() == "Axis_Date")
                dateRect = rect;
        ASSERT_NE(dateRect, nullptr);
        // Screen ticks are formatted as dd.mm.yyyy, the print-out's longer date form, to be
        // matched word by word.
        for (double t : dateRect->axis(QCPAxis::atBottom)->tickVector())
            shownDates << FormatDateTime(QStringLiteral("dd.mm.yyyy"), DoubleToDateTime(t));
        ASSERT_FALSE(shownDates.isEmpty());
        QStringList values;
        for (int slot = 0; slot < 4; ++slot) {
            ASSERT_NE(TrendSlotRect(screen, slot), nullptr);
            for (const QString& label :
                 TrendSlotRect(screen, slot)->axis(QCPAxis::atRight)->tickVectorLabels())
                values << label;
        }
        // At least 12 value labels, three per slot on average, keep the comparison from passing on
        // too little.
        ASSERT_GE(values.size(), 12);

        TQR_Trend report(LastTrendPlot(), dm().Tab_Options);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(demo.folder.file("trend.pdf"));
        ASSERT_TRUE(report.print(printer, nullptr));
        const QString text = test::PdfText(demo.folder.file("trend.pdf"));
        QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        for (const QString& date : shownDates)
            EXPECT_TRUE(words.contains(date)) << date.toStdString() << " in\n" << text.toStdString();
        for (const QString& value : values) {
            // removeOne takes each match away, so a label shown on two slots must appear twice on
            // the print-out.
            EXPECT_TRUE(words.removeOne(value)) << value.toStdString() << " in\n" << text.toStdString();
        }
    }
}
