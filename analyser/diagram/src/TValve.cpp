/*
 * Paints a valve: a pipe run broken in the middle by a bow-tie body, a gradient stem leaving the
 * run, and a handle at the stem's end. The handle is either a filled half disc (hsActuator) or a
 * flat bar. valveDirection_ decides where the run lies and which way the stem points. The first
 * switch sets t, the stem's end, and the handle drawing is placed there. Sizes come from the pipe
 * and valve metrics of PipeSize().
 */
#include "zet/diagram/TValve.h"

#include "zet/diagram/PipeMetrics.h"
#include "zet/diagram/Shading.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TValve::TValve()
{
    SetWidth(45);
    SetHeight(45);
}

const PropertyTable& TValve::Properties() const
{
    static const PropertyTable table = [] {
        using C = TValve;
        PropertyTable t;
        AppendPipeProperties(t);
        t.push_back(props::String<C>("ValveVar", &C::ValveVar, &C::SetValveVar));
        t.push_back(props::Enumeration<TCylinder, TMediaType>(
            "MediaType", "TMediaType", &TCylinder::MediaType, &TCylinder::SetMediaType));
        t.push_back(
            props::Color<C>("HandleTopColor", &C::HandleTopColor, &C::SetHandleTopColor, std::nullopt));
        t.push_back(props::Enumeration<C, THandleStyle>("HandleStyle", "THandleStyle", &C::HandleStyle,
                                                        &C::SetHandleStyle));
        t.push_back(props::Enumeration<C, TValveDirection>("ValveDirection", "TValveDirection",
                                                           &C::ValveDirection, &C::SetValveDirection));
        return t;
    }();
    return table;
}

