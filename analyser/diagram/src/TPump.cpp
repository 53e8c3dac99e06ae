/*
 * Pump symbol: a round body shaded in concentric rings, a discharge pipe along the top edge and a
 * suction pipe along the centre line, plus optional legs and flanges. The pipe parts use the
 * inherited pipe media colours. The body uses bodyDarkColor_ and bodyLightColor_, which
 * SetBodyMediaType sets from bodyMediaType_.
 */
#include "zet/diagram/TPump.h"

#include "zet/diagram/PipeMetrics.h"
#include "zet/diagram/Shading.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TPump::TPump()
{
    SetWidth(60);
    SetHeight(45);
    SetHasFlanges(true);
    SetMediaType(TMediaType::mtCondensate);
    GetMediaColors(TMediaType::mtGeneric, bodyDarkColor_, bodyLightColor_);
}

void TPump::SetBodyMediaType(TMediaType type)
{
    GetMediaColors(type, bodyDarkColor_, bodyLightColor_);
    Assign(bodyMediaType_, type);
}

const PropertyTable& TPump::Properties() const
{
    static const PropertyTable table = [] {
        using C = TPump;
        PropertyTable t;
        AppendPipeProperties(t);
        t.push_back(props::Enumeration<C, TDischargeDirection>(
            "DiscargeDirection", "TDischargeDirection", &C::DiscargeDirection, &C::SetDiscargeDirection));
        t.push_back(props::Enumeration<C, TMediaType>("BodyMediaType", "TMediaType", &C::BodyMediaType,
                                                      &C::SetBodyMediaType));
        t.push_back(props::Boolean<C>("HasLegs", &C::HasLegs, &C::SetHasLegs, std::nullopt));
        t.push_back(props::Enumeration<TCylinder, TMediaType>(
            "MediaType", "TMediaType", &TCylinder::MediaType, &TCylinder::SetMediaType));
        return t;
    }();
    return table;
}

void TPump::Paint(DiagramCanvas& canvas) const
{
    const PipeMetrics pm = GetPipeMetrics(PipeSize());
    const int w = Width();
    const int h = Height();
    // The body is a circle of radius r = h/2 centred at (m, r), and q is a quarter of that radius;
    // h = 45 gives r = 22 and q = 5.
    const int m = w / 2;
    const int r = h / 2;
    const int q = r / 4;

    // The legs are painted first, so the body drawn later covers their upper ends.
    if (hasLegs_) {
        canvas.SetBrush(clBlack, BrushStyle::Solid);
        canvas.FillRect({m - r + 10, r, m - r + 20, h});
        canvas.FillRect({m - r + 5, h - 3, m - r + 20, h});
        canvas.FillRect({m + r - 20, r, m + r - 10, h});
        canvas.FillRect({m + r - 20, h - 3, m + r - 5, h});
    }

    // The discharge pipe runs along the top edge, from the left edge to the centre when left is
    // set and otherwise from the centre to the right edge; its flange sits on the body's rim.
    const bool left = discargeDirection_ == TDischargeDirection::ddLeft;
    if (left) {
        RunH(canvas, pm.b, 0, m, pm.a);
        if (HasFlanges())
            DrawFlangeH(canvas, m - r, pm.b, PipeSize());
    } else {
        RunH(canvas, pm.b, m, m, pm.a);
        if (HasFlanges())
            DrawFlangeH(canvas, m + r, pm.b, PipeSize());
    }

    // Three rings shade inward from the rim with alternating colour direction; with r = 22 and q =
    // 5 they span radii 22..17, 17..12 and 12..0.
    FillRadialGradient(canvas, bodyDarkColor_, bodyLightColor_, m, r, r, r - q);
    FillRadialGradient(canvas, bodyLightColor_, bodyDarkColor_, m, r, r - q, r - 2 * q);
    FillRadialGradient(canvas, bodyDarkColor_, bodyLightColor_, m, r, r - 2 * q, 0);

    canvas.SetPen(clBlack, 2, PenStyle::Solid);
    canvas.SetBrush(clWhite, BrushStyle::Clear);
    canvas.Ellipse({m - r + 1, 1, m + r - 1, h - 1});
    canvas.Ellipse({m - r + 2 * q + 1, 2 * q + 1, m + r - 2 * q - 1, h - 2 * q - 1});

    // A hub of radius a in the pipe colours is drawn over the body's centre.
    FillRadialGradient(canvas, DarkColor(), LightColor(), m, r, pm.a, 0);

    // The suction pipe goes on the side opposite the discharge and is painted after the body, so
    // it lies on top of it; its flange sits 3q from the centre.
    if (left) {
        RunH(canvas, r, m, m, pm.a);
        if (HasFlanges())
            DrawFlangeH(canvas, m + 3 * q, r, PipeSize());
    } else {
        RunH(canvas, r, 0, m, pm.a);
        if (HasFlanges())
            DrawFlangeH(canvas, m - 3 * q, r, PipeSize());
    }
}

} // namespace zet::diagram
