#pragma once

#include "zet/common/Colors.h"
#include "zet/diagram/DiagramFont.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace zet::diagram {

// A rectangle by its edges; the right column and bottom row lie outside it.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

enum class PenStyle { Solid, Dot, Clear };
enum class BrushStyle { Solid, Clear };

// The drawing surface an element paints on, in the element's own
// coordinates (0,0 at its top-left corner). The semantics are those of the
// class library's canvas, which the stored diagrams were drawn with:
// - lines and polylines leave out their last point;
// - filled rectangles leave out the right column and the bottom row;
// - a rectangle or ellipse is outlined with the pen and filled with the
//   brush inside the box;
// - text is drawn with its top-left corner at the point; a solid brush fills
//   the text's background with the brush colour, a clear brush leaves it.
// Colours are TColor values; system colours are resolved by the canvas.
class DiagramCanvas {
public:
    virtual ~DiagramCanvas() = default;

    virtual void SetPen(TColor color, int width, PenStyle style) = 0;
    virtual void SetBrush(TColor color, BrushStyle style) = 0;
    // escapement: text direction in tenths of a degree counter-clockwise (900 = upward).
    virtual void SetFont(const DiagramFont& font, int escapement) = 0;

    virtual void FillRect(const Box& box) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Polyline(const std::vector<QPoint>& points) = 0;
    virtual void Rectangle(const Box& box) = 0;
    virtual void Ellipse(const Box& box) = 0;
    // The arc of the ellipse in box, counter-clockwise from the ray through
    // start to the ray through end, drawn with the pen.
    virtual void Arc(const Box& box, QPoint start, QPoint end) = 0;
    // Fills with the brush the area around (x, y) bounded by pixels of
    // the border colour.
    virtual void FloodFill(int x, int y, TColor border) = 0;
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // Text clipped to box; with a solid brush the whole box is filled first.
    virtual void TextRect(const Box& box, int x, int y, const QString& text) = 0;

    // Extent of text in the current font (unrotated).
    virtual int TextWidth(const QString& text) = 0;
    virtual int TextHeight(const QString& text) = 0;
};

} // namespace zet::diagram
