/*
 * Builds a portrait A4 list of units with one row per units_ record and six columns: name,
 * displayed and internal unit, two multiplication factors and an offset. A two-level column header
 * places a shared Multiplication factor caption over the two factor columns, which are framed by
 * solid separators while the others are dotted. The vessel name and logo come from options_ at the
 * start of each run, and the footer stamps the print time. printIfEmpty is false, and print
 * returns false without printing when preparation yields no pages.
 */
#include "zet/config/TQRep_Units.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/data/ReportHeader.h"
#include "zet/db/Table.h"
#include "zet/report/ReportOutput.h"

#include <QDateTime>

namespace zet::config {

using namespace zet::data;
using namespace zet::report;

namespace {

constexpr double Width = 184.6; // A4 portrait less the side margins

// heading is the caption text and can differ from the field name, as it does for the two factor
// columns.
struct Column {
    const char* field;
    const char* heading;
    double left;
    double width;
    Qt::Alignment alignment;
};

// Columns step 31 mm apart (29 mm wide plus a 2 mm gap), starting at 1, 32, 63, 94, 125 and 156.
constexpr double ColumnWidth = 29;
const Column Columns[] = {
    {"UnitName", "UnitName", 1, ColumnWidth, Qt::AlignLeft},
    {"Displayed", "Displayed", 32, ColumnWidth, Qt::AlignLeft},
    {"Internal", "Internal", 63, ColumnWidth, Qt::AlignLeft},
    {"FactorPos", "(>=0)", 94, ColumnWidth, Qt::AlignHCenter},
    {"FactorNeg", "(< 0)", 125, ColumnWidth, Qt::AlignHCenter},
    {"Offset", "Offset", 156, ColumnWidth, Qt::AlignHCenter},
};
// Separators at the left of each column but the first; the factor pair is
// framed by solid ones.
constexpr double FactorsLeft = 93, FactorsRight = 155;

QFont font(int pointSize, bool bold = false, bool underline = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

void addSeparators(Band& band, const QString& prefix, double top, double height)
{
    // Each separator sits 1 mm left of a column start (32, 63, 94, 125, 156). Each line runs from
    // top down to height, so height is a bottom offset, not a length.
    const double xs[] = {31, 62, FactorsLeft, 124, FactorsRight};
    int n = 0;
    for (double x : xs) {
        // An exact comparison works here because the array entries are these same constants.
        const bool solid = x == FactorsLeft || x == FactorsRight;
        band.add({.name = prefix + QString::number(++n),
                  .kind = ItemKind::VLine,
                  .rect = QRectF(x, top, 0, height - top),
                  .penStyle = solid ? Qt::SolidLine : Qt::DotLine});
    }
}

void addRule(Band& band, const QString& name, double top, QColor color, double pen)
{
    band.add({.name = name,
              .kind = ItemKind::HLine,
              .rect = QRectF(0, top, Width, 0),
              .color = color,
              .penWidthMm = pen});
}

} // namespace

TQRep_Units::TQRep_Units(db::Table& units, db::Table& options) : units_(units), options_(options)
{
    build();
}

void TQRep_Units::build()
{
    QuickRep.title = QStringLiteral("List of Units");
    QuickRep.pageSize = QPageSize(QPageSize::A4);
    QuickRep.orientation = QPageLayout::Portrait;
    QuickRep.printIfEmpty = false;

    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 28);
    header.add({.name = QStringLiteral("QRDBImage_Logo"),
                .kind = ItemKind::Image,
                .rect = QRectF(0, 0, 40, 22),
                .stretch = true});
    header.add({.name = QStringLiteral("QRLabel_Title"),
                .rect = QRectF(45, 2, Width - 45, 7),
                .text = QStringLiteral("Orvel Steam Analyzer Configuration - Units"),
                .font = font(12, true, true)});
    header.add({.name = QStringLiteral("QRLabel_Vessel"),
                .rect = QRectF(45, 12, 18, 6),
                .text = QStringLiteral("Vessel : "),
                .font = font(10)});
    header.add(
        {.name = QStringLiteral("QRDBText_ShipName"), .rect = QRectF(63, 12, 100, 6), .font = font(10)});
    addRule(header, QStringLiteral("QRShape_HeaderRule"), 25, Qt::red, 0.5);

