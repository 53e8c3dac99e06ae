/*
 * Builds two reports, the reference plots and the plant operation summary, on the same band system
 * and common page header and footer. TQR_XYPlot reads the plot configuration at each prepare()
 * into models and into QPictures drawn ahead of time. Its data loop then prints one detail band
 * per plot, which scales its picture into the chart item. TQR_PlantOp reads the checks and detail
 * tables into two vectors at each prepare(). Its outer loop runs section 0 for the summary and
 * section 1 for the details, and each band returns false to stay out of the section it does not
 * belong to.
 */
#include "zet/reports/TQR_XYPlot.h"

#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/db/Table.h"
#include "zet/reports/ReportPageFrame.h"
#include "zet/xyplot/XYPlot.h"

#include <qcustomplot.h>

#include <QHash>

namespace zet::reports {

using namespace zet::xyplot;

using namespace zet::report;

namespace {

constexpr double Width = 184.6; // A4 portrait less the side margins
constexpr double PixelMm = 25.4 / 96;
// The chart width in pixels at 96 dpi: 184.6 mm is about 697.7 px, which truncates to 697.
constexpr int ChartWidthPx = int(Width / PixelMm);

QFont arial(int pointSize, bool bold = false)
{
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    return f;
}

// A unit table that finds nothing. It stands in when there is no current unit table, so that
// XYPlotTables always has a table to refer to.
struct NoUnits : data::UnitTable {
    std::optional<data::UnitRow> find(const QString&) override { return std::nullopt; }
};

// The chart of one plot as the report shows it: framed, white, with its
// title and the legend entries of the series that have a legend text.
QPicture ChartPicture(const XYPlotModel& model)
{
    // The chart is drawn off screen at ChartWidthPx by ChartHeight pixels, the same size the band
    // later scales from.
    QCustomPlot chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(ChartWidthPx, TQR_XYPlot::ChartHeight);
    chart.setBackground(Qt::white);
    auto* title = new QCPTextElement(&chart, model.title);
    QFont font = arial(12, true);
    font.setItalic(true);
    title->setFont(font);
    title->setTextColor(QColor(0x00, 0x40, 0x80)); // $804000
    // Inserting row 0 places the title above the plot's axis area.
    chart.plotLayout()->insertRow(0);
    chart.plotLayout()->addElement(0, 0, title);
    chart.legend->setBrush(QColor(0xFF, 0xFF, 0xBA)); // $BAFFFF
    SetXYPlotModel(chart, model, XYLegend::FromModel);
    QPicture picture;
    QCPPainter painter(&picture);
    // Real text and lines, no cached pixmaps: the drawing is scaled and printed.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // The chart is drawn first and the border after it, so the border lies on top. Stopping at
    // width-1 and height-1 keeps the border inside the picture.
    chart.toPainter(&painter, ChartWidthPx, TQR_XYPlot::ChartHeight);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, ChartWidthPx - 1, TQR_XYPlot::ChartHeight - 1));
    painter.end();
    return picture;
}

} // namespace

// The library is kept so that every prepare() builds the models from it again.
TQR_XYPlot::TQR_XYPlot(data::TDM_System& dm, XYPlotLibrary library) : dm_(dm), library_(std::move(library))
{
    build();
}

void TQR_XYPlot::build()
{
    QuickRep.title = QStringLiteral("Orvel Steam Analyzer, Reference Plot Report");
    QuickRep.marginsMm = QMarginsF(12.7, 12.7, 12.7, 12.7);
    // A fixed header height of 145 px, about 38.4 mm.
    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 145 * PixelMm);
    AddCommonPageHeader(header, Width, QStringLiteral("Orvel Steam Analyzer :"));
    header.add({.name = QStringLiteral("QRLabel_ReportType"),
                .rect = QRectF(62, 0, 60, 7),
                .text = QStringLiteral("Reference Plots"),
                .font = arial(14, true)});
    header.beforePrint = [this](Band& b, PrintContext& c) { return QRBand1BeforePrint(b, c); };

    // The chart item spans the full width and is ChartHeight px tall, converted to mm inside a
    // band that is DetailBandHeight px tall.
    Band& detail = QuickRep.addBand(BandType::Detail, QStringLiteral("QRBand2"), DetailBandHeight * PixelMm);
    detail.add({.name = QStringLiteral("QRChart"),
                .kind = ItemKind::Custom,
                .rect = QRectF(0, 0, Width, ChartHeight * PixelMm)});
    detail.beforePrint = [this](Band& b, PrintContext& c) { return QRBand2BeforePrint(b, c); };

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 7);
    AddCommonPageFooter(footer, Width);
    footer.beforePrint = [this](Band& b, PrintContext& c) { return PageFooterBand1BeforePrint(b, c); };

    // PlotIndex serves as the index into both plots and pictures_, which readPlots fills side by
    // side.
    QuickRep.data = DataLoop{[this] { PlotIndex = 0; }, [this] { return PlotIndex >= int(plots.size()); },
                             [this] { ++PlotIndex; }};
}

