/*
 * Tank control that draws one of several vessel shapes in its media colours, with optional legs, a
 * black outline and the inherited text lines. Paint fills the shape's gradient first, then draws
 * the outline and any spray marks, then centres the lines in the body, so each later step draws
 * over the earlier ones. b is the depth kept above the body for a dome or drum, and l is the space
 * taken by the legs.
 */
#include "zet/diagram/TTank.h"

#include "zet/diagram/Shading.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TTank::TTank()
{
    TCylinder::SetDirection(TDirection::diVertical);
}

const PropertyTable& TTank::Properties() const
{
    static const PropertyTable table = [] {
        using C = TTank;
        PropertyTable t;
        AppendTankProperties(t);
        t.push_back(props::Enumeration<TCylinder, TDirection>(
            "Direction", "TDirection", &TCylinder::Direction, &TCylinder::SetDirection));
        t.push_back(props::Boolean<C>("HasLegs", &C::HasLegs, &C::SetHasLegs, std::nullopt));
        t.push_back(props::Enumeration<C, TTankSprayDirection>("SprayDirection", "TTankSprayDirection",
                                                               &C::SprayDirection, &C::SetSprayDirection));
        t.push_back(props::Enumeration<C, TTankShape>("Shape", "TTankShape", &C::Shape, &C::SetShape));
        return t;
    }();
    return table;
}