void TValve::Paint(DiagramCanvas& canvas) const
{
    const int a = GetPipeMetrics(PipeSize()).a;
    const ValveMetrics vm = GetValveMetrics(PipeSize());
    const int v = vm.v;
    const int k1 = vm.k1;
    const int k2 = vm.k2;
    const int k3 = vm.k3;
    const int w = Width();
    const int h = Height();
    const int m = w / 2;
    const int n = h / 2;
    // The run stops at m - g and resumes at m + g, leaving a gap 2 * g wide for the body.
    const int g = 2 * v;
    const TColor light = LightColor();

    int t = 0;
    switch (valveDirection_) {
    // For vdUp the run lies v above the bottom edge and the stem rises k2 from it, so the handle
    // sits at t = h - v - k2. Example: h = 45, v = 4 and k2 = 10 put the run at row 41 and t at
    // 31.
    case TValveDirection::vdUp:
        RunH(canvas, h - v, 0, m - g, a);
        RunH(canvas, h - v, m + g, m, a);
        canvas.SetPen(DarkColor(), 1, PenStyle::Solid);
        // Two vertical sides joined by two crossing diagonals form the bow-tie body.
        canvas.Polyline({{m - g, h - 2 * v}, {m - g, h}, {m + g, h - 2 * v}, {m + g, h}, {m - g, h - 2 * v}});
        t = h - v - k2;
        FillGradientV(canvas, clBlack, light, m - k1, t, k1, k2);
        FillGradientV(canvas, clBlack, light, m + k1, t, -k1, k2);
        break;
    // vdDown mirrors vdUp with the run v below the top edge. The stem runs downward, and t = v +
    // k2 is its lower end.
    case TValveDirection::vdDown:
        RunH(canvas, v, 0, m - g, a);
        RunH(canvas, v, m + g, m, a);
        canvas.SetPen(DarkColor(), 1, PenStyle::Solid);
        canvas.Polyline({{m - g, 2 * v}, {m - g, 0}, {m + g, 2 * v}, {m + g, 0}, {m - g, 2 * v}});
        FillGradientV(canvas, clBlack, light, m - k1, v, k1, k2);
        FillGradientV(canvas, clBlack, light, m + k1, v, -k1, k2);
        t = v + k2;
        break;
    // vdLeft and vdRight place a vertical run v from the left or right edge. The stem points away
    // from that edge and ends at t = v + k2 or t = w - v - k2.
    case TValveDirection::vdLeft:
        RunV(canvas, v, 0, n - g, a);
        RunV(canvas, v, n + g, n - g, a);
        canvas.SetPen(DarkColor(), 1, PenStyle::Solid);
        canvas.Polyline({{0, n - g - 1}, {2 * v, n - g - 1}, {0, n + g}, {2 * v, n + g}, {0, n - g - 1}});
        FillGradientH(canvas, clBlack, light, v, n - k1, k2, k1);
        FillGradientH(canvas, clBlack, light, v, n + k1, k2, -k1);
        t = v + k2;
        break;
    case TValveDirection::vdRight:
        RunV(canvas, w - v, 0, n - g, a);
        RunV(canvas, w - v, n + g, n - g, a);
        canvas.SetPen(DarkColor(), 1, PenStyle::Solid);
        canvas.Polyline({{w - 1, n - g - 1},
                         {w - 2 * v, n - g - 1},
                         {w - 1, n + g},
                         {w - 2 * v, n + g},
                         {w - 1, n - g - 1}});
        FillGradientH(canvas, clBlack, light, w - v, n - k1, -k2, k1);
        FillGradientH(canvas, clBlack, light, w - v, n + k1, -k2, -k1);
        t = w - v - k2;
        break;
    }

    // The black pen outlines the handle and also bounds the flood fill below, which spreads the
    // handleTopColor_ brush until it meets black.
    canvas.SetPen(clBlack, 1, PenStyle::Solid);
    canvas.SetBrush(handleTopColor_, BrushStyle::Solid);
    const bool across =
        valveDirection_ == TValveDirection::vdUp || valveDirection_ == TValveDirection::vdDown;
    if (handleStyle_ == THandleStyle::hsActuator) {
        // A square of half-size k3 centred where the stem ends. The arc draws one half of its
        // circle, the chord at t closes that half, and the fill starts 3 pixels inside it.
        const Box box = across ? Box{m - k3, t - k3, m + k3, t + k3} : Box{t - k3, n - k3, t + k3, n + k3};
        switch (valveDirection_) {
        case TValveDirection::vdUp:
            canvas.Arc(box, {m + k3, t}, {m - k3, t + 1});
            canvas.Line(m - k3, t, m + k3, t);
            canvas.FloodFill(m, t - 3, clBlack);
            break;
        case TValveDirection::vdDown:
            canvas.Arc(box, {m - k3, t}, {m + k3, t});
            canvas.Line(m - k3, t, m + k3, t);
            canvas.FloodFill(m, t + 3, clBlack);
            break;
        case TValveDirection::vdLeft:
            canvas.Arc(box, {t, n + k3}, {t, n - k3});
            canvas.Line(t, n - k3, t, n + k3);
            canvas.FloodFill(t + 3, n, clBlack);
            break;
        case TValveDirection::vdRight:
            canvas.Arc(box, {t, n - k3}, {t + 1, n + k3});
            canvas.Line(t, n - k3, t, n + k3);
            canvas.FloodFill(t - 3, n, clBlack);
            break;
        }
    } else {
        // The bar is 2 * k3 long and k3 / 2 thick, laid on the far side of t. Example: vdUp with m
        // = 22, t = 31 and k3 = 8 gives {14, 27, 30, 31}.
        Box bar;
        switch (valveDirection_) {
        case TValveDirection::vdUp:
            bar = {m - k3, t - k3 / 2, m + k3, t};
            break;
        case TValveDirection::vdDown:
            bar = {m - k3, t, m + k3, t + k3 / 2};
            break;
        case TValveDirection::vdLeft:
            bar = {t, n - k3, t + k3 / 2, n + k3};
            break;
        case TValveDirection::vdRight:
            bar = {t - k3 / 2, n - k3, t, n + k3};
            break;
        }
        // FillRect paints the interior in handleTopColor_, and the polyline adds the black
        // outline, closing back at the first corner.
        canvas.FillRect(bar);
        canvas.Polyline({{bar.left, bar.top},
                         {bar.right, bar.top},
                         {bar.right, bar.bottom},
                         {bar.left, bar.bottom},
                         {bar.left, bar.top}});
    }
}

} // namespace zet::diagram
