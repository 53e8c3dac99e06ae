#pragma once

#include "zet/diagram/PropertyInfo.h"

#include <QString>

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zet::diagram {

// An identity of its own for each diagram object: unique in the program,
// given by the constructor, never stored in a file. The designer finds the
// elements of its undo entries by it (elements usually have no name).
struct ObjectId {
    std::uint64_t value = 0;
    bool IsNull() const { return value == 0; }
    auto operator<=>(const ObjectId&) const = default;
};

// A node of the stored diagram tree: the frame, its scroll box and the
// elements. An object owns its children; their order is the stacking order
// (back to front) and the order in which a stream writes them.
class DiagramObject {
public:
    enum class Change {
        Invalidated,     // the picture must be drawn again
        BoundsChanged,   // Left, Top, Width or Height changed
        ChildrenChanged, // a child was added, taken away or restacked
    };
    using Observer = std::function<void(DiagramObject&, Change)>;

    DiagramObject();
    DiagramObject(const DiagramObject&) = delete;
    DiagramObject& operator=(const DiagramObject&) = delete;
    virtual ~DiagramObject();

    virtual QString ClassName() const = 0;
    virtual const PropertyTable& Properties() const = 0;

    ObjectId Id() const { return id_; }
    // Gives back the identity an object had before it was freed (undo of a
    // deletion); the caller keeps ids unique.
    void SetId(ObjectId id) { id_ = id; }

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // Property access by name through the table; throws PropertyError
    // ("Property does not exist") for an unknown name.
    PropertyValue GetProperty(const QString& name) const;
    void SetProperty(const QString& name, const PropertyValue& value);

    DiagramObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<DiagramObject>>& Children() const { return children_; }
    DiagramObject& AddChild(std::unique_ptr<DiagramObject> child);
    std::unique_ptr<DiagramObject> TakeChild(const DiagramObject& child);
    // Moves a child to a new stacking position (0 = back); out-of-range
    // positions are clamped. AddChild, TakeChild and MoveChild notify the
    // observer with ChildrenChanged.
    void MoveChild(const DiagramObject& child, qsizetype position);
    qsizetype IndexOfChild(const DiagramObject& child) const;

    // One observer (the widget that shows the object, or a test).
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    // Asks for a repaint; counted so that callers can see whether a setter
    // invalidated.
    void Invalidate();
    std::uint64_t InvalidateCount() const { return invalidations_; }

protected:
    void Notify(Change change);

private:
    ObjectId id_;
    QString name_;
    DiagramObject* parent_ = nullptr;
    std::vector<std::unique_ptr<DiagramObject>> children_;
    Observer observer_;
    std::uint64_t invalidations_ = 0;
};

} // namespace zet::diagram
