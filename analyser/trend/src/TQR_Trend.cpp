/*
 * Lays out a printable A4 portrait trend snapshot and prints it. build, called once from the
 * constructor, adds a page header with logo, heading, vessel name and a rule. It also adds a
 * detail band whose one custom item paints the trend plot, and a footer with a rule and a
 * print-time label. The options table's first row is read only when the report starts printing,
 * filling in the vessel name and logo. Each page header's before-print hook writes the current
 * time into the footer label.
 */
#include "zet/trend/TQR_Trend.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/GraphicBlob.h"
#include "zet/report/ReportOutput.h"
#include "zet/trend/TrendChart.h"

#include <QDateTime>

namespace zet::trend {

using namespace zet::report;

namespace {

// Design sizes are pixels at 96 per inch, so 96 pixels become 25.4 mm.
constexpr double MmPerPixel = 25.4 / 96; // design pixels
constexpr double Width = 184.6;          // A4 less the side margins

double mm(double pixels)
{
    return pixels * MmPerPixel;
}

QFont font(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

} // namespace

TQR_Trend::TQR_Trend(const TrendPlot& plot, db::Table& options) : plot_(plot), options_(options)
{
    build();
}

void TQR_Trend::build()
{
    QuickRep.title = QStringLiteral("QUB - Trend Snapshot");
    QuickRep.pageSize = QPageSize(QPageSize::A4);
    QuickRep.orientation = QPageLayout::Portrait;
    QuickRep.printIfEmpty = true;

    const double logoWidth = mm(69);
    const double logoHeight = mm(65);
    // The band is 2 mm taller than the logo so the rule drawn 1.5 mm below it still fits.
    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("PageHeaderBand1"), logoHeight + 2);
    header.add({.name = QStringLiteral("QRDBImage_Logo"),
                .kind = ItemKind::Image,
                .rect = QRectF(0, 0, logoWidth, logoHeight),
                .stretch = true});
    header.add({.name = QStringLiteral("QRLabel_Heading"),
                .rect = QRectF(logoWidth + 4, 1, 130, 8),
                .text = QStringLiteral("Orvel Steam Analyzer : Trend Data"),
                .font = font(14, true)});
    header.add({.name = QStringLiteral("QRLabel_Vessel"),
                .rect = QRectF(logoWidth + 4, 10, 18, 6),
                .text = QStringLiteral("Vessel : "),
                .font = font(10, true)});
    // Left without text here; readOptions fills it from the options table at print time.
    header.add({.name = QStringLiteral("QRDBText_ShipName"),
                .rect = QRectF(logoWidth + 22, 10, 100, 6),
                .font = font(10, true)});
    header.add({.name = QStringLiteral("QRShape_HeaderRule"),
                .kind = ItemKind::HLine,
                .rect = QRectF(0, logoHeight + 1.5, Width, 0),
                .penWidthMm = mm(2)});
    // Runs before each page header prints and restamps the footer's date, so the footer below
    // carries the time of that print.
    header.beforePrint = [this](Band& band, PrintContext& context) {
        return PageHeaderBand1BeforePrint(band, context);
    };

    const double chartWidth = mm(TrendPrintWidth);
    const double chartHeight = mm(TrendPrintHeight);
    Band& detail = QuickRep.addBand(BandType::Detail, QStringLiteral("DetailBand1"), chartHeight + 2);
    detail.add(
        {.name = QStringLiteral("QRChart_Trend"),
         .kind = ItemKind::Custom,
         .rect = QRectF((Width - chartWidth) / 2, 1, chartWidth, chartHeight),
         .draw = [this](QPainter& painter, const QRectF& rect) { PaintTrendChart(painter, rect, plot_); }});

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 10);
    footer.add({.name = QStringLiteral("QRShape_FooterRule"),
                .kind = ItemKind::HLine,
                .rect = QRectF(0, 1, Width, 0)});
    footer.add({.name = QStringLiteral("QRLabel_ReportPrinted"),
                .rect = QRectF(104, 3, 38, 6),
                .text = QStringLiteral("Report printed : "),
                .alignment = Qt::AlignRight | Qt::AlignTop});
    footer.add({.name = QStringLiteral("QRLabel_Date"), .rect = QRectF(142, 3, Width - 142, 6)});

    // Options are read just before every print, not at construction, so a vessel name or logo
    // changed later still appears.
    QuickRep.beforePrint = [this](Report&) { readOptions(); };
}

void TQR_Trend::readOptions()
{
    Band& header = QuickRep.band(QStringLiteral("PageHeaderBand1"));
    QString shipName;
    QImage logo;
    // With the table closed or empty the name stays blank and the logo is hidden below.
    if (options_.active() && !options_.isEmpty()) {
        options_.first();
        shipName = options_.fieldByName(QStringLiteral("ShipName")).displayText();
        // The Logo column may be absent, so it is looked up with findField rather than
        // fieldByName.
        if (db::Field* field = options_.findField(QStringLiteral("Logo")); field && !field->isNull())
            logo = dbcontrols::decodeGraphic(field->asBytes());
    }
    header.item(QStringLiteral("QRDBText_ShipName")).text = shipName;
    Item& image = header.item(QStringLiteral("QRDBImage_Logo"));
    image.image = logo;
    // Hidden whenever no picture came out: no field, a null value, or data that decodes to a null
    // image.
    image.visible = !logo.isNull();
}

bool TQR_Trend::PageHeaderBand1BeforePrint(Band&, PrintContext&)
{
    QuickRep.band(QStringLiteral("PageFooterBand1")).item(QStringLiteral("QRLabel_Date")).text =
        FormatDateTime(QStringLiteral("dd-mmm-yyyy  hh:nn"), QDateTime::currentDateTime());
    return true;
}

PreparedReport TQR_Trend::prepare()
{
    return QuickRep.prepare();
}

bool TQR_Trend::print(QPrinter& printer, QWidget* parent)
{
    // Each call prepares anew, so the before-print hooks refill options and date every time.
    return printReportWithProgress(prepare(), printer, parent);
}

} // namespace zet::trend
