/*
 * Builds a landscape A4 printout of the variable configuration. Each groups_ record prints its
 * group name in the detail band, followed by variables_ rows in a sub-detail band of twenty narrow
 * columns. The page header carries the logo, title, vessel name, print time, page number and two
 * rows of column captions. The grouping depends on a master link: prepare first ties variables_ to
 * groups_ on VarGroup with filtering off, then runs QuickRep.prepare, and a scope guard afterwards
 * removes the link and turns filtering back on. The vessel name and logo are reloaded from
 * options_ at every run.
 */
#include "zet/config/TQR_Variables.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/data/ReportHeader.h"
#include "zet/db/Table.h"
#include "zet/report/ReportOutput.h"

#include <QScopeGuard>

namespace zet::config {

using namespace zet::data;
using namespace zet::report;

namespace {

// The columns fill this width exactly: the last one starts at 261 and is 10.6 mm wide, ending at
// 271.6.
constexpr double Width = 271.6; // A4 landscape less the side margins

// One printed column of the variables table. field is both the database field name and, with a
// prefix, the name of its caption and value items.
struct Column {
    const char* field;
    double left;
    double width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Columns run left to right with gaps of about 1 mm. The group captions in build span runs of
// them; for example, Calculation Ref. covers 68 to 113, from CalcRefArray to the end of
// CalcRefIndexMean (105 + 8). Adding or moving a column means updating those spans and the titles
// list, which is matched to this table by position.
const Column Columns[] = {
    {"VarName", 0, 30},
    {"VarType", 31, 15},
    {"Unit", 47, 13},
    {"Decimals", 61, 6, Qt::AlignRight},
    {"CalcRefArray", 68, 4, Qt::AlignRight},
    {"CalcRefIndex1", 73, 7, Qt::AlignRight},
    {"CalcRefIndex2", 81, 7, Qt::AlignRight},
    {"CalcRefIndex3", 89, 7, Qt::AlignRight},
    {"CalcRefIndex4", 97, 7, Qt::AlignRight},
    {"CalcRefIndexMean", 105, 8, Qt::AlignRight},
    {"QUBRef1", 115, 16},
    {"QUBRef2", 132, 16},
    {"QUBRef3", 149, 16},
    {"QUBRef4", 166, 16},
    {"AbsLimitMin", 183, 13, Qt::AlignRight},
    {"AbsLimitMax", 197, 13, Qt::AlignRight},
    {"RelLimitMinVar", 211, 18},
    {"RelLimitMaxVar", 230, 18},
    {"RelLimitMinMult", 249, 11, Qt::AlignRight},
    {"RelLimitMaxMult", 261, 10.6, Qt::AlignRight},
};

QFont font(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

} // namespace

TQR_Variables::TQR_Variables(db::Table& groups, db::Table& variables, db::Table& options)
    : groups_(groups), variables_(variables), options_(options)
{
    build();
}

void TQR_Variables::build()
{
    QuickRep.title = QStringLiteral("ZET - Variable Configuration Printout");
    QuickRep.pageSize = QPageSize(QPageSize::A4);
    QuickRep.orientation = QPageLayout::Landscape;
    QuickRep.printIfEmpty = true;

    // The column captions live in this page header band rather than in a column header band, which
    // is why it is 42 mm high.
    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 42);
    header.add({.name = QStringLiteral("QRDBImage_Logo"),
                .kind = ItemKind::Image,
                .rect = QRectF(0, 0, 40, 20),
                .stretch = true});
    header.add({.name = QStringLiteral("QRLabel_Title"),
                .rect = QRectF(45, 1, 150, 7),
                .text = QStringLiteral("Orvel Steam Analyzer : Variable Configuration Printout"),
                .font = font(12, true)});
    header.add({.name = QStringLiteral("QRLabel_Vessel"),
                .rect = QRectF(45, 10, 16, 5),
                .text = QStringLiteral("Vessel : "),
                .font = font(9)});
    header.add(
        {.name = QStringLiteral("QRDBText_ShipName"), .rect = QRectF(61, 10, 100, 5), .font = font(9)});
    header.add({.name = QStringLiteral("QRLabel_Printed"),
                .rect = QRectF(200, 1, 18, 5),
                .text = QStringLiteral("Printed : "),
                .font = font(9)});
    header.add({.name = QStringLiteral("QRLabel_PrintTime"), .rect = QRectF(218, 1, 53, 5), .font = font(9)});
    header.add({.name = QStringLiteral("QRSysData_Page"),
                .kind = ItemKind::PageNumber,
                .rect = QRectF(200, 7, 71, 5),
                .text = QStringLiteral("Page :"),
                .font = font(9)});
    header.add({.name = QStringLiteral("QRShape_HeaderRule"),
                .kind = ItemKind::HLine,
                .rect = QRectF(0, 23, Width, 0),
                .color = Qt::red,
                .penWidthMm = 0.5});
    // Captions are bold 7 pt and 4.5 mm high. top picks the row: 26 for the group captions and 31
    // for the per-column captions, which end at 35.5 mm, above the rule at 37.
    const auto heading = [&](const QString& name, const QString& text, double left, double width, double top,
                             Qt::Alignment alignment = Qt::AlignLeft) {
        header.add({.name = name,
                    .rect = QRectF(left, top, width, 4.5),
                    .text = text,
                    .font = font(7, true),
                    .alignment = alignment | Qt::AlignTop});
    };
    // Each group caption is centred over the columns it covers; the last one ends at 249 + 22.6 =
    // 271.6 mm, the full width.
    heading(QStringLiteral("QRLabel_CalcRef"), QStringLiteral("Calculation Ref."), 68, 45, 26,
            Qt::AlignHCenter);
    heading(QStringLiteral("QRLabel_QUBRef"), QStringLiteral("QUB Variable Reference"), 115, 67, 26,
            Qt::AlignHCenter);
    heading(QStringLiteral("QRLabel_AbsLimit"), QStringLiteral("Abs. Limit"), 183, 27, 26, Qt::AlignHCenter);
    heading(QStringLiteral("QRLabel_RelLimit"), QStringLiteral("Rel. Limit"), 211, 37, 26, Qt::AlignHCenter);
    heading(QStringLiteral("QRLabel_RelMult"), QStringLiteral("Rel. Mult."), 249, 22.6, 26, Qt::AlignHCenter);
    // Must keep the same count and order as Columns (twenty entries), because the loop below
    // indexes it in step with Columns. An empty title, as for CalcRefArray, leaves that column
    // without a caption.
    const char* titles[] = {
        "Variable Name", "Type",  "Unit",  "Dec.",  "",     "1",    "2",    "3",    "4",    "Mean",
        "QUB 1",         "QUB 2", "QUB 3", "QUB 4", "Min.", "Max.", "Min.", "Max.", "Min.", "Max"};
    int i = 0;
    for (const Column& c : Columns) {
        const QString title = QString::fromLatin1(titles[i++]);
        if (!title.isEmpty())
            heading(QStringLiteral("QRLabel_") + QString::fromLatin1(c.field), title, c.left, c.width, 31,
                    c.alignment);
    }
    header.add({.name = QStringLiteral("QRShape_HeadingRule"),
                .kind = ItemKind::HLine,
                .rect = QRectF(0, 37, Width, 0),
                .penWidthMm = 0.3});
    // Fills the print-time label through QRBand1BeforePrint.
    header.beforePrint = [this](Band& band, PrintContext& context) {
        return QRBand1BeforePrint(band, context);
    };

