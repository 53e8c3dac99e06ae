/*
 * Builds the trend plot into a QCustomPlot, in a screen or a print style, and paints the print
 * style into any QPainter. RenderTrendChart rebuilds the whole layout each time: an optional title
 * row, then a nested grid stacking one axis rect per slot with a separator between neighbours, and
 * last a rect carrying only the shared date axis. All rects and separators join one margin group
 * so their left and right edges line up. Every bottom axis uses one date ticker, so grid lines sit
 * under the date labels. TrendSlotRect and TrendSlotGraph find a slot's rect by object name and
 * its curves by position.
 */
#include "zet/trend/TrendChart.h"

#include "zet/ui/QtColors.h"

#include <QFontMetrics>
#include <QPicture>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace zet::trend {

namespace {

const QColor TitleColor(0x00, 0x40, 0x80); // $804000
const QColor GridGrey(0x80, 0x80, 0x80);

// This spelling links each slot's axis rect to TrendSlotRect.
QString slotRectName(int slot)
{
    return QStringLiteral("Axis_Slot%1").arg(slot);
}

QFont boldFont(int pointSize, bool italic = false)
{
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

// The fixed date steps of the period; labels that would not fit beside each
// other are left out in even steps.
class TrendDateTicker : public QCPAxisTicker {
public:
    // maxLabels is held at one or more so the division in generate is never by zero.
    TrendDateTicker(TrendDateStep step, QString format, bool multiLine, int maxLabels)
        : step_(step), format_(std::move(format)), multiLine_(multiLine), maxLabels_(std::max(maxLabels, 1))
    {
    }

    void generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                  QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        const std::vector<double> all = TrendDateTicks(step_, range.lower, range.upper);
        // Keeps every k-th date, k rounded up: 25 dates with 10 labels allowed gives k = 3 and
        // indices 0, 3, …, 24, nine ticks.
        const int every = static_cast<int>((all.size() + maxLabels_ - 1) / maxLabels_);
        ticks.clear();
        for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(std::max(every, 1)))
            ticks.push_back(all[i]);
        // No minor ticks: grid lines and labels come only from the chosen dates.
        if (subTicks)
            subTicks->clear();
        if (tickLabels) {
            tickLabels->clear();
            for (double t : ticks)
                tickLabels->push_back(TrendDateLabel(format_, multiLine_, t));
        }
    }

private:
    TrendDateStep step_;
    QString format_;
    bool multiLine_;
    int maxLabels_;
};

// The separator between two value axes: a filled rectangle across the plot
// width.
class TrendGap : public QCPLayoutElement {
public:
    TrendGap(QCustomPlot* plot, QColor fill, QColor outline)
        : QCPLayoutElement(plot), fill_(fill), outline_(outline)
    {
        // A zero minimum size lets the row's stretch factor alone set the gap's height.
        setMinimumSize(0, 0);
        // Left and right follow the axis rects through their margin group.
        setAutoMargins(QCP::msLeft | QCP::msRight);
        setMargins(QMargins());
    }

protected:
    void draw(QCPPainter* painter) override
    {
        painter->setBrush(fill_);
        // On screen no outline colour is given, so the border is drawn in the fill colour and does
        // not show.
        painter->setPen(outline_.isValid() ? QPen(outline_) : QPen(fill_));
        // Shrunk by one pixel so the outline's right and bottom edges fall inside the element.
        painter->drawRect(QRectF(rect()).adjusted(0, 0, -1, -1));
    }

private:
    QColor fill_;
    QColor outline_;
};

void styleHiddenAxis(QCPAxis* axis)
{
    axis->setVisible(false);
    axis->grid()->setVisible(false);
}

} // namespace

