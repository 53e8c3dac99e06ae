#include "TrendFixture.h"

#include "zet/trend/TQR_Trend.h"

#include "PdfText.h"

#include <QPrinter>
#include <QRegularExpression>

using namespace zet;
using namespace zet::trials;

class TrendReport : public TrendFixture {};

TEST_F(TrendReport, PrintsTheChartUnderTheShipHeaderOnOnePage)
{
    addTrendRow(at(2024, 1, 10, 9), {{"ShaftPower", 21000}, {"SpecificFuel", 268}});
    addTrendRow(at(2024, 2, 5, 16), {{"ShaftPower", 22000}, {"SpecificFuel", 266}});
    TrendPeriodStart = day(2024, 1, 10, 9);
    TrendPeriodEnd = day(2024, 2, 5, 16);
    TrendWindow window;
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
    EXPECT_TRUE(text.contains(QRegularExpression("\\d\\d\\.0[12]\\.2024")))
        << (text).toStdString(); // date labels
    EXPECT_EQ(text.count('\f'), 1);
}
