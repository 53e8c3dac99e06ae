/*
 * Paints a turbine as a casing that tapers from one end to the other, shaded with two mirrored
 * gradients and outlined in a thick black polygon; turbineDirection_ picks which end is wide. The
 * width and height give a slope, and the slope gives the taper depth p. The property table adds
 * the turbine's own Direction to the tank properties. The inherited cylinder direction is fixed to
 * horizontal at construction.
 */
#include "zet/diagram/TTurbine.h"

#include "zet/diagram/Shading.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TTurbine::TTurbine()
{
    TCylinder::SetDirection(TDirection::diHorizontal);
}

const PropertyTable& TTurbine::Properties() const
{
    static const PropertyTable table = [] {
        using C = TTurbine;
        PropertyTable t;
        AppendTankProperties(t);
        // The cast picks the SetDirection overload that takes a TTurbineDirection, since the class
        // also reaches the cylinder's SetDirection taking a TDirection.
        t.push_back(props::Enumeration<C, TTurbineDirection>(
            "Direction", "TTurbineDirection", &C::Direction,
            static_cast<void (C::*)(TTurbineDirection)>(&C::SetDirection)));
        return t;
    }();
    return table;
}

void TTurbine::Paint(DiagramCanvas& canvas) const
{
    const int w = Width();
    const int h = Height();
    // Smaller boxes are skipped. This also keeps h / 4 and w / 4, used as divisors below, at least
    // 1.
    if (w < 4 || h < 4)
        return;
    const TColor dark = DarkColor();
    const TColor light = LightColor();
    const bool across =
        turbineDirection_ == TTurbineDirection::tdLeft || turbineDirection_ == TTurbineDirection::tdRight;

    // Only the slope of the turbine's own direction is needed; a slope that
    // rounds to 0 leaves the casing without shading and with a straight
    // outline (P or Q of 0).
    int slope = 0;
    int p = 0;
    // Example: tdLeft with w = 80 and h = 40 gives slope = Near(80 / 10) = 8 and p = Near(80 / 8)
    // = 10, so the narrow end is inset 10 pixels at top and bottom.
    if (across) {
        slope = Near(static_cast<double>(w) / (h / 4));
        if (slope != 0)
            p = Near(static_cast<double>(w) / slope);
    } else {
        slope = Near(static_cast<double>(h) / (w / 4));
        if (slope != 0)
            p = Near(static_cast<double>(h) / slope);
    }

    // Each direction fills two gradients from opposite edges toward the centre line. Their extents
    // and slope signs are mirrored, so the shading is symmetric.
    if (slope != 0) {
        switch (turbineDirection_) {
        case TTurbineDirection::tdLeft:
            FillGradientH(canvas, dark, light, 2, 2, 1, h / 2, 0, slope);
            FillGradientH(canvas, dark, light, 2, h - 2, 1, -(h / 2), 0, -slope);
            break;
        case TTurbineDirection::tdRight:
            FillGradientH(canvas, dark, light, w - 3, 1, 1, h / 2, -slope, slope);
            FillGradientH(canvas, dark, light, w - 3, h - 2, 1, -(h / 2), slope, -slope);
            break;
        case TTurbineDirection::tdUp:
            FillGradientV(canvas, dark, light, 1, 2, w / 2, 0, 0, slope);
            FillGradientV(canvas, dark, light, w - 1, 2, -(w / 2), 0, 0, slope);
            break;
        case TTurbineDirection::tdDown:
            FillGradientV(canvas, dark, light, 0, h - 1, w / 2, 0, -slope, slope);
            FillGradientV(canvas, dark, light, w, h - 1, -(w / 2), 0, -slope, slope);
            break;
        }
    }

    canvas.SetPen(clBlack, 2, PenStyle::Solid);
    // A clear brush keeps the gradient shading visible inside the outline.
    canvas.SetBrush(clWhite, BrushStyle::Clear);
    const int q = p;
    switch (turbineDirection_) {
    // tdLeft is wide at the left edge (rows 5 to h - 5) and narrow at the right (rows p + 3 to h -
    // p - 3). tdRight mirrors it, and tdUp and tdDown taper vertically by q instead.
    case TTurbineDirection::tdLeft:
        canvas.Polyline({{1, 5},
                         {5, 2},
                         {w - 3, p + 1},
                         {w - 1, p + 3},
                         {w - 1, h - p - 3},
                         {w - 3, h - p - 1},
                         {5, h - 1},
                         {1, h - 5},
                         {1, 5}});
        break;
    case TTurbineDirection::tdRight:
        canvas.Polyline({{1, p + 3},
                         {3, p + 1},
                         {w - 5, 1},
                         {w - 1, 5},
                         {w - 1, h - 5},
                         {w - 5, h - 1},
                         {3, h - p - 1},
                         {1, h - p - 3},
                         {1, p + 3}});
        break;
    case TTurbineDirection::tdUp:
        canvas.Polyline({{1, 5},
                         {5, 1},
                         {w - 5, 1},
                         {w - 1, 5},
                         {w - q, h - 3},
                         {w - q - 3, h - 1},
                         {q + 3, h - 1},
                         {q + 1, h - 3},
                         {1, 5}});
        break;
    case TTurbineDirection::tdDown:
        canvas.Polyline({{q + 1, 3},
                         {q + 3, 1},
                         {w - q - 3, 1},
                         {w - q - 1, 3},
                         {w - 1, h - 5},
                         {w - 5, h - 1},
                         {5, h - 1},
                         {1, h - 5},
                         {q + 1, 3}});
        break;
    }

    // Text lines are painted only when there are any, at offset (0, h - 4).
    if (!Lines().isEmpty())
        PaintLines(canvas, 0, h - 4);
}

} // namespace zet::diagram
