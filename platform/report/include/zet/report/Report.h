#pragma once

// Banded reports, laid out in millimetres.
//
// A Report is a list of bands (page header, title, column header, group
// header, detail, sub-detail, group footer, summary, page footer), each a list
// of named items (labels, data texts, images, rules, boxes, page numbers,
// custom drawings such as charts). prepare() runs the data loops, calls the
// band handlers just before each band prints (they fill labels, hide items,
// change heights, ask for a new page) and lays the bands out into pages once.
// The PreparedReport it returns can be inspected as text and positions, shown
// in a preview, printed, or appended to a PDF document (ReportOutput.h).

#include "zet/report/PreparedReport.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <functional>
#include <memory>
#include <vector>

namespace zet::report {

enum class BandType {
    PageHeader,
    Title,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetail,
    GroupFooter,
    Summary,
    PageFooter
};

enum class ItemKind {
    Label,      // text, or the result of `value` when set
    PageNumber, // text followed by the page number
    Image,      // image, stretched to the rectangle or drawn at its size
    HLine,      // a rule along the rectangle's top
    VLine,      // a rule along the rectangle's left side
    Box,        // frame and/or fill
    Custom,     // draw(painter, rectangle in device pixels)
};

struct Item {
    QString name{};
    ItemKind kind = ItemKind::Label;
    QRectF rect{}; // millimetres, relative to the band's top left (inside the margins)
    bool visible = true;
    QString text{};
    std::function<QString()> value{}; // data-bound text, read at print time
    QFont font = QFont(QStringLiteral("Arial"), 10);
    QColor color = Qt::black; // text or rule colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false; // the band grows to hold wrapped text
    double penWidthMm = 0.2;
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool frame = false;            // Box, Label: a frame on all four sides
    QColor fill = Qt::transparent; // Box, Label: background
    QImage image{};
    bool stretch = true;
    std::function<void(QPainter&, const QRectF&)> draw{};
    std::function<void(Item&, QString& text)> onPrint{}; // may change the text about to print

    QString resolvedText() const { return value ? value() : text; }
};

class Report;

// What a band handler sees and may ask for.
struct PrintContext {
    Report* report = nullptr;
    int pageNumber = 0;
    double positionMm = 0;   // current print position, from the top of the paper
    double pageHeightMm = 0; // paper length in the current orientation
    double bottomMarginMm = 0;
    double lastHeightMm = 0; // after a band printed: its height including growth
    double lastGrowthMm = 0; // after a band printed: how much it grew
    bool newPageRequested = false;
    QDateTime printTime; // when prepare() started

    void newPage() { newPageRequested = true; }
};

struct Band {
    QString name;
    BandType type = BandType::Detail;
    double heightMm = 10;
    bool enabled = true;
    bool forceNewPage = false; // start a new page before this band (not when the page is still empty)
    std::vector<Item> items;
    // Before printing: return false to skip the band this time.
    std::function<bool(Band&, PrintContext&)> beforePrint;
    std::function<void(Band&, PrintContext&)> afterPrint;

    Item& add(Item item);
    Item& item(const QString& itemName); // throws zet::Error when missing
};

// A record loop: first(), then while !eof(): ... next().
struct DataLoop {
    std::function<void()> first;
    std::function<bool()> eof;
    std::function<void()> next;

    bool isSet() const { return first && eof && next; }
    // A loop over n rows that keeps the current row in `row`.
    static DataLoop counting(int n, int& row);
};

class Report {
public:
    QString title; // the document title for the printing system
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm = QMarginsF(12.7, 10, 12.7, 10);
    bool printIfEmpty = true;

    DataLoop data;    // drives group header, detail and group footer, once per record; unset: once
    DataLoop subData; // run for each record of `data`: drives the sub-detail
    std::function<void(Report&)> beforePrint; // start of every prepare()

    Band& addBand(BandType type, const QString& name, double heightMm);
    Band& band(const QString& name); // throws zet::Error when missing
    std::vector<std::unique_ptr<Band>>& bands() { return bands_; }

    QSizeF paperSizeMm() const; // in the current orientation

    // Lays the report out into pages. Handlers run on this thread.
    PreparedReport prepare();

private:
    std::vector<std::unique_ptr<Band>> bands_;
};

} // namespace zet::report
