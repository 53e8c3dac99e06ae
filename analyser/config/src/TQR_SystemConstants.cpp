/*
 * Builds a portrait A4 printout with one row per record of the constants table, showing index,
 * description, value and unit. A page header carries the vessel name and logo, and a footer
 * carries the page number and a time stamp. The constructor lays out every band and item once,
 * through build, without reading any table. Each run then goes as follows: the report's
 * beforePrint hook calls readOptions to refresh the header from options_, the data loop walks
 * constants_, and the footer hook writes the current time.
 */
#include "zet/config/TQR_SystemConstants.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/GraphicBlob.h"
#include "zet/report/ReportOutput.h"

#include <QDateTime>

namespace zet::config {

using namespace zet::report;

namespace {

// Length of every horizontal rule drawn by addRule, and the right edge the logo is aligned to
// (184.6 - 50 = 134.6 mm).
constexpr double Width = 184.6; // A4 less the side margins

// Column edges (mm from the left margin) and the dotted separators between them.
constexpr double IndexLeft = 0, IndexWidth = 14;
constexpr double DescriptionLeft = 18, DescriptionWidth = 96;
constexpr double ValueLeft = 118, ValueWidth = 28;
constexpr double UnitLeft = 150, UnitWidth = 34;
// Each separator sits in the middle of the 4 mm gap between two columns. Index ends at 14 and
// Description starts at 18, giving 16; Description ends at 114, giving 116; Value ends at 146,
// giving 148. Moving a column edge means moving its separator too.
constexpr double Separators[] = {16, 116, 148};

// Every text item in this report uses Arial; only the size and weight vary.
QFont font(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

// Adds one dotted vertical line per separator and numbers the names from 1 (prefix1 to prefix3),
// so the lines in one band get distinct names. Both callers pass the band's own height, so each
// line runs the band's full depth.
void addSeparators(Band& band, const QString& prefix, double height)
{
    int n = 0;
    for (double x : Separators)
        band.add({.name = prefix + QString::number(++n),
                  .kind = ItemKind::VLine,
                  .rect = QRectF(x, 0, 0, height),
                  .penStyle = Qt::DotLine});
}

// Adds a horizontal line across the full width at the given offset from the band top; pen is a
// width in millimetres.
void addRule(Band& band, const QString& name, double top, QColor color, double pen)
{
    band.add({.name = name,
              .kind = ItemKind::HLine,
              .rect = QRectF(0, top, Width, 0),
              .color = color,
              .penWidthMm = pen});
}

} // namespace

// The constructor lays out the whole report; the tables are first read when a run starts.
TQR_SystemConstants::TQR_SystemConstants(db::Table& constants, db::Table& options)
    : constants_(constants), options_(options)
{
    build();
}

void TQR_SystemConstants::build()
{
    QuickRep.title = QStringLiteral("ZET - System Constants");
    QuickRep.pageSize = QPageSize(QPageSize::A4);
    QuickRep.orientation = QPageLayout::Portrait;
    QuickRep.printIfEmpty = true;

    // The text takes the left 120 mm, the logo sits at the top right, and a red rule at 29 mm
    // closes the 32 mm band.
    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 32);
    header.add({.name = QStringLiteral("QRLabel_Vessel"),
                .rect = QRectF(0, 0, 18, 6),
                .text = QStringLiteral("Vessel : "),
                .font = font(10, true)});
    // Created with no text; readOptions writes the ship name into it before each run.
    header.add(
        {.name = QStringLiteral("QRDBText_ShipName"), .rect = QRectF(18, 0, 110, 6), .font = font(10, true)});
    header.add({.name = QStringLiteral("QRDBImage_Logo"),
                .kind = ItemKind::Image,
                .rect = QRectF(Width - 50, 0, 50, 25),
                .stretch = true});
    header.add({.name = QStringLiteral("QRLabel_Program"),
                .rect = QRectF(0, 9, 120, 8),
                .text = QStringLiteral("Orvel Steam Analyzer :"),
                .font = font(14, true)});
    header.add({.name = QStringLiteral("QRLabel_Title"),
                .rect = QRectF(0, 17, 120, 8),
                .text = QStringLiteral("System Constants"),
                .font = font(14, true)});
    addRule(header, QStringLiteral("QRShape_HeaderRule"), 29, Qt::red, 0.5);

    Band& columns = QuickRep.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 8);
    // Each caption is bold, 6 mm high and 1 mm below the band top, and uses the same left edge and
    // width as the matching detail field, so caption and value line up.
    const auto heading = [&](const char* name, const char* text, double left, double width,
                             Qt::Alignment alignment) {
        columns.add({.name = QString::fromLatin1(name),
                     .rect = QRectF(left, 1, width, 6),
                     .text = QString::fromLatin1(text),
                     .font = font(10, true),
                     .alignment = alignment | Qt::AlignTop});
    };
    heading("QRLabel_Index", "Index", IndexLeft, IndexWidth, Qt::AlignRight);
    heading("QRLabel_Description", "Description", DescriptionLeft, DescriptionWidth, Qt::AlignLeft);
    heading("QRLabel_Value", "Value", ValueLeft, ValueWidth, Qt::AlignRight);
    heading("QRLabel_Unit", "Unit", UnitLeft, UnitWidth, Qt::AlignLeft);
    // The rule at 7.8 mm lies just inside the 8 mm band, under the captions.
    addRule(columns, QStringLiteral("QRShape_ColumnRule"), 7.8, Qt::black, 0.3);
    addSeparators(columns, QStringLiteral("QRShape_ColumnSeparator"), 8);

