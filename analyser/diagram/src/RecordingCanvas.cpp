/*
 * Stands in for a real canvas by turning each drawing call into one text line in ops_, so that
 * drawing can be checked as strings. Pen, brush and font setters only update state, and that state
 * is written into each following op. Text is measured with fixed per-character and per-line sizes
 * instead of real font metrics.
 */
#include "zet/diagram/RecordingCanvas.h"

namespace zet::diagram {

namespace {

QString Pt(int x, int y)
{
    return QStringLiteral("%1,%2").arg(x).arg(y);
}

QString BoxText(const Box& b)
{
    return QStringLiteral("%1,%2,%3,%4").arg(b.left).arg(b.top).arg(b.right).arg(b.bottom);
}

QString StyleText(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid:
        return QStringLiteral("solid");
    case PenStyle::Dot:
        return QStringLiteral("dot");
    case PenStyle::Clear:
        return QStringLiteral("clear");
    }
    return {};
}

} // namespace

QString RecordingCanvas::Hex(TColor color)
{
    // At least six hex digits, upper-cased after a leading "$", e.g. 255 becomes "$0000FF".
    return QStringLiteral("$%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
}

// Returns the matching ops in the order they were recorded.
QStringList RecordingCanvas::OpsStartingWith(const QString& prefix) const
{
    QStringList result;
    for (const QString& op : ops_) {
        if (op.startsWith(prefix))
            result << op;
    }
    return result;
}

QString RecordingCanvas::PenText() const
{
    return QStringLiteral("%1 %2 %3").arg(Hex(penColor_)).arg(penWidth_).arg(StyleText(penStyle_));
}

QString RecordingCanvas::BrushText() const
{
    // A clear brush is written as "clear" whatever its colour.
    return brushStyle_ == BrushStyle::Clear ? QStringLiteral("clear") : Hex(brushColor_);
}

QString RecordingCanvas::FontText() const
{
    // Records only the font colour and escapement, so changes to name, size or style do not show
    // in the ops.
    return QStringLiteral("font %1 esc %2").arg(Hex(font_.color)).arg(escapement_);
}

void RecordingCanvas::SetPen(TColor color, int width, PenStyle style)
{
    penColor_ = color;
    penWidth_ = width;
    penStyle_ = style;
}

void RecordingCanvas::SetBrush(TColor color, BrushStyle style)
{
    brushColor_ = color;
    brushStyle_ = style;
}

void RecordingCanvas::SetFont(const DiagramFont& font, int escapement)
{
    font_ = font;
    escapement_ = escapement;
}

void RecordingCanvas::FillRect(const Box& box)
{
    // FillRect records the brush colour even when the brush style is clear.
    ops_ << QStringLiteral("fill %1 %2").arg(BoxText(box), Hex(brushColor_));
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2)
{
    ops_ << QStringLiteral("line %1 %2 %3").arg(Pt(x1, y1), Pt(x2, y2), PenText());
}

void RecordingCanvas::Polyline(const std::vector<QPoint>& points)
{
    QString text = QStringLiteral("polyline");
    for (const QPoint& p : points)
        text += QLatin1Char(' ') + Pt(p.x(), p.y());
    ops_ << text + QLatin1Char(' ') + PenText();
}

void RecordingCanvas::Rectangle(const Box& box)
{
    ops_ << QStringLiteral("rect %1 pen %2 brush %3").arg(BoxText(box), PenText(), BrushText());
}

void RecordingCanvas::Ellipse(const Box& box)
{
    ops_ << QStringLiteral("ellipse %1 pen %2 brush %3").arg(BoxText(box), PenText(), BrushText());
}

void RecordingCanvas::Arc(const Box& box, QPoint start, QPoint end)
{
    // The four strings fill %1 to %4 in one call, and the following arg fills %5 with the pen
    // width; the pen style is not recorded.
    ops_ << QStringLiteral("arc %1 %2 %3 %4 %5")
                .arg(BoxText(box), Pt(start.x(), start.y()), Pt(end.x(), end.y()), Hex(penColor_))
                .arg(penWidth_);
}

void RecordingCanvas::FloodFill(int x, int y, TColor border)
{
    ops_ << QStringLiteral("flood %1 border %2 brush %3").arg(Pt(x, y), Hex(border), BrushText());
}

void RecordingCanvas::TextOut(int x, int y, const QString& text)
{
    // A multi-argument arg substitutes all markers at once, so a "%" sequence inside the text is
    // not expanded again.
    ops_ << QStringLiteral("text %1 '%2' %3 bg %4").arg(Pt(x, y), text, FontText(), BrushText());
}

void RecordingCanvas::TextRect(const Box& box, int x, int y, const QString& text)
{
    ops_ << QStringLiteral("textrect %1 %2 '%3' %4 bg %5")
                .arg(BoxText(box), Pt(x, y), text, FontText(), BrushText());
}

int RecordingCanvas::TextWidth(const QString& text)
{
    // Width is the number of UTF-16 code units times charWidth, e.g. "abc" with charWidth 7 gives
    // 21.
    return static_cast<int>(text.size()) * charWidth;
}

int RecordingCanvas::TextHeight(const QString&)
{
    return lineHeight;
}

} // namespace zet::diagram