void TTank::Paint(DiagramCanvas& canvas) const
{
    const int w = Width();
    const int h = Height();
    const TColor dark = DarkColor();
    const TColor light = LightColor();

    // The legs are drawn first and run from mid-height, so the body fill covers their upper parts;
    // legSpace then raises the body's bottom by 10 so the feet stay visible.
    int legSpace = 0;
    if (hasLegs_) {
        canvas.SetBrush(clBlack, BrushStyle::Solid);
        canvas.FillRect({10, h / 2, 20, h});
        canvas.FillRect({w - 20, h / 2, w - 10, h});
        canvas.FillRect({5, h - 3, 25, h});
        canvas.FillRect({w - 25, h - 3, w - 5, h});
        legSpace = 10;
    }
    const int l = legSpace;

    // b stays 0 unless a dome or drum needs room above the body. t is a quarter of the width and
    // t3 a third of t; w = 80 gives t = 20 and t3 = 6.
    int b = 0;
    const int t = w / 4;
    const int t3 = t / 3;
    // Cylinder and rectangle shapes get no shading, only the outline drawn below.
    switch (shape_) {
    case TTankShape::tsCylinder:
    case TTankShape::tsRectangle:
        break;
    case TTankShape::tsVerticalCylinder:
    case TTankShape::tsExtDesuperheater:
        FillGradientV(canvas, dark, light, 2, 2, w / 2 - 2, h - l - 3);
        FillGradientV(canvas, light, dark, w / 2, 2, w / 2 - 2, h - l - 3);
        break;
    case TTankShape::tsHorizontalCylinder:
    case TTankShape::tsHorrExtDesuperheater: {
        // e is half the body height between the 2-pixel margins, so the two halves meet on the
        // body's middle row.
        const int e = (h - l - 4) / 2;
        FillGradientH(canvas, dark, light, 2, 2, w - 4, e);
        FillGradientH(canvas, light, dark, 2, e + 2, w - 4, e);
        break;
    }
    // An outer ring shades from dark to light down to three eighths of the width, then the centre
    // shades from light to clSilver.
    case TTankShape::tsCylinderEnd:
        FillRadialGradient(canvas, dark, light, w / 2, h / 2, w / 2, 3 * (w / 8));
        FillRadialGradient(canvas, light, clSilver, w / 2, h / 2, 3 * (w / 8), 0);
        break;
    case TTankShape::tsSphere:
        FillRadialGradient(canvas, dark, light, w / 2, h / 2, w / 2, w / 6);
        break;
    // The boiler's body starts t down. Its dome is a circle of radius t centred on the body's top
    // edge at x = w - t - t3.
    case TTankShape::tsBoiler:
        b = t;
        FillGradientV(canvas, dark, light, 2, t + 2, w / 2 - 2, h - t - l - 3);
        FillGradientV(canvas, light, dark, w / 2, t + 2, w / 2 - 2, h - t - l - 3);
        FillRadialGradient(canvas, dark, light, w - t - t3, t, t, (3 * t) / 4);
        FillRadialGradient(canvas, light, dark, w - t - t3, t, (3 * t) / 4, 0);
        break;
    // The deaerator's body starts 1.5t down. Above it, a drum 2t wide and centred on w/2 shades
    // from both sides towards its middle; the right half runs leftwards through its negative
    // extent.
    case TTankShape::tsDeaerator:
        b = (3 * t) / 2;
        FillGradientV(canvas, dark, light, 2, b + 2, w / 2 - 2, h - b - l - 3);
        FillGradientV(canvas, light, dark, w / 2, b + 2, w / 2 - 2, h - b - l - 3);
        FillGradientV(canvas, dark, light, w / 2 - t + 2, 2, t - 2, b);
        FillGradientV(canvas, dark, light, w / 2 + t - 2, 2, -(t - 2), b);
        break;
    }

    canvas.SetPen(clBlack, 2, PenStyle::Solid);
    canvas.SetBrush(clWhite, BrushStyle::Clear);
    // Round shapes get a circle of diameter w centred vertically at h/2. All other shapes get an
    // eight-point outline with chamfered corners, starting at the top left and ending at the top
    // right, which each case may close along the top.
    if (shape_ == TTankShape::tsCylinderEnd || shape_ == TTankShape::tsSphere) {
        canvas.Ellipse({1, h / 2 - w / 2 + 1, w - 1, h / 2 + w / 2 - 1});
    } else {
        std::vector<QPoint> outline{{5, b + 1},         {1, b + 5},         {1, h - l - 5}, {5, h - l - 1},
                                    {w - 5, h - l - 1}, {w - 1, h - l - 5}, {w - 1, b + 5}, {w - 5, b + 1}};
        switch (shape_) {
        case TTankShape::tsCylinder:
        case TTankShape::tsRectangle:
            canvas.Polyline(outline);
            break;
        // The top edge is drawn only outside the dome: with w = 80, t = 20 and t3 = 6 the dome
        // spans x = 34..74, so the outline stops at 74 and the separate line runs from 34 back to
        // 5.
        case TTankShape::tsBoiler:
            outline.push_back({w - t3, b + 1});
            canvas.Polyline(outline);
            canvas.Line(w - t3 - 2 * t, b + 1, 5, b + 1);
            break;
        // After the body is closed, the drum's outline rises from the body top on both sides and
        // has chamfered upper corners.
        case TTankShape::tsDeaerator: {
            outline.push_back({5, b + 1});
            canvas.Polyline(outline);
            const int m = w / 2;
            canvas.Polyline({{m - t + 1, b},
                             {m - t + 1, 5},
                             {m - t + 5, 1},
                             {m + t - 5, 1},
                             {m + t - 1, 5},
                             {m + t - 1, b}});
            break;
        }
        case TTankShape::tsHorrExtDesuperheater: {
            outline.push_back({5, b + 1});
            canvas.Polyline(outline);
            // The dotted spray path enters vertically at a fifth of the width, from the bottom for
            // sdLeft and from the top otherwise. It turns along the middle to two fifths of the
            // width, then splits into two lines that fan out to the right.
            canvas.SetPen(0x800000, 1, PenStyle::Dot);
            const int x1 = w / 5;
            const int x2 = 2 * (w / 5);
            if (sprayDirection_ == TTankSprayDirection::sdLeft)
                canvas.Line(x1, h, x1, h / 2);
            else
                canvas.Line(x1, 0, x1, h / 2);
            canvas.Line(x1, h / 2, x2, h / 2);
            canvas.Line(x2, h / 2 - 1, x2 + w / 7, h / 2 - h / 3);
            canvas.Line(x2, h / 2 + 1, x2 + w / 7, h / 2 + h / 3);
            break;
        }
        case TTankShape::tsExtDesuperheater: {
            outline.push_back({5, b + 1});
            canvas.Polyline(outline);
            canvas.SetPen(0x800000, 1, PenStyle::Dot);
            // Here the feed enters horizontally near the top, from the left edge for sdLeft and
            // from the right edge otherwise. It drops down the centre line to y2, then fans out
            // left and right to three fifths of the height.
            const int y1 = h / 5 - 1;
            const int y2 = 2 * (h / 5);
            const int m = w / 2;
            if (sprayDirection_ == TTankSprayDirection::sdLeft)
                canvas.Line(0, y1, m - 1, y1);
            else
                canvas.Line(w, y1, m - 1, y1);
            canvas.Line(m, y1, m, y2);
            canvas.Line(m - 1, y2, m - w / 3, 3 * (h / 5));
            canvas.Line(m + 1, y2, m + w / 3, 3 * (h / 5));
            break;
        }
        default:
            outline.push_back({5, b + 1});
            canvas.Polyline(outline);
            break;
        }
    }

    // The text is centred within the body, which runs from b down to just above the legs and the
    // 4-pixel margin.
    PaintLines(canvas, b, h - b - l - 4);
}

} // namespace zet::diagram
