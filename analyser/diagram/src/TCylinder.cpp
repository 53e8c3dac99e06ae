/*
 * Shaded cylinder control: its direction and media type decide how and in which colours Paint
 * draws two mirrored gradients meeting in a light centre line. It also supplies the property
 * entries shared by cylinder-based controls.
 */
#include "zet/diagram/TCylinder.h"

#include "zet/diagram/Shading.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

void TCylinder::SetDirection(TDirection direction)
{
    Assign(direction_, direction);
}

// The colour pair is updated before the type is stored.
void TCylinder::SetMediaType(TMediaType type)
{
    SetColorPair(type);
    Assign(mediaType_, type);
}

// A media type with no case here leaves dark and light as the caller passed them.
void TCylinder::GetMediaColors(TMediaType type, TColor& dark, TColor& light)
{
    switch (type) {
    case TMediaType::mtGeneric:
        dark = 0x606060;
        light = 0xFFFFFF;
        break;
    case TMediaType::mtSteam:
        dark = 0x000080;
        light = 0xFFFFFF;
        break;
    case TMediaType::mtCondensate:
        dark = 0x800000;
        light = 0xFFFFFF;
        break;
    }
}

// Each half runs count+1 bands, so with h = 40 the halves cover rows 0..20 and 20..40, and the
// light colour lands on row 20 from both sides.
void TCylinder::Paint(DiagramCanvas& canvas) const
{
    const int w = Width();
    const int h = Height();
    if (direction_ == TDirection::diHorizontal) {
        FillGradientH(canvas, darkColor_, lightColor_, 0, 0, w, h / 2);
        FillGradientH(canvas, lightColor_, darkColor_, 0, h / 2, w, h / 2);
    } else {
        FillGradientV(canvas, darkColor_, lightColor_, 0, 0, w / 2, h);
        FillGradientV(canvas, lightColor_, darkColor_, w / 2, 0, w / 2, h);
    }
}

void TCylinder::AppendCylinderProperties(PropertyTable& table)
{
    using C = DiagramControl;
    AppendControlProperties(table, true);
    table.push_back(props::Integer<C>("DragCursor", &C::DragCursor, &C::SetDragCursor, crDrag, "TCursor",
                                      props::CursorNames()));
    // DragMode is built by hand as an enumeration with identifiers for ordinals 0 and 1; the
    // setter reads the value through OrdinalValue, passing 2, the number of listed identifiers.
    PropertyInfo dragMode;
    dragMode.name = "DragMode";
    dragMode.typeName = "TDragMode";
    dragMode.kind = PropertyKind::Enumeration;
    dragMode.identifiers = QStringList{"dmManual", "dmAutomatic"};
    dragMode.defaultValue = PropertyValue(std::int64_t{0});
    dragMode.get = [](const DiagramObject& o) {
        return PropertyValue(static_cast<std::int64_t>(props::As<C>(o).DragMode()));
    };
    dragMode.set = [](DiagramObject& o, const PropertyValue& v) {
        props::As<C>(o).SetDragMode(static_cast<TDragMode>(OrdinalValue(v, 2)));
    };
    table.push_back(dragMode);
    for (const char* event : {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnMouseDown", "OnMouseMove",
                              "OnMouseUp", "OnClick", "OnDblClick"})
        table.push_back(props::Event(event));
    table.push_back(props::Reference<C>("PopupMenu", &C::PopupMenu, &C::SetPopupMenu));
}

} // namespace zet::diagram
