/*
 * Draws diagram shapes and text on a QPainter through the canvas interface, keeping pen, brush and
 * font as plain state that each drawing call applies itself. One-pixel lines are drawn as single
 * pixels with a dot pattern and the end point left out, while wider lines use QPainter pens.
 * Closed polylines and arcs record their outline in lastOutline_, which FloodFill later fills.
 * PaintControlAt is the entry point that places, sizes, clips and paints one control.
 */
#include "zet/diagram/QPainterCanvas.h"

#include "zet/diagram/DiagramControl.h"
#include "zet/ui/QtColors.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zet::diagram {

namespace {

// A dotted pen draws kDotOn pixels of every kDotPeriod.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

double AngleOf(QPointF centre, QPoint p)
{
    // Screen y grows downward, so it is negated to get counter-clockwise degrees as Qt's arc
    // angles expect.
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(&painter)
{
    // The constructor saves the painter state and the destructor restores it, so each canvas
    // leaves the painter as it found it.
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    font_ = ToQFont(DiagramFont());
}

QPainterCanvas::~QPainterCanvas()
{
    painter_->restore();
}

void QPainterCanvas::PaintControlAt(QPainter& painter, DiagramControl& control, QPoint topLeft)
{
    painter.save();
    painter.translate(topLeft);
    {
        // The canvas is scoped so that its restore runs before the outer restore, keeping the save
        // and restore calls nested.
        QPainterCanvas canvas(painter);
        // The size is normalized before the size check, so a control can size itself from this
        // canvas's text metrics before it is clipped and painted.
        control.NormalizeSize(canvas);
        if (control.Width() > 0 && control.Height() > 0 && control.HasPaintableSize()) {
            painter.setClipRect(QRect(0, 0, control.Width(), control.Height()), Qt::IntersectClip);
            control.Paint(canvas);
        }
    }
    painter.restore();
}

QFont QPainterCanvas::ToQFont(const DiagramFont& font)
{
    QFont f(font.name);
    // A height of 0 becomes 11 pixels and a negative height uses its absolute value, e.g. -13
    // gives 13, before clamping to 1..4096.
    const int height = font.height == 0 ? 11 : std::abs(font.height);
    f.setPixelSize(std::clamp(height, 1, 4096));
    f.setBold(font.hasStyle(TFontStyle::fsBold));
    f.setItalic(font.hasStyle(TFontStyle::fsItalic));
    f.setUnderline(font.hasStyle(TFontStyle::fsUnderline));
    f.setStrikeOut(font.hasStyle(TFontStyle::fsStrikeOut));
    return f;
}

void QPainterCanvas::SetPen(TColor color, int width, PenStyle style)
{
    penColor_ = ui::toQColor(color);
    penWidth_ = width;
    penStyle_ = style;
}

void QPainterCanvas::SetBrush(TColor color, BrushStyle style)
{
    brushColor_ = ui::toQColor(color);
    brushStyle_ = style;
}

void QPainterCanvas::SetFont(const DiagramFont& font, int escapement)
{
    font_ = ToQFont(font);
    fontColor_ = ui::toQColor(font.color);
    escapement_ = escapement;
}

// Boxes have an exclusive right and bottom, so the width is right - left and an empty or inverted
// box draws nothing.
void QPainterCanvas::FillRect(const Box& box)
{
    if (brushStyle_ == BrushStyle::Clear || box.right <= box.left || box.bottom <= box.top)
        return;
    painter_->fillRect(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top), brushColor_);
}

void QPainterCanvas::ThinLine(int x1, int y1, int x2, int y2, int& dotCount)
{
    // Dotted lines never take the straight fast paths, because only the per-pixel loop advances
    // the dot pattern.
    const bool dotted = penStyle_ == PenStyle::Dot;
    if (!dotted && y1 == y2) {
        if (x1 != x2) {
            // The end point is left out: going left from x1=10 to x2=5 starts at 6 and covers
            // 6..10, and going right from 5 to 10 covers 5..9.
            const int from = x2 > x1 ? x1 : x2 + 1;
            painter_->fillRect(QRect(from, y1, std::abs(x2 - x1), 1), penColor_);
        }
        return;
    }
    if (!dotted && x1 == x2) {
        if (y1 != y2) {
            const int from = y2 > y1 ? y1 : y2 + 1;
            painter_->fillRect(QRect(x1, from, 1, std::abs(y2 - y1)), penColor_);
        }
        return;
    }
    // Bresenham, leaving out the last point.
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    long long x = x1;
    long long y = y1;
    // Draws one pixel per step along the longer axis, stopping after a million pixels on very long
    // lines.
    const long long steps = std::max(dx, -dy);
    for (long long i = 0; i < steps && i < 1000000; ++i) {
        if (!dotted || dotCount % kDotPeriod < kDotOn)
            painter_->fillRect(QRect(static_cast<int>(x), static_cast<int>(y), 1, 1), penColor_);
        // dotCount counts every pixel, drawn or not, so the pattern keeps running through the
        // gaps.
        ++dotCount;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void QPainterCanvas::Line(int x1, int y1, int x2, int y2)
{
    if (penStyle_ == PenStyle::Clear)
        return;
    if (penWidth_ <= 1) {
        int dotCount = 0;
        ThinLine(x1, y1, x2, y2, dotCount);
        return;
    }
    // Lines wider than one pixel are always drawn solid, whatever the pen style.
    painter_->setPen(QPen(penColor_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawLine(QPoint(x1, y1), QPoint(x2, y2));
}

void QPainterCanvas::Polyline(const std::vector<QPoint>& points)
{
    // A polyline of four or more points whose ends meet is kept as the outline for FloodFill, even
    // when the pen is clear.
    if (points.size() >= 4 && points.front() == points.back()) {
        lastOutline_ = QPainterPath();
        lastOutline_.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.end()))));
        lastOutline_.closeSubpath();
    }
    if (penStyle_ == PenStyle::Clear || points.size() < 2)
        return;
    if (penWidth_ <= 1) {
        int dotCount = 0;
        // One dotCount is shared by all segments, so a dotted pattern carries on across the
        // corners.
        for (std::size_t i = 1; i < points.size(); ++i)
            ThinLine(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), dotCount);
        return;
    }
    painter_->setPen(QPen(penColor_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void QPainterCanvas::Rectangle(const Box& box)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    const QRect inner(box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (brushStyle_ == BrushStyle::Solid)
        painter_->fillRect(inner, brushColor_);
    if (penStyle_ == PenStyle::Clear)
        return;
    painter_->setPen(QPen(penColor_, std::max(penWidth_, 1)));
    painter_->setBrush(Qt::NoBrush);
    // The outline is shrunk by one pixel so that QPainter's stroke stays inside the exclusive box.
    painter_->drawRect(inner.adjusted(0, 0, -1, -1));
}

void QPainterCanvas::Ellipse(const Box& box)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    painter_->setBrush(brushStyle_ == BrushStyle::Solid ? QBrush(brushColor_) : QBrush(Qt::NoBrush));
    if (penStyle_ == PenStyle::Clear) {
        painter_->setPen(Qt::NoPen);
        // With no pen the full rectangle is filled; with a pen it is shrunk by one, as in
        // Rectangle.
        painter_->drawEllipse(rect);
        return;
    }
    painter_->setPen(QPen(penColor_, std::max(penWidth_, 1)));
    painter_->drawEllipse(rect.adjusted(0, 0, -1, -1));
}

void QPainterCanvas::Arc(const Box& box, QPoint start, QPoint end)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    const QRectF rect(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1);
    const double from = AngleOf(rect.center(), start);
    double span = AngleOf(rect.center(), end) - from;
    // The span is made positive so the arc always runs counter-clockwise from start to end; e.g.
    // from 90 to 0 gives -90, then 270. Equal angles give a full 360.
    while (span <= 0)
        span += 360.0;
    lastOutline_ = QPainterPath();
    lastOutline_.arcMoveTo(rect, from);
    lastOutline_.arcTo(rect, from, span);
    // Closing the path joins the arc's ends with a chord, so FloodFill fills the segment between
    // arc and chord.
    lastOutline_.closeSubpath();
    if (penStyle_ == PenStyle::Clear)
        return;
    painter_->setPen(QPen(penColor_, std::max(penWidth_, 1)));
    painter_->setBrush(Qt::NoBrush);
    // drawArc takes angles in sixteenths of a degree.
    painter_->drawArc(rect, static_cast<int>(std::lround(from * 16)),
                      static_cast<int>(std::lround(span * 16)));
}

void QPainterCanvas::FloodFill(int x, int y, TColor border)
{
    // Instead of a pixel flood, fills the last recorded outline when the point lies inside it,
    // then strokes that outline in the border colour.
    if (brushStyle_ == BrushStyle::Clear || lastOutline_.isEmpty() || !lastOutline_.contains(QPointF(x, y)))
        return;
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(brushColor_);
    painter_->drawPath(lastOutline_);
    painter_->setPen(QPen(ui::toQColor(border), 1));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(lastOutline_);
}

void QPainterCanvas::DrawText(int x, int y, const QString& text, bool fillBackground)
{
    const QFontMetrics metrics(font_);
    painter_->save();
    painter_->translate(x, y);
    if (escapement_ != 0)
        painter_->rotate(-escapement_ / 10.0);
    if (fillBackground)
        painter_->fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()), brushColor_);
    painter_->setFont(font_);
    painter_->setPen(fontColor_);
    // y is the top of the text, so the baseline is placed one ascent below it.
    painter_->drawText(QPoint(0, metrics.ascent()), text);
    painter_->restore();
}

void QPainterCanvas::TextOut(int x, int y, const QString& text)
{
    DrawText(x, y, text, brushStyle_ == BrushStyle::Solid);
}

void QPainterCanvas::TextRect(const Box& box, int x, int y, const QString& text)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    painter_->save();
    // The clip is limited to the box; the box is filled with the brush, but the text itself gets
    // no background.
    painter_->setClipRect(rect, Qt::IntersectClip);
    if (brushStyle_ == BrushStyle::Solid)
        painter_->fillRect(rect, brushColor_);
    DrawText(x, y, text, false);
    painter_->restore();
}

int QPainterCanvas::TextWidth(const QString& text)
{
    return QFontMetrics(font_).horizontalAdvance(text);
}

// The height depends only on the font, not on the text.
int QPainterCanvas::TextHeight(const QString&)
{
    return QFontMetrics(font_).height();
}

} // namespace zet::diagram