    // One row per group, showing only the group name in bold; its variables print in the
    // sub-detail band that follows.
    Band& detail = QuickRep.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 7);
    {
        // The block scopes this pointer, and the value lambda copies it, so the lambda reads the
        // current groups_ record whenever the item is printed.
        db::Table* groups = &groups_;
        detail.add(
            {.name = QStringLiteral("QRDBText_VarGroup"),
             .rect = QRectF(0, 1.5, 120, 5),
             .value = [groups] { return groups->fieldByName(QStringLiteral("VarGroup")).displayText(); },
             .font = font(9, true)});
    }

    Band& sub = QuickRep.addBand(BandType::SubDetail, QStringLiteral("SubDetailBand1"), 4.5);
    // Each column becomes a value item named QRDBText_ plus its field, read from the current
    // variables_ record when printed.
    for (const Column& c : Columns) {
        db::Table* variables = &variables_;
        const QString field = QString::fromLatin1(c.field);
        sub.add({.name = QStringLiteral("QRDBText_") + field,
                 .rect = QRectF(c.left, 0.3, c.width, 4),
                 .value = [variables, field] { return variables->fieldByName(field).displayText(); },
                 .font = font(7),
                 .alignment = c.alignment | Qt::AlignTop});
    }

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 4);
    footer.add({.name = QStringLiteral("QRShape_FooterRule"),
                .kind = ItemKind::HLine,
                .rect = QRectF(0, 1, Width, 0),
                .color = Qt::red,
                .penWidthMm = 0.5});

