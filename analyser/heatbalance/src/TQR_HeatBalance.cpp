/*
 * Builds a landscape A4 heat balance report from named bands: a page header, a "Key Values" title,
 * one detail row per Tab_HBKeyValues record, a legend and units summary, an image band on its own
 * page, and a footer. Printed values are read through closures at print time, not copied while the
 * report is built. The report's before-print handler fills the common header. The title band's
 * handler refreshes the key values and writes the trial date. Bands and items are found again by
 * name string, so those names must stay consistent.
 */
#include "zet/heatbalance/TQR_HeatBalance.h"

#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/heatbalance/HBKeyValues.h"
#include "zet/reports/ReportPageFrame.h"

namespace zet::heatbalance {

using namespace zet::reports;

using namespace zet::report;

namespace {

constexpr double Width = 277; // A4 landscape less the side margins
// Millimetres per pixel at 96 dpi, from 25.4 mm per inch; multiplying PictureHeight by this gives
// the image band height in mm.
constexpr double PixelMm = 25.4 / 96;

QFont arial(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

// build uses these captions both to lay out the header and to fill it. trialDateItem names the
// label that TitleBand1BeforePrint also writes, so the two strings must agree.
PageHeaderCaptions headerCaptions()
{
    PageHeaderCaptions c;
    c.condition = QStringLiteral("Trial Condition :");
    c.date = QStringLiteral("Trial Date");
    c.duration = QStringLiteral("Trial Duration");
    c.separateColons = true;
    c.trialDateItem = QStringLiteral("QRLbl_TrialDateTime");
    return c;
}

} // namespace

TQR_HeatBalance::TQR_HeatBalance(data::TDM_System& dm) : dm_(dm)
{
    build();
}

void TQR_HeatBalance::build()
{
    QuickRep.title = QStringLiteral("Orvel Steam Analyzer, Heat Balance Diagram");
    QuickRep.pageSize = QPageSize(QPageSize::A4);
    QuickRep.orientation = QPageLayout::Landscape;
    // 10 mm on the left and right leave the 277 mm Width that every band lays its items across.
    QuickRep.marginsMm = QMarginsF(10, 5, 10, 5);
    QuickRep.printIfEmpty = true;

    // PageHeaderBand1 and ChildBand1 are looked up again by name, so renaming either one here
    // breaks those lookups.
    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("PageHeaderBand1"), 0);
    header.heightMm = AddCommonPageHeader(
        header, Width, QStringLiteral("Orvel Steam Analyzer : Heat Balance Diagram"), headerCaptions());

    Band& title = QuickRep.addBand(BandType::Title, QStringLiteral("TitleBand1"), 10);
    QFont titleFont = arial(12, true);
    titleFont.setUnderline(true);
    title.add({.name = QStringLiteral("QRLabel_KeyValues"),
               .rect = QRectF(0, 2, 80, 7),
               .text = QStringLiteral("Key Values"),
               .font = titleFont,
               .color = QColor(0, 0, 0x80)});
    title.beforePrint = [this](Band& b, PrintContext& c) { return TitleBand1BeforePrint(b, c); };

    Band& detail = QuickRep.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 5.5);
    // Adds one detail item that reads the named field of the current Tab_HBKeyValues record when
    // it prints. The closure copies the table pointer and field name, so it outlives build; detail
    // itself is used only during build.
    const auto field = [this, &detail](const char* name, const char* fieldName, double left, double width,
                                       Qt::Alignment alignment) {
        db::Table* table = &dm_.Tab_HBKeyValues;
        const QString fieldText = QString::fromLatin1(fieldName);
        detail.add({.name = QString::fromLatin1(name),
                    .rect = QRectF(left, 0.5, width, 5),
                    .value = [table, fieldText] { return table->fieldByName(fieldText).asString(); },
                    .font = arial(10),
                    .alignment = alignment | Qt::AlignTop});
    };
    // Columns: description at 0–80 mm, value right-aligned at 82–110 mm, unit at 113–143 mm, each
    // 5 mm high inside the 5.5 mm row.
    field("QRDBText_Description", "Description", 0, 80, Qt::AlignLeft);
    field("QRDBText_VarValue", "VarValue", 82, 28, Qt::AlignRight);
    field("QRDBText_VarUnit", "VarUnit", 113, 30, Qt::AlignLeft);

