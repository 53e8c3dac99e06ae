/*
 * Straight pipe control whose thickness is fixed by the pipe size, with optional end flanges and
 * flow arrows. Paint lays a shaded run along the control's length through RunH or RunV, then
 * flanges flush with each end, then arrows whose orientation follows ArrowStart and ArrowEnd.
 * DrawFlowArrow turns an edge coordinate into an arrow position inset from that edge.
 */
#include "zet/diagram/TPipe.h"

#include "zet/diagram/PipeMetrics.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

// The height comes from the pipe size in effect at construction and is set before the direction.
TPipe::TPipe()
{
    SetWidth(65);
    SetHeight(2 * GetPipeMetrics(PipeSize()).b);
    TCylinder::SetDirection(TDirection::diHorizontal);
}

const PropertyTable& TPipe::Properties() const
{
    static const PropertyTable table = [] {
        using C = TPipe;
        PropertyTable t;
        AppendPipeProperties(t);
        t.push_back(props::Enumeration<TCylinder, TMediaType>(
            "MediaType", "TMediaType", &TCylinder::MediaType, &TCylinder::SetMediaType));
        t.push_back(props::Enumeration<TCylinder, TDirection>(
            "Direction", "TDirection", &TCylinder::Direction, &TCylinder::SetDirection));
        t.push_back(
            props::Enumeration<C, TArrowType>("ArrowStart", "TArrowType", &C::ArrowStart, &C::SetArrowStart));
        t.push_back(
            props::Enumeration<C, TArrowType>("ArrowEnd", "TArrowType", &C::ArrowEnd, &C::SetArrowEnd));
        return t;
    }();
    return table;
}

void TPipe::SetDirection(TDirection direction)
{
    TCylinder::SetDirection(direction);
}

// Only the cross-axis size is reset, to twice b, so the length the user chose is kept; the canvas
// is not used.
void TPipe::NormalizeSize(DiagramCanvas&)
{
    const int thickness = 2 * GetPipeMetrics(PipeSize()).b;
    if (Direction() == TDirection::diHorizontal)
        SetHeight(thickness);
    else
        SetWidth(thickness);
}

void TPipe::Paint(DiagramCanvas& canvas) const
{
    const PipeMetrics m = GetPipeMetrics(PipeSize());
    const int w = Width();
    const int h = Height();
    if (Direction() == TDirection::diHorizontal) {
        RunH(canvas, m.b, 0, w, m.a);
        if (HasFlanges()) {
            // Flanges are centred c/2 in from each end, so their outer edges sit flush with the
            // control's edges.
            DrawFlangeH(canvas, m.c / 2, m.b, PipeSize());
            DrawFlangeH(canvas, w - m.c / 2, m.b, PipeSize());
        }
        // At the start edge, atIn uses orientation 1, pointing along +x into the pipe, and atOut
        // uses 0, pointing back at the edge; the end edge swaps the two.
        if (arrowStart_ == TArrowType::atIn)
            DrawFlowArrow(canvas, 1, 0, h / 2, PipeSize());
        else if (arrowStart_ == TArrowType::atOut)
            DrawFlowArrow(canvas, 0, 0, h / 2, PipeSize());
        if (arrowEnd_ == TArrowType::atIn)
            DrawFlowArrow(canvas, 0, w, h / 2, PipeSize());
        else if (arrowEnd_ == TArrowType::atOut)
            DrawFlowArrow(canvas, 1, w, h / 2, PipeSize());
    } else {
        RunV(canvas, m.b, 0, h, m.a);
        if (HasFlanges()) {
            DrawFlangeV(canvas, m.b, m.c / 2, PipeSize());
            DrawFlangeV(canvas, m.b, h - m.c / 2, PipeSize());
        }
        if (arrowStart_ == TArrowType::atIn)
            DrawFlowArrow(canvas, 3, w / 2, 0, PipeSize());
        else if (arrowStart_ == TArrowType::atOut)
            DrawFlowArrow(canvas, 2, w / 2, 0, PipeSize());
        if (arrowEnd_ == TArrowType::atIn)
            DrawFlowArrow(canvas, 2, w / 2, h, PipeSize());
        else if (arrowEnd_ == TArrowType::atOut)
            DrawFlowArrow(canvas, 3, w / 2, h, PipeSize());
    }
}

// Orientations 0 and 1 point along -x and +x, and 2 and 3 along -y and +y; any other value is
// drawn as 3. The coordinate along the arrow is given as an edge, 0 or the far size, and the other
// coordinate as the pipe's centre line.
void DrawFlowArrow(DiagramCanvas& canvas, int orientation, int x, int y, TPipeSize size)
{
    const ArrowMetrics m = GetArrowMetrics(size);
    const int head = m.headLength;
    const int half = m.headHalfWidth;
    const int tail = m.tailLength;
    // An edge of 0 becomes inset; any other value is treated as the far edge and moved back by
    // inset plus the arrow's full length. For example, w = 65, inset 2, tail 6 and head 8 put x at
    // 49, so the arrow ends at 63.
    auto place = [&](int v) { return v == 0 ? m.inset : v - m.inset - tail - head; };
    if (orientation <= 1)
        x = place(x);
    else
        y = place(y);

    canvas.SetBrush(clBlack, BrushStyle::Solid);
    canvas.SetPen(clBlack, 1, PenStyle::Solid);
    // The tail is drawn first at its own pen width, so the one-pixel head outline and fill land on
    // top of it.
    if (tail > 0) {
        canvas.SetPen(clBlack, m.tailWidth, PenStyle::Solid);
        switch (orientation) {
        case 0:
            canvas.Line(x + head, y, x + head + tail, y);
            break;
        case 1:
            canvas.Line(x, y, x + tail, y);
            break;
        case 2:
            canvas.Line(x, y + head, x, y + head + tail);
            break;
        default:
            canvas.Line(x, y, x, y + tail);
            break;
        }
    }
    canvas.SetPen(clBlack, 1, PenStyle::Solid);
    switch (orientation) {
    case 0:
        // The closed triangle is outlined in black and flood-filled from an interior point up to
        // that black border, giving a solid head.
        canvas.Polyline({{x, y}, {x + head, y - half}, {x + head, y + half}, {x, y}});
        canvas.FloodFill(x + head / 2, y, clBlack);
        break;
    case 1:
        canvas.Polyline(
            {{x + tail + head, y}, {x + tail, y - half}, {x + tail, y + half}, {x + tail + head, y}});
        canvas.FloodFill(x + tail + head / 2, y, clBlack);
        break;
    case 2:
        canvas.Polyline({{x, y}, {x - half, y + head}, {x + half, y + head}, {x, y}});
        canvas.FloodFill(x, y + head / 2, clBlack);
        break;
    default:
        canvas.Polyline(
            {{x, y + tail + head}, {x - half, y + tail}, {x + half, y + tail}, {x, y + tail + head}});
        canvas.FloodFill(x, y + tail + head / 2, clBlack);
        break;
    }
}

} // namespace zet::diagram
