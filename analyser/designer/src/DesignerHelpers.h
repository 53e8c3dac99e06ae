/*
 * Recursive walks over the diagram object tree and a rounding helper, used by the designer's
 * selection, lookup and naming code. Each walk goes depth first in Children() order and never
 * looks at the starting object itself.
 */
#pragma once

// Small helpers that the designer's source files share.

#include "zet/diagram/DiagramControl.h"
#include "zet/diagram/DiagramObject.h"

#include <QRect>
#include <QString>

#include <cmath>
#include <set>

namespace zet::designer::designer_detail {

// Round to the nearest integer, halves to the even neighbour.
inline int RoundEven(double value)
{
    // std::nearbyint uses the current floating-point rounding mode, which is to-nearest-even by
    // default: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

inline QRect BoundsOf(const diagram::DiagramControl& c)
{
    return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}

inline void CollectControls(const diagram::DiagramObject& parent, std::set<const diagram::DiagramObject*>& into)
{
    for (const auto& child : parent.Children()) {
        into.insert(child.get());
        CollectControls(*child, into);
    }
}

inline diagram::DiagramObject* FindIn(const diagram::DiagramObject& parent, diagram::ObjectId id)
{
    for (const auto& child : parent.Children()) {
        if (child->Id() == id)
            return child.get();
        if (diagram::DiagramObject* found = FindIn(*child, id))
            return found;
    }
    return nullptr;
}

// Names match without regard to case, so "Label1" and "label1" collide. except lets an object skip
// its own name, which is needed when an object is renamed in place.
inline bool NameUsed(const diagram::DiagramObject& parent, const QString& name, const diagram::DiagramObject* except)
{
    for (const auto& child : parent.Children()) {
        if (child.get() != except && child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
        if (NameUsed(*child, name, except))
            return true;
    }
    return false;
}

} // namespace zet::designer::designer_detail