void TQR_XYPlot::readPlots()
{
    // Both vectors are cleared first, so a repeated prepare() does not add the plots a second
    // time.
    plots.clear();
    pictures_.clear();
    db::Table& config = dm_.Tab_XYPlotConfig;
    if (!config.active())
        return;
    // The configuration is read once for the whole report: each plot from
    // the first row that carries its PlotID, as the page finds it.
    config.refresh();
    struct Row {
        QString id;
        int recNo;
    };
    std::vector<Row> rows;
    QHash<QString, int> firstRow;
    // First pass: each row with a non-empty PlotID adds one entry, and that entry carries the
    // record number of the first row with the same PlotID.
    for (config.first(); !config.eof(); config.next()) {
        const QString id = config.fieldByName(QStringLiteral("PlotID")).asString();
        if (id.isEmpty())
            continue;
        if (!firstRow.contains(id))
            firstRow.insert(id, config.recNo());
        rows.push_back({id, firstRow.value(id)});
    }
    data::UnitTable* units = data::currentUnitTable();
    NoUnits noUnits;
    const XYPlotTables tables{config, dm_.Tab_VarConfig, dm_.Tab_VarGroup, units ? *units : noUnits};
    for (const Row& row : rows) {
        // A plot lets pending events run and a message waits for its OK:
        // when the table was moved or read again meanwhile, the plot is
        // looked for again.
        config.setRecNo(row.recNo);
        // When the cursor did not land on the expected row with the expected PlotID, the model is
        // searched for by id instead.
        const bool there = config.recNo() == row.recNo &&
                           config.fieldByName(QStringLiteral("PlotID")).asString() == row.id;
        XYPlotModel model =
            there ? BuildXYPlotModelOfRow(tables, library_) : BuildXYPlotModel(row.id, tables, library_);
        // A plot that is not found is skipped for both vectors, which keeps plots and pictures_ at
        // the same index.
        if (!model.found)
            continue;
        if (!model.message.isEmpty())
            msg::show(model.message);
        pictures_.push_back(ChartPicture(model));
        plots.push_back(std::move(model));
    }
    // Leaves the configuration table on its first row.
    config.first();
}

PreparedReport TQR_XYPlot::prepare()
{
    readPlots();
    return QuickRep.prepare();
}

bool TQR_XYPlot::QRBand1BeforePrint(Band& band, PrintContext&)
{
    FillCommonPageHeader(band, ReadPageHeaderData(dm_));
    return true;
}

bool TQR_XYPlot::QRBand2BeforePrint(Band& band, PrintContext&)
{
    // at() throws if PlotIndex runs past the pictures that were drawn.
    const QPicture picture = pictures_.at(std::size_t(PlotIndex));
    // The picture's resolution is asked for here: the first question checks
    // the whole recording, which is better done before the pages are drawn.
    const double dpiX = picture.logicalDpiX();
    const double dpiY = picture.logicalDpiY();
    // The draw function holds its own copy of the picture and the resolutions, so it needs nothing
    // from the report when it runs.
    band.item(QStringLiteral("QRChart")).draw = [picture, dpiX, dpiY](QPainter& painter, const QRectF& rect) {
        painter.save();
        painter.translate(rect.topLeft());
        // A picture plays back scaled by the target's resolution over its own.
        const QPaintDevice* device = painter.device();
        // Without a paint device the scale falls back to 1.
        const double rx = device ? dpiX / device->logicalDpiX() : 1;
        const double ry = device ? dpiY / device->logicalDpiY() : 1;
        // Maps the picture's ChartWidthPx by ChartHeight pixels onto the item's rectangle.
        painter.scale(rx * rect.width() / ChartWidthPx, ry * rect.height() / ChartHeight);
        painter.drawPicture(0, 0, picture);
        painter.restore();
    };
    return true;
}