    Band& detail = QuickRep.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 6);
    // The value lambda copies the table pointer and the field name because table and fieldText are
    // locals of this call. The field is looked up by name each time the item is printed, so it
    // shows whichever constants_ record is current.
    const auto field = [&](const char* name, const char* fieldName, double left, double width,
                           Qt::Alignment alignment) {
        db::Table* table = &constants_;
        const QString fieldText = QString::fromLatin1(fieldName);
        detail.add({.name = QString::fromLatin1(name),
                    .rect = QRectF(left, 0.5, width, 5),
                    .value = [table, fieldText] { return table->fieldByName(fieldText).displayText(); },
                    .alignment = alignment | Qt::AlignTop});
    };
    field("QRDBText_Index", "Index", IndexLeft, IndexWidth, Qt::AlignRight);
    field("QRDBText_Description", "Description", DescriptionLeft, DescriptionWidth, Qt::AlignLeft);
    field("QRDBText_Value", "Value", ValueLeft, ValueWidth, Qt::AlignRight);
    field("QRDBText_Unit", "Unit", UnitLeft, UnitWidth, Qt::AlignLeft);
    addSeparators(detail, QStringLiteral("QRShape_DetailSeparator"), 6);

    // This band only draws a closing rule under the last row.
    Band& summary = QuickRep.addBand(BandType::Summary, QStringLiteral("SummaryBand1"), 4);
    addRule(summary, QStringLiteral("QRShape_SummaryRule"), 0, Qt::black, 0.3);

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 12);
    footer.add({.name = QStringLiteral("QRLabel_Page"),
                .rect = QRectF(0, 4, 12, 6),
                .text = QStringLiteral("Page :")});
    footer.add({.name = QStringLiteral("QRSysData_PageNumber"),
                .kind = ItemKind::PageNumber,
                .rect = QRectF(12, 4, 20, 6)});
    footer.add({.name = QStringLiteral("QRLabel_ReportPrinted"),
                .rect = QRectF(104, 4, 38, 6),
                .text = QStringLiteral("Report printed : "),
                .alignment = Qt::AlignRight | Qt::AlignTop});
    footer.add({.name = QStringLiteral("QRLabel_Date"),
                .rect = QRectF(142, 4, Width - 142, 6),
                .text = QStringLiteral("N/A")});
    addRule(footer, QStringLiteral("QRShape_FooterRule"), 1, Qt::red, 0.5);
    // Forwards to PageFooterBand1BeforePrint, so the date label is rewritten whenever the footer's
    // hook runs.
    footer.beforePrint = [this](Band& band, PrintContext& context) {
        return PageFooterBand1BeforePrint(band, context);
    };

    // Ties the report's record loop to constants_, so rows print in that table's order from first
    // until eof.
    QuickRep.data = DataLoop{.first = [this] { constants_.first(); },
                             .eof = [this] { return constants_.eof(); },
                             .next = [this] { constants_.next(); }};
    // The header values are reloaded at the start of every run, so edits to the options table show
    // up in the next printout.
    QuickRep.beforePrint = [this](Report&) { readOptions(); };
}

// If options_ is inactive or has no records, shipName and logo stay empty. That clears the ship
// name and hides the logo instead of keeping values from an earlier run.
void TQR_SystemConstants::readOptions()
{
    Band& header = QuickRep.band(QStringLiteral("PageHeaderBand1"));
    QString shipName;
    QImage logo;
    if (options_.active() && !options_.isEmpty()) {
        shipName = options_.fieldByName(QStringLiteral("ShipName")).displayText();
        // findField lets a table without a Logo field pass, and a null field leaves logo null, so
        // the image item is hidden.
        if (db::Field* field = options_.findField(QStringLiteral("Logo")); field && !field->isNull())
            logo = dbcontrols::decodeGraphic(field->asBytes());
    }
    header.item(QStringLiteral("QRDBText_ShipName")).text = shipName;
    Item& image = header.item(QStringLiteral("QRDBImage_Logo"));
    image.image = logo;
    // The logo is also hidden when decoding yields a null image.
    image.visible = !logo.isNull();
}

// Reads the wall clock at the moment the hook runs instead of using context.printTime, so the
// stamp reflects when the footer is printed.
bool TQR_SystemConstants::PageFooterBand1BeforePrint(Band& band, PrintContext&)
{
    band.item(QStringLiteral("QRLabel_Date")).text =
        FormatDateTime(QStringLiteral("dd-mmm-yyyy  hh:nn"), QDateTime::currentDateTime());
    return true;
}

PreparedReport TQR_SystemConstants::prepare()
{
    return QuickRep.prepare();
}

// Prepares the report afresh on every call and returns printReportWithProgress's result. No
// zero-page check is made here.
bool TQR_SystemConstants::print(QPrinter& printer, QWidget* parent)
{
    return printReportWithProgress(prepare(), printer, parent);
}

} // namespace zet::config
