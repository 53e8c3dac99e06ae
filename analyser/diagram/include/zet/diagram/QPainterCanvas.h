#pragma once

#include "zet/diagram/DiagramCanvas.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

namespace zet::diagram {

// The canvas over a QPainter: screen, printer or image. The painter is set
// up by the caller: translated so that (0,0) is the element's top-left corner
// and clipped to the element. The painter's state is saved on construction
// and restored on destruction. Drawing is aliased and pixel-exact for filled
// rectangles, one-pixel lines (end point left out, dotted pens three pixels
// on and three off) and so for the shading bands. A flood fill fills the last
// closed outline drawn (a closed polyline, or an arc closed by its chord) when
// the seed lies inside it, and draws that outline again in the border
// colour: the outlines the elements fill are exactly those shapes, and no
// fill can leak past an outline that has a one-pixel gap.
class QPainterCanvas : public DiagramCanvas {
public:
    explicit QPainterCanvas(QPainter& painter);
    ~QPainterCanvas() override;
    QPainterCanvas(const QPainterCanvas&) = delete;
    QPainterCanvas& operator=(const QPainterCanvas&) = delete;

    void SetPen(TColor color, int width, PenStyle style) override;
    void SetBrush(TColor color, BrushStyle style) override;
    void SetFont(const DiagramFont& font, int escapement) override;
    void FillRect(const Box& box) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<QPoint>& points) override;
    void Rectangle(const Box& box) override;
    void Ellipse(const Box& box) override;
    void Arc(const Box& box, QPoint start, QPoint end) override;
    void FloodFill(int x, int y, TColor border) override;
    void TextOut(int x, int y, const QString& text) override;
    void TextRect(const Box& box, int x, int y, const QString& text) override;
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;

    // Paints the control with its top-left corner at topLeft of the painter's
    // coordinates, clipped to its bounds (nothing when it is empty).
    static void PaintControlAt(QPainter& painter, class DiagramControl& control, QPoint topLeft);

    // The Qt font for a diagram font.
    static QFont ToQFont(const DiagramFont& font);

private:
    // One-pixel line without its end point; dotCount carries the dot
    // pattern along a polyline.
    void ThinLine(int x1, int y1, int x2, int y2, int& dotCount);
    void DrawText(int x, int y, const QString& text, bool fillBackground);

    QPainter* painter_ = nullptr;

    QColor penColor_{Qt::black};
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    QColor brushColor_{Qt::white};
    BrushStyle brushStyle_ = BrushStyle::Solid;
    QFont font_;
    QColor fontColor_{Qt::black};
    int escapement_ = 0;
    QPainterPath lastOutline_;
};

} // namespace zet::diagram
