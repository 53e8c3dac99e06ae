/*
 * Gives every diagram object an id, an owned list of children with a back-pointer to its parent,
 * and name-based property access through the class's property table. Changes to the child list and
 * invalidation are reported to an optional observer callback.
 */
#include "zet/diagram/DiagramObject.h"

#include <algorithm>

namespace zet::diagram {

DiagramObject::DiagramObject()
{
    // One counter is shared by all classes, so ids rise by one per construction and the first
    // object gets 1.
    static std::uint64_t next = 0;
    id_.value = ++next;
}

DiagramObject::~DiagramObject() = default;

PropertyValue DiagramObject::GetProperty(const QString& name) const
{
    const PropertyInfo* info = FindProperty(Properties(), name);
    if (!info || !info->get)
        throw PropertyError(QStringLiteral("Property does not exist"));
    return info->get(*this);
}

void DiagramObject::SetProperty(const QString& name, const PropertyValue& value)
{
    const PropertyInfo* info = FindProperty(Properties(), name);
    if (!info || !info->set)
        throw PropertyError(QStringLiteral("Property does not exist"));
    info->set(*this, value);
}

DiagramObject& DiagramObject::AddChild(std::unique_ptr<DiagramObject> child)
{
    // The child must be non-null. The parent pointer is set before the move so the child knows its
    // owner when observers hear ChildrenChanged.
    child->parent_ = this;
    children_.push_back(std::move(child));
    DiagramObject& added = *children_.back();
    Notify(Change::ChildrenChanged);
    return added;
}

qsizetype DiagramObject::IndexOfChild(const DiagramObject& child) const
{
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child)
            return static_cast<qsizetype>(i);
    }
    return -1;
}

std::unique_ptr<DiagramObject> DiagramObject::TakeChild(const DiagramObject& child)
{
    const qsizetype index = IndexOfChild(child);
    if (index < 0)
        return nullptr;
    // Ownership passes to the caller and the parent link is cleared. A non-child gives nullptr
    // without notifying.
    std::unique_ptr<DiagramObject> taken = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(children_.begin() + index);
    taken->parent_ = nullptr;
    Notify(Change::ChildrenChanged);
    return taken;
}

void DiagramObject::MoveChild(const DiagramObject& child, qsizetype position)
{
    const qsizetype index = IndexOfChild(child);
    if (index < 0)
        return;
    const qsizetype last = static_cast<qsizetype>(children_.size()) - 1;
    // Position is clamped into the list after removal. For example, with three children a position
    // of 10 puts the child last, at index 2.
    position = std::clamp<qsizetype>(position, 0, last);
    auto moving = std::move(children_[static_cast<std::size_t>(index)]);
    children_.erase(children_.begin() + index);
    children_.insert(children_.begin() + position, std::move(moving));
    Notify(Change::ChildrenChanged);
}

void DiagramObject::Invalidate()
{
    // Counts every invalidation as well as notifying, so repeated calls are not merged.
    ++invalidations_;
    Notify(Change::Invalidated);
}

void DiagramObject::Notify(Change change)
{
    if (observer_)
        observer_(*this, change);
}

} // namespace zet::diagram