bool TQR_XYPlot::PageFooterBand1BeforePrint(Band& band, PrintContext& context)
{
    return CommonPageFooterBeforePrint(band, context);
}

// --- plant operation ---

TQR_PlantOp::TQR_PlantOp(data::TDM_System& dm) : dm_(dm)
{
    build();
}

void TQR_PlantOp::build()
{
    QuickRep.title = QStringLiteral("Orvel Steam Analyzer, Plant Operation Summary Report");
    QuickRep.marginsMm = QMarginsF(12.7, 12.7, 12.7, 12.7);
    Band& header = QuickRep.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 10);
    // The header is as tall as the common header needs plus 2 mm.
    header.heightMm = AddCommonPageHeader(header, Width, QStringLiteral("Orvel Steam Analyzer :")) + 2;
    header.add({.name = QStringLiteral("QRLabel_ReportType"),
                .rect = QRectF(62, 0, 60, 7),
                .text = QStringLiteral("Plant Operation"),
                .font = arial(14, true)});
    header.beforePrint = [this](Band& b, PrintContext& c) { return QRBand1BeforePrint(b, c); };

    QFont heading = arial(11, true);
    heading.setUnderline(true);
    Band& summaryHeader = QuickRep.addBand(BandType::GroupHeader, QStringLiteral("QRBand_GroupSummary"), 9);
    summaryHeader.add({.name = QStringLiteral("QRLabel_Summary"),
                       .rect = QRectF(0, 2, 60, 6),
                       .text = QStringLiteral("SUMMARY"),
                       .font = heading});
    // The SUMMARY heading prints only in section 0.
    summaryHeader.beforePrint = [this](Band&, PrintContext&) { return section_ == 0; };

    Band& detailHeader = QuickRep.addBand(BandType::GroupHeader, QStringLiteral("QRBand_GroupDetail"), 15);
    detailHeader.add({.name = QStringLiteral("QRLabel_Details"),
                      .rect = QRectF(0, 3, 60, 6),
                      .text = QStringLiteral("DETAILS"),
                      .font = heading});
    // Adds a column title at y = 10 mm, below the DETAILS heading.
    const auto column = [&detailHeader](const char* name, const char* text, double x, double w) {
        detailHeader.add({.name = QString::fromLatin1(name),
                          .rect = QRectF(x, 10, w, 4.5),
                          .text = QString::fromLatin1(text),
                          .font = arial(8, true)});
    };
    column("QRLabel_Description", "Description", 0, 55);
    column("QRLabel_Condition", "Condition", 56, 20);
    column("QRLabel_Actual", "Actual value", 77, 25);
    column("QRLabel_Checklist", "Checklist", 103, 55);
    column("QRLabel_Normal", "Normal value", 159, 25);
    detailHeader.beforePrint = [this](Band& b, PrintContext& c) {
        return QRBand_GroupDetailBeforePrint(b, c);
    };

    Band& summaryLine = QuickRep.addBand(BandType::SubDetail, QStringLiteral("QRSubDetail_Summary"), 5);
    summaryLine.add(
        {.name = QStringLiteral("QRDBText_Description"), .rect = QRectF(0, 0.5, 120, 4.5), .font = arial(9)});
    summaryLine.add(
        {.name = QStringLiteral("QRDBText_Result"), .rect = QRectF(125, 0.5, 30, 4.5), .font = arial(9)});
    summaryLine.beforePrint = [this](Band& b, PrintContext& c) {
        return QRSubDetail_SummaryBeforePrint(b, c);
    };

    Band& detailLine = QuickRep.addBand(BandType::SubDetail, QStringLiteral("QRSubDetail_Details"), 6);
    QFont italic = arial(8);
    italic.setItalic(true);
    // The detail cells wrap their text, so a long checklist entry makes the line taller.
    const auto cell = [&detailLine](const char* name, double x, double w, QFont font, QColor color) {
        detailLine.add({.name = QString::fromLatin1(name),
                        .rect = QRectF(x, 0.5, w, 4.5),
                        .font = font,
                        .color = color,
                        .wordWrap = true});
    };
    cell("QRDBText_DetailDescription", 0, 55, arial(8, true), Qt::black);
    cell("QRDBText_Condition", 56, 20, arial(8, true), Qt::red);
    cell("QRDBText_ActualText", 77, 25, arial(8), Qt::black);
    cell("QRDBText_Checklist", 103, 55, italic, Qt::black);
    cell("QRDBText_NormalText", 159, 25, arial(8), Qt::black);
    // The detail line prints only in section 1, filled from details[row_].
    detailLine.beforePrint = [this](Band& b, PrintContext&) {
        if (section_ != 1)
            return false;
        const DetailRow& r = details.at(std::size_t(row_));
        b.item(QStringLiteral("QRDBText_DetailDescription")).text = r.description;
        b.item(QStringLiteral("QRDBText_Condition")).text = r.condition;
        b.item(QStringLiteral("QRDBText_ActualText")).text = r.actualText;
        b.item(QStringLiteral("QRDBText_Checklist")).text = r.checklist;
        b.item(QStringLiteral("QRDBText_NormalText")).text = r.normalText;
        return true;
    };

    Band& footer = QuickRep.addBand(BandType::PageFooter, QStringLiteral("PageFooterBand1"), 7);
    AddCommonPageFooter(footer, Width);
    footer.beforePrint = [this](Band& b, PrintContext& c) { return PageFooterBand1BeforePrint(b, c); };

    // Only two sections run: 0 for the summary and 1 for the details, and the loop ends when
    // section_ reaches 2.
    QuickRep.data =
        DataLoop{[this] { section_ = 0; }, [this] { return section_ > 1; }, [this] { ++section_; }};
    QuickRep.subData = DataLoop{[this] { row_ = 0; },
                                [this] {
                                    // The line loop's length follows the section: the summary rows
                                    // in section 0 and the detail rows in section 1.
                                    const std::size_t n = section_ == 0 ? summary.size() : details.size();
                                    return std::size_t(row_) >= n;
                                },
                                [this] { ++row_; }};
}