void RenderTrendChart(QCustomPlot& chart, const TrendPlot& plot, TrendChartStyle style)
{
    const bool print = style == TrendChartStyle::Print;
    chart.clearPlottables();
    chart.clearItems();
    chart.plotLayout()->clear();
    // Margin groups from a previous render are owned by the chart and would pile up over repeated
    // renders of one widget.
    for (QCPMarginGroup* group : chart.findChildren<QCPMarginGroup*>(QString(), Qt::FindDirectChildrenOnly))
        delete group;
    chart.plotLayout()->setRowSpacing(0);
    chart.plotLayout()->setMargins(QMargins(0, 0, 6, 0));
    chart.setInteractions(QCP::Interactions());
    chart.setBackground(print ? QBrush(Qt::white) : QBrush(ui::toQColor(clBtnFace)));
    // The default legend sat in the layout just cleared, so the pointer is dropped rather than
    // left on it.
    chart.legend = nullptr;

    int row = 0;
    if (!print) {
        auto* title = new QCPTextElement(&chart, QStringLiteral("Trend Data"), boldFont(12, true));
        title->setObjectName(QStringLiteral("Title_Trend"));
        title->setTextColor(TitleColor);
        chart.plotLayout()->addElement(row++, 0, title);
    }
    const int n = plot.slotCount;
    // With no slots only the screen title remains.
    if (n <= 0 || plot.slotPlots.empty())
        return;

    auto* stack = new QCPLayoutGrid;
    stack->setRowSpacing(0);
    chart.plotLayout()->addElement(row, 0, stack);
    // The slot stack takes all the height the title leaves.
    chart.plotLayout()->setRowStretchFactor(row, 1);

    auto* margins = new QCPMarginGroup(&chart);
    const QColor bandFill = print ? QColor(Qt::white) : ui::toQColor(clBtnFace);
    const QColor bandOutline = print ? QColor(Qt::black) : QColor();
    const QColor wall = print ? QColor(Qt::white) : ui::toQColor(clWindow);
    // A period of one instant still gets a day of width around it.
    const QCPRange dates = plot.periodEnd > plot.periodStart
                               ? QCPRange(plot.periodStart, plot.periodEnd)
                               : QCPRange(plot.periodStart - 0.5, plot.periodStart + 0.5);
    const QString dateFormat = print ? QStringLiteral("dd.mm.yyyy") : plot.dateAxis.format;
    const bool multiLine = print ? false : plot.dateAxis.multiLine;
    const QFont labelFont(QStringLiteral("Arial"), 8);
    const int labelWidth =
        QFontMetrics(labelFont).horizontalAdvance(TrendDateLabel(dateFormat, false, plot.periodEnd)) + 12;
    // 90% of the chart width is usable; before the widget has a width, 600 pixels are assumed.
    // E.g. 700 wide gives 630, and 70-pixel labels allow 9.
    const int across = (chart.width() > 0 ? chart.width() : 600) * 9 / 10;
    int maxLabels = std::max(1, across / labelWidth);
    // The print-out's dates are longer than the screen's on a narrower chart:
    // where they do not fit side by side they stand upright, so that every
    // date the screen shows is printed.
    const bool upright =
        print && TrendDateTicks(plot.dateAxis.step, dates.lower, dates.upper).size() > std::size_t(maxLabels);
    // Upright labels are spaced by text height, so far more fit.
    if (upright)
        maxLabels = std::max(1, across / (QFontMetrics(labelFont).height() + 4));
    if (print) {
        // Without the title above, the top value label and the first date
        // label stand out of the axes by half their size: room for them.
        const QFontMetrics metrics(labelFont);
        // Half of what the first date label sticks out left of the axis: its height when upright,
        // else its text width (labelWidth less the 12 spare pixels).
        const int halfDate = (upright ? metrics.height() : labelWidth - 12) / 2 + 2;
        // The left margin is that less 4, never negative; the top gets half a line for the top
        // value label.
        chart.plotLayout()->setMargins(QMargins(std::max(0, halfDate - 4), metrics.height() / 2 + 2, 6, 0));
    }
    const QSharedPointer<QCPAxisTicker> ticker(
        new TrendDateTicker(plot.dateAxis.step, dateFormat, multiLine, maxLabels));
    const QPen gridPen(print ? GridGrey : QColor(0xC0, 0xC0, 0xC0), 0, print ? Qt::DashLine : Qt::SolidLine);

    const auto span = [&](int i) {
        // A slot's span comes from the plot when it has one, else from an even split of n axes.
        return plot.slotPlots.size() > std::size_t(i) ? plot.slotPlots[i].span : TrendAxisSpans(n)[i];
    };
    int layoutRow = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Separators and axes are stretched by their share of the 0–100 height, so row heights
            // keep the spans' proportions.
            const double gap = span(i).start - span(i - 1).end;
            auto* separator = new TrendGap(&chart, bandFill, bandOutline);
            separator->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
            stack->addElement(layoutRow, 0, separator);
            stack->setRowStretchFactor(layoutRow++, gap);
        }
        auto* rect = new QCPAxisRect(&chart, true);
        rect->setObjectName(slotRectName(i));
        rect->setAutoMargins(QCP::msLeft | QCP::msRight);
        rect->setMargins(QMargins());
        rect->setMinimumMargins(QMargins(4, 0, 4, 0));
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        rect->setBackground(wall);
        rect->setRangeDrag(Qt::Orientations());
        rect->setRangeZoom(Qt::Orientations());
        styleHiddenAxis(rect->axis(QCPAxis::atLeft));
        styleHiddenAxis(rect->axis(QCPAxis::atTop));
        // Each slot's bottom axis draws no ticks, labels or base line, only vertical grid lines at
        // the shared ticker's dates.
        QCPAxis* time = rect->axis(QCPAxis::atBottom);
        time->setTicker(ticker);
        time->setRange(dates);
        time->setTickLabels(false);
        time->setTicks(false);
        time->setBasePen(Qt::NoPen);
        time->grid()->setPen(gridPen);
        QCPAxis* value = rect->axis(QCPAxis::atRight);
        value->setVisible(true);
        value->setTickLabels(true);
        value->setTickLabelFont(labelFont);
        value->setLabelFont(boldFont(8));
        value->grid()->setVisible(true);
        value->grid()->setPen(gridPen);
        stack->addElement(layoutRow, 0, rect);
        stack->setRowStretchFactor(layoutRow++, span(i).end - span(i).start);

        // n can exceed the slots built; such rects stay empty.
        if (std::size_t(i) >= plot.slotPlots.size())
            continue;
        const TrendSlotPlot& slot = plot.slotPlots[i];
        value->setLabel(slot.title);
        // Without a set scale the value axis keeps its default range.
        if (slot.scaleSet)
            value->setRange(slot.minimum, slot.maximum);
        const QColor color = ui::toQColor(slot.color);
        // TrendSlotGraph relies on this order: curve 0 is the data line, curve 1 the monthly
        // means.
        QCPGraph* data = chart.addGraph(time, value);
        data->setName(slot.description);
        data->setPen(QPen(color, 1));
        data->setAdaptiveSampling(true);
        QCPGraph* means = chart.addGraph(time, value);
        means->setName(slot.description + QStringLiteral(" (monthly mean)"));
        means->setPen(QPen(color, 2, Qt::DotLine));
        QVector<double> keys, values;
        keys.reserve(static_cast<int>(slot.points.size()));
        values.reserve(static_cast<int>(slot.points.size()));
        for (const TrendPoint& p : slot.points) {
            keys.push_back(p.date);
            values.push_back(p.value);
        }
        // Passed as already sorted, which holds only if points were added in date order; NaN
        // values leave gaps in the line.
        data->setData(keys, values, true);
        keys.clear();
        values.clear();
        for (const TrendPoint& p : slot.means) {
            keys.push_back(p.date);
            values.push_back(p.value);
        }
        // Empty when smoothing is off, so only the data line shows.
        means->setData(keys, values, true);
    }

    // The shared date axis under the last value axis.
    auto* dateRect = new QCPAxisRect(&chart, true);
    // Only its bottom axis is visible.
    dateRect->setObjectName(QStringLiteral("Axis_Date"));
    dateRect->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    dateRect->setMargins(QMargins());
    dateRect->setMinimumMargins(QMargins(4, 0, 4, 0));
    dateRect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    dateRect->setMinimumSize(0, 0);
    dateRect->setBackground(Qt::NoBrush);
    dateRect->setRangeDrag(Qt::Orientations());
    dateRect->setRangeZoom(Qt::Orientations());
    styleHiddenAxis(dateRect->axis(QCPAxis::atLeft));
    styleHiddenAxis(dateRect->axis(QCPAxis::atTop));
    dateRect->axis(QCPAxis::atRight)->setVisible(false);
    dateRect->axis(QCPAxis::atRight)->grid()->setVisible(false);
    QCPAxis* dateAxis = dateRect->axis(QCPAxis::atBottom);
    dateAxis->setTicker(ticker);
    dateAxis->setRange(dates);
    dateAxis->setTickLabelFont(labelFont);
    // Rotated upright only when the print dates were found too many to stand side by side.
    dateAxis->setTickLabelRotation(upright ? -90 : 0);
    dateAxis->grid()->setVisible(false);
    dateAxis->setLabelFont(boldFont(8));
    dateAxis->setLabelColor(Qt::black);
    dateAxis->setLabel(plot.dateAxis.title);
    stack->addElement(layoutRow, 0, dateRect);
    // The tiny stretch leaves this rect little more than its bottom margin, the room for date
    // labels and title.
    stack->setRowStretchFactor(layoutRow, 0.001);
}

