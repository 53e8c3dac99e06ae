/*
 * Frame control with a default size of 381 by 187, together with the identifier names used to read
 * and write TAlign values.
 */
#include "zet/diagram/TFrame2.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

// Built once on first use and returned by reference, so all callers share the same list.
template <> const QStringList& EnumIdentifiers<TAlign>()
{
    static const QStringList ids{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
    return ids;
}

TFrame2::TFrame2()
{
    SetBounds(0, 0, 381, 187);
}

const PropertyTable& TFrame2::Properties() const
{
    static const PropertyTable table = [] {
        using C = TFrame2;
        PropertyTable t;
        AppendControlProperties(t, false);
        t.push_back(props::Integer<C>("HelpContext", &C::HelpContext, &C::SetHelpContext, 0));
        t.push_back(
            props::Enumeration<C, TAlign>("Align", "TAlign", &C::Align, &C::SetAlign, TAlign::alNone));
        t.push_back(props::Reference<DiagramControl>("PopupMenu", &DiagramControl::PopupMenu,
                                                     &DiagramControl::SetPopupMenu));
        // TabOrder defaults to -1 and is listed under its own TTabOrder type name.
        t.push_back(props::Integer<C>("TabOrder", &C::TabOrder, &C::SetTabOrder, -1, "TTabOrder"));
        return t;
    }();
    return table;
}

} // namespace zet::diagram