    // The outer loop walks groups_. The inner loop walks variables_, which PrepareVariableReport
    // ties to groups_ on VarGroup.
    QuickRep.data = DataLoop{.first = [this] { groups_.first(); },
                             .eof = [this] { return groups_.eof(); },
                             .next = [this] { groups_.next(); }};
    QuickRep.subData = DataLoop{.first = [this] { variables_.first(); },
                                .eof = [this] { return variables_.eof(); },
                                .next = [this] { variables_.next(); }};
    // Runs at each report run; a null logo hides the image item.
    QuickRep.beforePrint = [this](Report&) {
        const VesselHeading heading = ReadVesselHeading(options_);
        Band& band = QuickRep.band(QStringLiteral("QRBand1"));
        band.item(QStringLiteral("QRDBText_ShipName")).text = heading.shipName;
        Item& image = band.item(QStringLiteral("QRDBImage_Logo"));
        image.image = heading.logo;
        image.visible = !heading.logo.isNull();
    };
}

// Takes the stamp from context.printTime rather than reading the clock.
bool TQR_Variables::QRBand1BeforePrint(Band& band, PrintContext& context)
{
    band.item(QStringLiteral("QRLabel_PrintTime")).text =
        FormatDateTime(QStringLiteral("dd-mmm-yyyy  hh:nn"), context.printTime);
    return true;
}

// Turns filtering off on variables_ and links it to groups_ by VarGroup on both sides. Only
// zet::Error is caught: its message is kept in linkError_ and false is returned, while any other
// exception passes out.
bool TQR_Variables::PrepareVariableReport()
{
    try {
        variables_.setFiltered(false);
        variables_.setMasterSource(&groups_, QStringLiteral("VarGroup"), QStringLiteral("VarGroup"));
        return true;
    } catch (const zet::Error& e) {
        linkError_ = e.message();
        return false;
    }
}

void TQR_Variables::QRNumericBeforePrint()
{
    // On failure, two error messages are shown, but preparation still goes on with variables_ in
    // whatever state the failed link left it.
    if (!PrepareVariableReport()) {
        msg::error(QStringLiteral("An error occured during creation of temporary report tables : ") +
                   linkError_);
        msg::error(QStringLiteral("Printout of numeric values was NOT successful!"));
    }
}

// Undoes PrepareVariableReport by dropping the master link and turning filtering back on; it runs
// whether or not linking succeeded.
void TQR_Variables::QRNumericAfterPrint()
{
    variables_.clearMasterSource();
    variables_.setFiltered(true);
}

PreparedReport TQR_Variables::prepare()
{
    // The link must be in place before QuickRep.prepare walks the data. The guard is created
    // afterwards, so the undo runs when prepare returns or throws.
    QRNumericBeforePrint();
    const auto after = qScopeGuard([this] { QRNumericAfterPrint(); });
    return QuickRep.prepare();
}

// Every call prepares the report again, so the link is set and removed once per print.
bool TQR_Variables::print(QPrinter& printer, QWidget* parent)
{
    return printReportWithProgress(prepare(), printer, parent);
}

} // namespace zet::config
