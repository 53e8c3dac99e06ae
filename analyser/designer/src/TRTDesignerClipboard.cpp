// The designer's delete, clipboard and undo.
#include "zet/designer/TRTDesigner.h"

#include "DesignSurface.h"
#include "DesignerHelpers.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/ui/GuardedApplication.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <set>

namespace zet::designer {

using namespace zet::diagram;

using namespace designer_detail;

namespace {
// The clipboard is read through one buffer of this size with its ending zero.
constexpr qsizetype kClipboardLimit = 10485759;
} // namespace

// OnDeleteQuery may veto. The snapshot comes before any removal, so Undo can rebuild each control
// under its parent at its old stacking index.
void TRTDesigner::DeleteSelection()
{
    PruneSelection();
    bool doDelete = true;
    if (OnDeleteQuery)
        OnDeleteQuery(doDelete);
    if (!doDelete)
        return;
    AddUndoEntry(TUndoObject::Delete);
    // Controls leave from the back of the selection. Each one is removed from selection_ before
    // OnSelectionChange and OnRemoveControl see it, and before its parent frees it.
    while (!selection_.empty()) {
        DiagramControl* c = selection_.back().control;
        selection_.pop_back();
        if (OnSelectionChange)
            OnSelectionChange();
        if (OnRemoveControl)
            OnRemoveControl(*c);
        if (DiagramObject* parent = c->Parent())
            parent->TakeChild(*c); // frees it
    }
    Changed();
}

QString TRTDesigner::SelectionToText()
{
    PruneSelection();
    // A control whose direct parent is selected is not passed on separately. This changes the live
    // selection, not only the copied text.
    DropNestedSelections();
    std::vector<const DiagramObject*> elements;
    for (DiagramControl* c : Selection())
        elements.push_back(c);
    return ElementsToText(elements);
}

void TRTDesigner::CopySelectionToClipboard()
{
    PruneSelection();
    if (selection_.empty())
        return;
    const QString text = SelectionToText();
    QGuiApplication::clipboard()->setText(text);
}

void TRTDesigner::PasteFromClipboard()
{
    // The text is cut to kClipboardLimit characters before it is parsed.
    PasteText(QGuiApplication::clipboard()->text().left(kClipboardLimit));
}

// An empty name, or no owner, returns the name unchanged. A free name is kept. A taken one becomes
// the stem plus counter from 1 upward, skipping the object itself: pasting Label1 while Label1 and
// Label2 exist gives Label3.
QString TRTDesigner::ResolvePastedName(const DiagramObject& object, const QString& name) const
{
    const DiagramObject* owner = DesignOwner();
    if (name.isEmpty() || !owner)
        return name;
    QString result = name;
    const QString stem = object.ClassName().mid(1);
    int counter = 0;
    while (NameUsed(*owner, result, &object)) {
        ++counter;
        result = stem + QString::number(counter);
    }
    return result;
}

void TRTDesigner::PasteText(const QString& text)
{
    if (!base_)
        return;
    PruneSelection();
    // Everything is read and checked before the diagram changes.
    std::vector<std::unique_ptr<DiagramObject>> elements;
    if (!text.trimmed().isEmpty())
        elements = ElementsFromText(text);
    // The old selection is cleared so that only the pasted controls end up selected.
    UnselectAll();
    std::vector<DiagramControl*> renamed;
    for (auto& element : elements) {
        auto* control = dynamic_cast<DiagramControl*>(element.get());
        // Top-level elements that are not controls are never added, and are freed along with
        // elements at the end.
        if (!control)
            continue;
        const QString name = ResolvePastedName(*control, control->Name());
        if (name != control->Name()) {
            control->SetName(name);
            renamed.push_back(control);
        }
        base_->AddChild(std::move(element));
        SelectControl(*control);
    }
    // Only the controls that were renamed are shifted one grid step right and down.
    for (DiagramControl* c : renamed)
        c->SetBounds(c->Left() + GridX, c->Top() + GridY, c->Width(), c->Height());
    Changed();
    // Recorded after the pasted controls are selected, so Undo removes exactly them.
    AddUndoEntry(TUndoObject::Insert);
}

// --- Undo ----------------------------------------------------------------------

UndoItem TRTDesigner::Snapshot(const DiagramControl& control) const
{
    // The parent id and stacking index let RestoreItem put a deleted control back under its parent
    // at the same depth.
    UndoItem item;
    item.id = control.Id();
    if (const DiagramObject* parent = control.Parent()) {
        item.parentId = parent->Id();
        item.stackIndex = parent->IndexOfChild(control);
    }
    item.record = ToObjectRecord(control);
    return item;
}

void TRTDesigner::AddUndoEntry(TUndoObject::Action action)
{
    PruneSelection();
    // Oldest entries are dropped while the list is longer than UndoLimit, before the push, so up
    // to UndoLimit + 1 entries can be held.
    while (undo_.size() > UndoLimit)
        undo_.pop_front();
    auto entry = std::make_unique<TUndoObject>();
    entry->action = action;
    for (const Selected& s : selection_)
        entry->items.push_back(Snapshot(*s.control));
    undo_.push_back(std::move(entry));
    if (OnUndoChange)
        OnUndoChange();
}

void TRTDesigner::ClearUndoList()
{
    undo_.clear();
}

// The base itself is found by id, so an item whose parent was the base resolves to it.
DiagramObject* TRTDesigner::FindObjectById(ObjectId id) const
{
    if (!base_ || id.IsNull())
        return nullptr;
    if (base_->Id() == id)
        return base_;
    return FindIn(*base_, id);
}

// The base is never returned, and only DiagramControl objects are.
DiagramControl* TRTDesigner::FindById(ObjectId id) const
{
    if (!base_ || id.IsNull() || id == base_->Id())
        return nullptr;
    return dynamic_cast<DiagramControl*>(FindIn(*base_, id));
}

void TRTDesigner::RestoreItem(const UndoItem& item, std::vector<DiagramControl*>& renamed,
                              std::vector<DiagramControl*>& restored)
{
    // The base control is never read from a record.
    if (!base_ || item.id == base_->Id())
        return;
    // If the recorded parent is gone, the control is restored under the base.
    DiagramObject* parent = FindObjectById(item.parentId);
    if (!parent)
        parent = base_;
    // An existing control is overwritten from its record. If its parent changed, it is appended to
    // the recorded parent, not put back at stackIndex.
    if (DiagramControl* target = FindById(item.id)) {
        AssignFromRecord(item.record, *target);
        if (target->Parent() != parent) {
            if (DiagramObject* old = target->Parent())
                parent->AddChild(old->TakeChild(*target));
        }
        restored.push_back(target);
        return;
    }
    // A missing control is recreated with its old id, renamed on a clash and placed at its old
    // stacking index.
    std::unique_ptr<DiagramObject> created = CreateFromRecord(item.record);
    auto* control = dynamic_cast<DiagramControl*>(created.get());
    if (!control)
        return;
    control->SetId(item.id);
    const QString name = ResolvePastedName(*control, control->Name());
    if (name != control->Name()) {
        control->SetName(name);
        renamed.push_back(control);
    }
    parent->AddChild(std::move(created));
    parent->MoveChild(*control, item.stackIndex);
    restored.push_back(control);
}

void TRTDesigner::Undo()
{
    PruneSelection();
    if (undo_.empty() || !base_)
        return;
    // Move, Size and Delete entries are undone by restoring each snapshot and selecting the
    // results. Insert entries remove the recorded ids. With no entry or no base, nothing happens.
    const TUndoObject& entry = *undo_.back();
    std::vector<DiagramControl*> renamed;
    switch (entry.action) {
    case TUndoObject::Move:
    case TUndoObject::Size:
    case TUndoObject::Delete: {
        UnselectAll();
        std::vector<DiagramControl*> restored;
        for (const UndoItem& item : entry.items)
            RestoreItem(item, renamed, restored);
        for (DiagramControl* c : restored)
            SelectControl(*c);
        break;
    }
    case TUndoObject::Insert:
        // Exactly the inserted elements go; nothing else is touched.
        for (const UndoItem& item : entry.items) {
            // Ids that are no longer present are skipped.
            if (DiagramControl* target = FindById(item.id)) {
                UnselectControl(*target);
                if (DiagramObject* parent = target->Parent())
                    parent->TakeChild(*target);
            }
        }
        break;
    default:
        break;
    }
    // Recreated controls that had to be renamed are shifted one grid step, as in PasteText.
    for (DiagramControl* c : renamed)
        c->SetBounds(c->Left() + GridX, c->Top() + GridY, c->Width(), c->Height());
    undo_.pop_back();
    Changed();
    if (OnUndoChange)
        OnUndoChange();
}

// --- Input ---------------------------------------------------------------------

} // namespace zet::designer
