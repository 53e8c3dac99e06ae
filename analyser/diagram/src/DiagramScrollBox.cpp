/*
 * Implements the scroll box control, a DiagramControl with scroll positions, AutoScroll, its own
 * colour and tab order. Its property table is assembled once and fixes both the order properties
 * are written in and the order they are read back.
 */
#include "zet/diagram/DiagramScrollBox.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

DiagramScrollBox::DiagramScrollBox()
{
    // Starting bounds. Its table has no Width/Height default, so loading leaves these untouched
    // unless the record sets a size.
    SetBounds(0, 0, 185, 41);
}

const PropertyTable& DiagramScrollBox::Properties() const
{
    static const PropertyTable table = [] {
        using C = DiagramScrollBox;
        using D = DiagramControl;
        PropertyTable t;
        AppendControlProperties(t, false);
        t.push_back(props::Integer<C>("HorzScrollBar.Position", &C::HorzScrollPosition,
                                      &C::SetHorzScrollPosition, 0));
        t.push_back(props::Integer<C>("VertScrollBar.Position", &C::VertScrollPosition,
                                      &C::SetVertScrollPosition, 0));
        t.push_back(props::Boolean<C>("AutoScroll", &C::AutoScroll, &C::SetAutoScroll, true));
        t.push_back(props::Color<D>("Color", &D::Color, &D::SetColor, clWindow, StoredRule::OwnColor));
        PropertyTable font;
        AppendFontProperties(font);
        // ParentFont is taken off the end of the font rows and added back after ParentColor. This
        // keeps it after the font parts, so a loaded ParentFont=true is applied last.
        const PropertyInfo parentFont = font.back();
        font.pop_back();
        t.insert(t.end(), font.begin(), font.end());
        t.push_back(props::Boolean<D>("ParentColor", &D::ParentColor, &D::SetParentColor, true));
        t.push_back(parentFont);
        t.push_back(props::Integer<C>("TabOrder", &C::TabOrder, &C::SetTabOrder, -1, "TTabOrder"));
        return t;
    }();
    return table;
}

} // namespace zet::diagram