    Band& columns = QuickRep.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 11);
    // Spans 94 to 154 mm, 1 mm inside each solid separator: left is 93 + 1, and width is 155 - 93
    // - 2 = 60.
    columns.add({.name = QStringLiteral("QRLabel_Factor"),
                 .rect = QRectF(FactorsLeft + 1, 0.5, FactorsRight - FactorsLeft - 2, 4.5),
                 .text = QStringLiteral("Multiplication factor"),
                 .font = font(8, true, true),
                 .alignment = Qt::AlignHCenter | Qt::AlignTop});
    for (const Column& c : Columns) {
        // Picks out the two factor columns: 94 and 125 lie strictly between 93 and 155. Their
        // captions drop to 5.5 mm, under the shared label, while the rest sit at 3 mm.
        const bool factor = c.left > FactorsLeft && c.left < FactorsRight;
        columns.add({.name = QStringLiteral("QRLabel_") + QString::fromLatin1(c.field),
                     .rect = QRectF(c.left, factor ? 5.5 : 3, c.width, 4.5),
                     .text = QString::fromLatin1(c.heading),
                     .font = font(8, true),
                     .alignment = c.alignment | Qt::AlignTop});
    }
    // The separators run the full 10.5 mm down to the rule placed at the same offset.
    addSeparators(columns, QStringLiteral("QRShape_ColumnSeparator"), 0, 10.5);
    addRule(columns, QStringLiteral("QRShape_ColumnRule"), 10.5, Qt::black, 0.3);

    Band& detail = QuickRep.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 5);
    // Value items reuse the caption positions. Each lambda copies the table pointer and field name
    // and reads the current units_ record when it is printed.
    for (const Column& c : Columns) {
        db::Table* table = &units_;
        const QString field = QString::fromLatin1(c.field);
        detail.add({.name = QStringLiteral("QRDBText_") + field,
                    .rect = QRectF(c.left, 0.5, c.width, 4),
                    .value = [table, field] { return table->fieldByName(field).displayText(); },
                    .font = font(8),
                    .alignment = c.alignment | Qt::AlignTop});
    }
    addSeparators(detail, QStringLiteral("QRShape_DetailSeparator"), 0, 5);

    Band& summary = QuickRep.addBand(BandType::Summary, QStringLiteral("SummaryBand1"), 3);
    addRule(summary, QStringLiteral("QRShape_SummaryRule"), 0, Qt::black, 0.5);

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 10);
    addRule(footer, QStringLiteral("QRShape_FooterRule"), 1, Qt::black, 0.3);
    footer.add({.name = QStringLiteral("QRLabel_Printed"),
                .rect = QRectF(0, 3, 32, 5),
                .text = QStringLiteral("Report printed on "),
                .font = font(8)});
    footer.add({.name = QStringLiteral("QRSysData_DateTime"), .rect = QRectF(32, 3, 60, 5), .font = font(8)});
    footer.add({.name = QStringLiteral("QRSysData_PageNumber"),
                .kind = ItemKind::PageNumber,
                .rect = QRectF(Width - 30, 3, 30, 5),
                .text = QStringLiteral("Page "),
                .font = font(8),
                .alignment = Qt::AlignRight | Qt::AlignTop});
    // Writes the date and time, to the second, from context.printTime.
    footer.beforePrint = [](Band& band, PrintContext& context) {
        band.item(QStringLiteral("QRSysData_DateTime")).text =
            FormatDateTime(QStringLiteral("dd-mmm-yyyy  hh:nn:ss"), context.printTime);
        return true;
    };

    // Rows follow units_ from first until eof.
    QuickRep.data = DataLoop{.first = [this] { units_.first(); },
                             .eof = [this] { return units_.eof(); },
                             .next = [this] { units_.next(); }};
    // The ship name and logo are reloaded on each run.
    QuickRep.beforePrint = [this](Report&) { readOptions(); };
}

// Both header items are overwritten on every run, so values from an earlier run never remain; a
// null logo hides the image item.
void TQRep_Units::readOptions()
{
    const VesselHeading heading = ReadVesselHeading(options_);
    Band& header = QuickRep.band(QStringLiteral("PageHeaderBand1"));
    header.item(QStringLiteral("QRDBText_ShipName")).text = heading.shipName;
    Item& image = header.item(QStringLiteral("QRDBImage_Logo"));
    image.image = heading.logo;
    image.visible = !heading.logo.isNull();
}

PreparedReport TQRep_Units::prepare()
{
    return QuickRep.prepare();
}

bool TQRep_Units::print(QPrinter& printer, QWidget* parent)
{
    const PreparedReport prepared = prepare();
    // A run that yields no pages is not sent to the printer, and false is returned instead.
    if (prepared.pageCount() == 0)
        return false;
    return printReportWithProgress(prepared, printer, parent);
}

} // namespace zet::config