    Band& summary = QuickRep.addBand(BandType::Summary, QStringLiteral("SummaryBand1"), 42);
    QFont legendFont = arial(11, true);
    legendFont.setUnderline(true);
    summary.add({.name = QStringLiteral("QRLabel_Legend"),
                 .rect = QRectF(0, 4, 60, 6),
                 .text = QStringLiteral("Legend"),
                 .font = legendFont,
                 .color = QColor(0, 0, 0x80)});
    // Each legend entry is a 12 × 2.5 mm coloured box set 1.5 mm below the caption's top, with the
    // caption starting 15 mm from the left.
    const auto medium = [&summary](const char* name, double top, QColor color, const char* caption) {
        summary.add({.name = QString::fromLatin1(name) + QStringLiteral("Box"),
                     .kind = ItemKind::Box,
                     .rect = QRectF(0, top + 1.5, 12, 2.5),
                     .fill = color});
        summary.add({.name = QString::fromLatin1(name),
                     .rect = QRectF(15, top, 70, 5),
                     .text = QString::fromLatin1(caption),
                     .font = arial(10)});
    };
    medium("QRLabel_Steam", 11, QColor(0x80, 0, 0), "Steam line");
    medium("QRLabel_Condensate", 16, QColor(0, 0, 0x80), "Condensate and feed lines");
    const struct {
        const char* caption;
        const char* field;
    } units[] = {{"Pressures", "UnitPressure"},
                 {"Temperatures", "UnitTemp"},
                 {"Enthalpies", "UnitEnt"},
                 {"Flows", "UnitFlow"}};
    // Unit rows sit at 22, 27, 32 and 37 mm; the last one ends at 42 mm, the summary band height.
    double top = 22;
    for (const auto& u : units) {
        summary.add({.name = QStringLiteral("QRLabel_") + QString::fromLatin1(u.caption),
                     .rect = QRectF(0, top, 30, 5),
                     .text = QString::fromLatin1(u.caption),
                     .font = arial(10)});
        db::Table* table = &dm_.Tab_HBUnits;
        const QString fieldName = QString::fromLatin1(u.field);
        QFont italic = arial(10);
        italic.setItalic(true);
        summary.add({.name = QStringLiteral("QRDBText_") + fieldName,
                     .rect = QRectF(32, top, 40, 5),
                     .value =
                         [table, fieldName] {
                             // Unlike the detail fields, these print blank when the units table is
                             // closed or has no rows.
                             if (!table->active() || table->isEmpty())
                                 return QString();
                             return table->fieldByName(fieldName).asString();
                         },
                     .font = italic});
        top += 5;
    }

    // A second summary band holding the diagram image, sized from the picture height in pixels. It
    // starts a new page both through forceNewPage and through its before-print handler.
    Band& picture =
        QuickRep.addBand(BandType::Summary, QStringLiteral("ChildBand1"), PictureHeight * PixelMm);
    picture.forceNewPage = true;
    picture.add({.name = QStringLiteral("QRImage1"),
                 .kind = ItemKind::Image,
                 .rect = QRectF(0, 0, Width, PictureHeight * PixelMm),
                 .stretch = false});
    picture.beforePrint = [this](Band& b, PrintContext& c) { return ChildBand1BeforePrint(b, c); };

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 7);
    AddCommonPageFooter(footer, Width);
    footer.beforePrint = [this](Band& b, PrintContext& c) { return PageFooterBand1BeforePrint(b, c); };

    db::Table* keyValues = &dm_.Tab_HBKeyValues;
    // The detail band repeats once per Tab_HBKeyValues record, walked from first to eof with the
    // table's own cursor.
    QuickRep.data = DataLoop{.first = [keyValues] { keyValues->first(); },
                             .eof = [keyValues] { return keyValues->eof(); },
                             .next = [keyValues] { keyValues->next(); }};
    // Fills the common page header from the data module before printing; the title band's handler
    // also writes the trial-date label.
    QuickRep.beforePrint = [this](Report&) {
        FillCommonPageHeader(QuickRep.band(QStringLiteral("PageHeaderBand1")), ReadPageHeaderData(dm_),
                             headerCaptions());
    };
}

// Returns a reference to the image item of ChildBand1, found by band name and item name.
Item& TQR_HeatBalance::QRImage1()
{
    return QuickRep.band(QStringLiteral("ChildBand1")).item(QStringLiteral("QRImage1"));
}

bool TQR_HeatBalance::TitleBand1BeforePrint(Band&, PrintContext&)
{
    // Recomputes the key-value rows before the title prints, then puts the page-header trial date
    // into the header's date label.
    heatbalance::RefreshHBKeyValues(dm_);
    QuickRep.band(QStringLiteral("PageHeaderBand1")).item(QStringLiteral("QRLbl_TrialDateTime")).text =
        ReadPageHeaderData(dm_).trialDate;
    return true;
}

bool TQR_HeatBalance::ChildBand1BeforePrint(Band&, PrintContext& context)
{
    context.newPage();
    return true;
}

bool TQR_HeatBalance::PageFooterBand1BeforePrint(Band& band, PrintContext& context)
{
    return CommonPageFooterBeforePrint(band, context);
}

PreparedReport TQR_HeatBalance::prepare()
{
    return QuickRep.prepare();
}

} // namespace zet::heatbalance
