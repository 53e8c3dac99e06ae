/*
 * Common drawing helpers for pipe-like controls: a shaded band along each axis, a full run built
 * from two mirrored bands, and shaded flanges. All shading runs from the control's dark colour to
 * its light one, so the edges of a run are dark and its centre line is light.
 */
#include "zet/diagram/TCustomPipe.h"

#include "zet/diagram/PipeMetrics.h"
#include "zet/diagram/Shading.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TCustomPipe::TCustomPipe()
{
    SetMediaType(TMediaType::mtSteam);
}

// Pipe subclasses call this instead of AppendCylinderProperties, so PipeSize and HasFlanges come
// after the cylinder entries.
void TCustomPipe::AppendPipeProperties(PropertyTable& table)
{
    using C = TCustomPipe;
    AppendCylinderProperties(table);
    table.push_back(props::Enumeration<C, TPipeSize>("PipeSize", "TPipeSize", &C::PipeSize, &C::SetPipeSize));
    table.push_back(props::Boolean<C>("HasFlanges", &C::HasFlanges, &C::SetHasFlanges, std::nullopt));
}

void TCustomPipe::Hb(DiagramCanvas& canvas, int x, int y, int width, int extent, int shift, int grow) const
{
    FillGradientH(canvas, DarkColor(), LightColor(), x, y, width, extent, shift, grow);
}

void TCustomPipe::Vb(DiagramCanvas& canvas, int x, int y, int extent, int height, int shift, int grow) const
{
    FillGradientV(canvas, DarkColor(), LightColor(), x, y, extent, height, shift, grow);
}

// The first band runs from centre - a down to the centre and the second from centre + a up to it,
// each dark to light. With a = 5 and centre 10, rows 5..10 and 15..10 are painted, meeting in a
// light row at 10.
void TCustomPipe::RunH(DiagramCanvas& canvas, int centre, int x0, int length, int a) const
{
    Hb(canvas, x0, centre - a, length, a, 0, 0);
    Hb(canvas, x0, centre + a, length, -a, 0, 0);
}

void TCustomPipe::RunV(DiagramCanvas& canvas, int centre, int y0, int length, int a) const
{
    Vb(canvas, centre - a, y0, a, length, 0, 0);
    Vb(canvas, centre + a, y0, -a, length, 0, 0);
}

// The flange is c wide and centred on x. It shades b above y from dark to light, then b below y
// from light back to dark, and outlines its two ends with dark lines reaching a on either side of
// y.
void TCustomPipe::DrawFlangeH(DiagramCanvas& canvas, int x, int y, TPipeSize size) const
{
    const PipeMetrics m = GetPipeMetrics(size);
    const int left = x - m.c / 2;
    FillGradientH(canvas, DarkColor(), LightColor(), left, y - m.b, m.c, m.b);
    FillGradientH(canvas, LightColor(), DarkColor(), left, y, m.c, m.b);
    canvas.SetPen(DarkColor(), 1, PenStyle::Solid);
    canvas.Line(left, y - m.a, left, y + m.a);
    canvas.Line(left + m.c - 1, y - m.a, left + m.c - 1, y + m.a);
}

void TCustomPipe::DrawFlangeV(DiagramCanvas& canvas, int x, int y, TPipeSize size) const
{
    const PipeMetrics m = GetPipeMetrics(size);
    const int top = y - m.c / 2;
    FillGradientV(canvas, DarkColor(), LightColor(), x - m.b, top, m.b, m.c);
    FillGradientV(canvas, LightColor(), DarkColor(), x, top, m.b, m.c);
    canvas.SetPen(DarkColor(), 1, PenStyle::Solid);
    canvas.Line(x - m.a, top, x + m.a, top);
    canvas.Line(x - m.a, top + m.c - 1, x + m.a, top + m.c - 1);
}

} // namespace zet::diagram
