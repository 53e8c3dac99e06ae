/*
 * Draws a 45-by-45 flanged right-angle pipe bend whose horizontal and vertical legs meet at a
 * mitred corner. Properties are built once into a shared static table. Paint places the legs
 * according to bendDirection_, draws each leg as two shaded halves through Hb and Vb, and then
 * adds the flanges through DrawFlangeH and DrawFlangeV.
 */
#include "zet/diagram/TBend.h"

#include "zet/diagram/PipeMetrics.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

TBend::TBend()
{
    SetWidth(45);
    SetHeight(45);
    SetHasFlanges(true);
}

// The lambda runs only on the first call, so every TBend shares one table: pipe properties first,
// then MediaType and BendDirection.
const PropertyTable& TBend::Properties() const
{
    static const PropertyTable table = [] {
        using C = TBend;
        PropertyTable t;
        AppendPipeProperties(t);
        t.push_back(props::Enumeration<TCylinder, TMediaType>(
            "MediaType", "TMediaType", &TCylinder::MediaType, &TCylinder::SetMediaType));
        t.push_back(props::Enumeration<C, TBendDirection>("BendDirection", "TBendDirection",
                                                          &C::BendDirection, &C::SetBendDirection));
        return t;
    }();
    return table;
}

void TBend::Paint(DiagramCanvas& canvas) const
{
    const PipeMetrics m = GetPipeMetrics(PipeSize());
    const int a = m.a;
    const int b = m.b;
    const int w = Width();
    const int h = Height();
    int flangeHX = 0, flangeHY = 0, flangeVX = 0, flangeVY = 0;
    // Each case centres the horizontal leg b in from the top or bottom edge and the vertical leg b
    // in from the left or right edge, with the half bands spanning a on either side of that
    // centre. A one-pixel shift or grow per band lengthens or shortens the rows towards the
    // corner, cutting each half on a diagonal so the legs meet in a 45-degree join.
    switch (bendDirection_) {
    case TBendDirection::bdUpLeft:
        // For bdUpLeft with w = h = 45, the horizontal leg is centred on y = 45 - b. Its upper
        // half starts at y = 45 - b - a, and its rows grow by one pixel each until they end at x =
        // 45 - b + 1 on the centre line.
        Hb(canvas, 0, h - b - a, w - b - a + 1, a, 0, 1);
        Hb(canvas, 0, h - b + a, w - b + a + 1, -a, 0, 1);
        Vb(canvas, w - b - a, 0, a, h - b - a + 1, 0, 1);
        Vb(canvas, w - b + a, 0, -a, h - b + a + 1, 0, -1);
        // Each flange is placed b + 2a back along its leg from the other leg's centre line, which
        // keeps it clear of the mitred corner.
        flangeHX = w - 2 * b - 2 * a;
        flangeHY = h - b;
        flangeVX = w - b;
        flangeVY = h - 2 * b - 2 * a;
        break;
    case TBendDirection::bdUpRight:
        Hb(canvas, b + a, h - b - a, w - b - a, a, -1, 1);
        Hb(canvas, b - a, h - b + a, w - b + a, -a, -1, 1);
        Vb(canvas, b - a, 0, a, h - b + a + 1, 0, -1);
        Vb(canvas, b + a, 0, -a, h - b - a + 1, 0, 1);
        flangeHX = 2 * b + 2 * a;
        flangeHY = h - b;
        flangeVX = b;
        flangeVY = h - 2 * b - 2 * a;
        break;
    case TBendDirection::bdDownLeft:
        Hb(canvas, 0, b - a, w - b + a + 1, a, 0, -1);
        Hb(canvas, 0, b + a, w - b - a + 1, -a, 0, -1);
        Vb(canvas, w - b - a, b + a, a, h - b - a, -1, 1);
        Vb(canvas, w - b + a, b - a, -a, h - b + a, 1, 1);
        flangeHX = w - 2 * b - 2 * a;
        flangeHY = b;
        flangeVX = w - b;
        flangeVY = 2 * b + 2 * a;
        break;
    case TBendDirection::bdDownRight:
        Hb(canvas, b - a, b - a, w - b + a, a, 1, 1);
        Hb(canvas, b + a, b + a, w - b + a, -a, 1, 1);
        Vb(canvas, b - a, b - a, a, h - b + a, 1, 1);
        Vb(canvas, b + a, b + a, -a, h - b - a, -1, 1);
        flangeHX = 2 * b + 2 * a;
        flangeHY = b;
        flangeVX = b;
        flangeVY = 2 * b + 2 * a;
        break;
    }
    if (HasFlanges()) {
        DrawFlangeH(canvas, flangeHX, flangeHY, PipeSize());
        DrawFlangeV(canvas, flangeVX, flangeVY, PipeSize());
    }
}

} // namespace zet::diagram