void TQR_PlantOp::readRows()
{
    summary.clear();
    details.clear();
    // A missing field reads as an empty string, not as an error.
    const auto text = [](db::Table& t, const char* name) {
        const db::Field* f = t.findField(QString::fromLatin1(name));
        return f ? f->asString() : QString();
    };
    db::Table& checks = dm_.Tab_PlantOp;
    if (checks.active()) {
        for (checks.first(); !checks.eof(); checks.next())
            summary.push_back({text(checks, "Description"), text(checks, "Result")});
        // Each table is left on its first row after it is read.
        checks.first();
    }
    db::Table& detail = dm_.Tab_QRPlantOpDetail;
    if (detail.active()) {
        for (detail.first(); !detail.eof(); detail.next())
            details.push_back({text(detail, "Description"), text(detail, "Condition"),
                               text(detail, "ActualText"), text(detail, "Checklist"),
                               text(detail, "NormalText")});
        detail.first();
    }
}

PreparedReport TQR_PlantOp::prepare()
{
    readRows();
    return QuickRep.prepare();
}

bool TQR_PlantOp::QRBand1BeforePrint(Band& band, PrintContext&)
{
    FillCommonPageHeader(band, ReadPageHeaderData(dm_));
    return true;
}

bool TQR_PlantOp::QRBand_GroupDetailBeforePrint(Band&, PrintContext&)
{
    // The DETAILS heading and its column titles are left out when there are no detail rows.
    return section_ == 1 && !details.empty();
}

bool TQR_PlantOp::QRSubDetail_SummaryBeforePrint(Band& band, PrintContext&)
{
    if (section_ != 0)
        return false;
    const SummaryRow& r = summary.at(std::size_t(row_));
    // Only an exact "OK" or "N/A" counts as good. Any other result gets a bold description and red
    // text. The bold setting is made on every line, so no line keeps the previous line's style.
    const bool good = r.result == QLatin1String("OK") || r.result == QLatin1String("N/A");
    Item& description = band.item(QStringLiteral("QRDBText_Description"));
    description.text = r.description;
    description.font.setBold(!good);
    Item& result = band.item(QStringLiteral("QRDBText_Result"));
    result.text = r.result;
    result.color = good ? QColor(Qt::black) : QColor(Qt::red);
    return true;
}

bool TQR_PlantOp::PageFooterBand1BeforePrint(Band& band, PrintContext& context)
{
    return CommonPageFooterBeforePrint(band, context);
}

} // namespace zet::reports