QCPAxisRect* TrendSlotRect(const QCustomPlot& chart, int slot)
{
    // Null when the chart was not rendered with this slot.
    const QString name = slotRectName(slot);
    for (QCPAxisRect* rect : chart.axisRects()) {
        if (rect->objectName() == name)
            return rect;
    }
    return nullptr;
}

QCPGraph* TrendSlotGraph(const QCustomPlot& chart, int slot, int curve)
{
    QCPAxisRect* rect = TrendSlotRect(chart, slot);
    if (!rect)
        return nullptr;
    const QList<QCPGraph*> graphs = rect->graphs();
    // A missing rect or an out-of-range curve gives null.
    return curve >= 0 && curve < graphs.size() ? graphs.at(curve) : nullptr;
}

void PaintTrendChart(QPainter& painter, const QRectF& target, const TrendPlot& plot)
{
    QCustomPlot chart;
    // Sized to the print design so layout and label counts match the print.
    chart.resize(TrendPrintWidth, TrendPrintHeight);
    RenderTrendChart(chart, plot, TrendChartStyle::Print);
    QPicture picture;
    {
        QCPPainter chartPainter(&picture);
        // Real text and lines, no cached pixmaps: the drawing is scaled and printed.
        chartPainter.setMode(QCPPainter::pmVectorized);
        // setMode turns on one flag per call, so both calls are needed.
        chartPainter.setMode(QCPPainter::pmNoCaching);
        chart.toPainter(&chartPainter, TrendPrintWidth, TrendPrintHeight);
    }
    // chartPainter has ended with its block, so the picture holds the full recording.
    painter.save();
    painter.translate(target.topLeft());
    // A picture plays back scaled by the target's resolution over its own.
    QPaintDevice* device = painter.device();
    // E.g. a 96-dpi picture on a 600-dpi printer would grow by 600/96; rx = 96/600 cancels that.
    // Without a device nothing is corrected.
    const double rx = device ? double(picture.logicalDpiX()) / device->logicalDpiX() : 1;
    const double ry = device ? double(picture.logicalDpiY()) / device->logicalDpiY() : 1;
    // Then design pixels are scaled to the target, so the chart fills target exactly.
    painter.scale(rx * target.width() / TrendPrintWidth, ry * target.height() / TrendPrintHeight);
    painter.drawPicture(QPointF(0, 0), picture);
    painter.restore();
}

} // namespace zet::trend
