/*
 * Implements the design-time editor for a diagram. Under one base control it keeps a selection and
 * runs mouse gestures: moving the selection, sizing one control by its eight grab handles, and
 * rubber-band selection. It also handles key commands, clipboard copy and paste as text, and an
 * undo stack of serialised snapshots. Each selection entry holds a pointer and the object's id; an
 * entry is pruned once its control leaves the base subtree or its address holds a different id. A
 * gesture starts in MouseDown, is previewed in MouseMove through offset_ and sizingRect_, and is
 * applied in MouseUp. Host code hears of changes through optional callbacks, and Changed asks the
 * surface to repaint.
 */
#include "zet/heatbalance/TRTDesigner.h"

#include "DesignSurface.h"
#include "zet/heatbalance/DiagramClassRegistry.h"
#include "zet/heatbalance/DiagramFile.h"
#include "zet/ui/GuardedApplication.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <set>

namespace zet::heatbalance {

namespace {

// Round to the nearest integer, halves to the even neighbour.
int RoundEven(double value)
{
    // std::nearbyint follows the current floating-point rounding mode, which is
    // round-to-nearest-even by default: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

QRect BoundsOf(const DiagramControl& c)
{
    return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}

// The clipboard is read through one buffer of this size with its ending zero.
constexpr qsizetype kClipboardLimit = 10485759;

// Adds every descendant of parent, at any depth and of any kind, but not parent itself.
void CollectControls(const DiagramObject& parent, std::set<const DiagramObject*>& into)
{
    for (const auto& child : parent.Children()) {
        into.insert(child.get());
        CollectControls(*child, into);
    }
}

// Searches parent's descendants depth-first and returns the first with a matching id; parent
// itself is not compared.
DiagramObject* FindIn(const DiagramObject& parent, ObjectId id)
{
    for (const auto& child : parent.Children()) {
        if (child->Id() == id)
            return child.get();
        if (DiagramObject* found = FindIn(*child, id))
            return found;
    }
    return nullptr;
}

// Searches the whole subtree case-insensitively, so Valve1 and VALVE1 clash. except never counts
// as a match, but its children are still searched.
bool NameUsed(const DiagramObject& parent, const QString& name, const DiagramObject* except)
{
    for (const auto& child : parent.Children()) {
        if (child.get() != except && child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
        if (NameUsed(*child, name, except))
            return true;
    }
    return false;
}

} // namespace

// ksoActive is met whatever modifiers are down; an enum value outside the listed ones falls
// through to false.
bool TKeySupportObject::Met(TKeySupportOptions option, TShiftState shift)
{
    switch (option) {
    case TKeySupportOptions::ksoNotActive:
        return false;
    case TKeySupportOptions::ksoActive:
        return true;
    case TKeySupportOptions::ksoCtrl:
        return shift.Ctrl;
    case TKeySupportOptions::ksoAlt:
        return shift.Alt;
    case TKeySupportOptions::ksoCtrlAlt:
        return shift.Ctrl && shift.Alt;
    }
    return false;
}

// Rounds to the nearest multiple of grid, with halves going to even. 13 with grid 5 gives 2.6,
// then 3, then 15; 25 with grid 10 gives 2.5, then 2, then 20. A grid of zero or less leaves the
// value unchanged.
int SnapToGrid(int value, int grid)
{
    if (grid <= 0)
        return value;
    return RoundEven(static_cast<double>(value) / grid) * grid;
}

// Right and bottom are taken as left plus width and top plus height, and every test is strict, so
// rectangles that only share an edge do not overlap. A band spanning 0..10 and a control starting
// at x 10 fail the test 10 < 10. A zero-size band still overlaps a control it lies strictly
// inside.
bool BandOverlaps(const QRect& band, const QRect& bounds)
{
    const int bandRight = band.left() + band.width();
    const int bandBottom = band.top() + band.height();
    const int right = bounds.left() + bounds.width();
    const int bottom = bounds.top() + bounds.height();
    return band.left() < right && bounds.left() < bandRight && band.top() < bottom &&
           bounds.top() < bandBottom;
}

// Handles run clockwise from 0 at the top-left: 1 top middle, 2 top-right, 3 right middle, 4
// bottom-right, 5 bottom middle, 6 bottom-left, and 7 (or any other index) left middle. Each is a
// 5 × 5 square centred on the edge pixel, covering l-2..l+2 on the left and l+w-3..l+w+1 on the
// right.
QRect GrabHandleRect(const QRect& b, int index)
{
    const int l = b.left();
    const int t = b.top();
    const int w = b.width();
    const int h = b.height();
    static constexpr int kSize = 5;
    QPoint p;
    switch (index) {
    case 0:
        p = {l - 2, t - 2};
        break;
    case 1:
        p = {l + (w - 5) / 2, t - 2};
        break;
    case 2:
        p = {l + w - 3, t - 2};
        break;
    case 3:
        p = {l + w - 3, t + (h - 5) / 2};
        break;
    case 4:
        p = {l + w - 3, t + h - 3};
        break;
    case 5:
        p = {l + (w - 5) / 2, t + h - 3};
        break;
    case 6:
        p = {l - 2, t + h - 3};
        break;
    default:
        p = {l - 2, t + (h - 5) / 2};
        break;
    }
    return QRect(p, QSize(kSize, kSize));
}

QRect ComputeSizedRect(const QRect& bounds, int handle, QPoint offset, TRTDOptions options)
{
    const int l0 = bounds.left();
    const int t0 = bounds.top();
    const int w0 = bounds.width();
    const int h0 = bounds.height();
    int dx = offset.x();
    int dy = offset.y();
    const bool center = options.testFlag(TRTDOption::rtdCenterSizing);

    // Proportional sizing affects only the corner handles. It keeps the original width-to-height
    // ratio by deriving one axis from the other, choosing the axis that grows the rectangle more.
    // For 100 × 50 (ratio 2), handle 4 with offset (10, 2) has dy < dx, so dy becomes 5. Handle 0
    // with offset (-10, -2) has -10 < -2, so dy becomes -5.
    if (options.testFlag(TRTDOption::rtdProportionalSizing) && w0 > 0 && h0 > 0) {
        const double ratio = static_cast<double>(w0) / h0;
        switch (handle) {
        case 0:
            if (dx < dy)
                dy = RoundEven(dx / ratio);
            else
                dx = RoundEven(dy * ratio);
            break;
        case 2:
            if (-dy < dx)
                dy = -RoundEven(dx / ratio);
            else
                dx = -RoundEven(dy * ratio);
            break;
        case 4:
            if (dy < dx)
                dy = RoundEven(dx / ratio);
            else
                dx = RoundEven(dy * ratio);
            break;
        case 6:
            if (dy < -dx)
                dy = -RoundEven(dx / ratio);
            else
                dx = -RoundEven(dy * ratio);
            break;
        default:
            break;
        }
    }

    int l = l0, t = t0, w = w0, h = h0;
    // Which edges a handle drags: -1 the left (top) one, +1 the right (bottom) one.
    int xEdge = 0;
    // Handles outside 0..7 leave both edges at 0, so the rectangle comes back unchanged.
    int yEdge = 0;
    switch (handle) {
    case 0:
        xEdge = -1;
        yEdge = -1;
        break;
    case 1:
        yEdge = -1;
        break;
    case 2:
        xEdge = 1;
        yEdge = -1;
        break;
    case 3:
        xEdge = 1;
        break;
    case 4:
        xEdge = 1;
        yEdge = 1;
        break;
    case 5:
        yEdge = 1;
        break;
    case 6:
        xEdge = -1;
        yEdge = 1;
        break;
    case 7:
        xEdge = -1;
        break;
    default:
        break;
    }
    const auto sizeAxis = [center](int edge, int d, int& pos, int& size) {
        if (edge == 0)
            return;
        if (center) {
            // The dragged edge moves by d, the opposite one mirrors it.
            const int grow = edge > 0 ? d : -d;
            // With centre sizing, handle 3 dragged by dx 4 gives grow 4, so left moves 4 to the
            // left and width gains 8.
            pos -= grow;
            size += 2 * grow;
        } else if (edge < 0) {
            // For a left or top edge, the position follows the drag and the size shrinks by the
            // same amount, so the far edge stays put.
            pos += d;
            size -= d;
        } else {
            size += d;
        }
    };
    sizeAxis(xEdge, dx, l, w);
    sizeAxis(yEdge, dy, t, h);

    // The drag stops at 1, with the opposite edge (or the centre) in place.
    const auto stopAtOne = [center](int edge, int pos0, int size0, int& pos, int& size) {
        // Without centre sizing: left 10, width 20 and handle 7 dragged by 25 give width -5. Width
        // then becomes 1 and left 29, the last pixel of the old right edge. With centre sizing the
        // single pixel is at floor((2·10+20-1)/2) = 19, the old middle.
        if (edge == 0 || size >= 1)
            return;
        size = 1;
        if (center)
            pos = static_cast<int>(std::floor((2.0 * pos0 + size0 - 1) / 2));
        else if (edge < 0)
            pos = pos0 + size0 - 1;
        else
            pos = pos0;
    };
    stopAtOne(xEdge, l0, w0, l, w);
    stopAtOne(yEdge, t0, h0, t, h);
    return QRect(l, t, w, h);
}

void RegisterDesignClasses()
{
    RegisterDiagramClasses();
}

// --- TRTDesigner -------------------------------------------------------------

TRTDesigner::TRTDesigner(QObject* parent) : QObject(parent) {}

TRTDesigner::~TRTDesigner()
{
    surface_.reset();
    ClearUndoList();
}

void TRTDesigner::SetBaseControl(DiagramControl* base)
{
    // The id check catches a different object now living at the old base's address; only an
    // unchanged base returns early.
    if (base == base_ && (!base || base->Id() == baseId_))
        return;
    // Undo entries locate objects by id under the base, so they are dropped when the base changes.
    ClearUndoList();
    base_ = base;
    baseId_ = base ? base->Id() : ObjectId{};
    state_ = GestureState::Idle;
    confine_ = {};
    PruneSelection();
    Changed();
}

DiagramObject* TRTDesigner::DesignOwner() const
{
    // Names are kept unique across the base's parent, so siblings of the base count as well.
    return base_ ? base_->Parent() : nullptr;
}

void TRTDesigner::SetEditMode(bool on)
{
    editMode_ = on;
    // Leaving edit mode abandons any gesture and empties the selection before the callback runs.
    if (!on) {
        state_ = GestureState::Idle;
        confine_ = {};
        UnselectAll();
    }
    Changed();
    if (OnEditModeChange)
        OnEditModeChange();
}

void TRTDesigner::Changed()
{
    if (surface_)
        surface_->Update();
}

bool TRTDesigner::IsDesignable(const DiagramObject& object) const
{
    // Only controls strictly below the base qualify; the base itself and objects outside its
    // subtree do not.
    if (!base_ || &object == base_)
        return false;
    for (const DiagramObject* p = object.Parent(); p; p = p->Parent())
        if (p == base_)
            return dynamic_cast<const DiagramControl*>(&object) != nullptr;
    return false;
}

void TRTDesigner::PruneSelection()
{
    if (selection_.empty())
        return;
    std::set<const DiagramObject*> present;
    if (base_)
        CollectControls(*base_, present);
    const auto gone = [&present](const Selected& s) {
        // An entry goes when its pointer is no longer in the base subtree, or when that address
        // now carries another id. Without a base, every entry goes.
        return present.count(s.control) == 0 || s.control->Id() != s.id;
    };
    const auto before = selection_.size();
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(), gone), selection_.end());
    // Only OnSelectionChange is raised here; no repaint is requested.
    if (selection_.size() != before && OnSelectionChange)
        OnSelectionChange();
}

DesignHit TRTDesigner::NormalizeHit(DiagramObject* object) const
{
    DesignHit hit;
    if (!object || !base_)
        return hit;
    if (object == base_) {
        hit.kind = DesignHit::Kind::BaseControl;
        hit.control = base_;
        return hit;
    }
    // The outermost control below the base control owns the hit.
    DiagramObject* top = object;
    // Climbs to the ancestor directly under the base, so a hit on a label inside a group under the
    // base reports the group. An object outside the base subtree climbs to the root, whose parent
    // is not the base, so the default hit is returned.
    for (DiagramObject* p = object->Parent(); p && p != base_; p = p->Parent())
        top = p;
    if (top->Parent() != base_ || !IsDesignable(*top))
        return hit;
    hit.kind = DesignHit::Kind::Control;
    hit.control = static_cast<DiagramControl*>(top);
    return hit;
}

// --- Selection -----------------------------------------------------------------

void TRTDesigner::SelectControl(DiagramControl& control)
{
    // Duplicates, the base and non-designable objects are ignored, and BeforeSelectControl may
    // clear doSelect to veto. The id stored with the pointer lets PruneSelection detect a reused
    // address.
    PruneSelection();
    if (IsSelected(control) || &control == base_ || !IsDesignable(control))
        return;
    bool doSelect = true;
    if (BeforeSelectControl)
        BeforeSelectControl(control, doSelect);
    if (!doSelect)
        return;
    selection_.push_back({&control, control.Id()});
    if (OnSelectionChange)
        OnSelectionChange();
    Changed();
}

void TRTDesigner::UnselectControl(DiagramControl& control)
{
    // Matches by pointer only and does not prune first.
    const auto it = std::find_if(selection_.begin(), selection_.end(),
                                 [&control](const Selected& s) { return s.control == &control; });
    if (it == selection_.end())
        return;
    selection_.erase(it);
    if (OnSelectionChange)
        OnSelectionChange();
    Changed();
}

void TRTDesigner::UnselectAll()
{
    if (selection_.empty())
        return;
    selection_.clear();
    if (OnSelectionChange)
        OnSelectionChange();
    Changed();
}

void TRTDesigner::SelectAll()
{
    if (!base_)
        return;
    // Collects controls at every depth first, then selects each through SelectControl, so vetoes
    // and callbacks apply one control at a time.
    std::vector<DiagramControl*> all;
    const std::function<void(DiagramObject&)> walk = [&](DiagramObject& parent) {
        for (const auto& child : parent.Children()) {
            if (auto* c = dynamic_cast<DiagramControl*>(child.get()))
                all.push_back(c);
            walk(*child);
        }
    };
    walk(*base_);
    for (DiagramControl* c : all)
        SelectControl(*c);
}

int TRTDesigner::SelectedCount() const
{
    return static_cast<int>(selection_.size());
}

DiagramControl* TRTDesigner::SelectedControl(int index) const
{
    // The index follows selection order; index 0 is the control that the grab handles size.
    if (index < 0 || index >= SelectedCount())
        return nullptr;
    return selection_[static_cast<std::size_t>(index)].control;
}

std::vector<DiagramControl*> TRTDesigner::Selection() const
{
    std::vector<DiagramControl*> result;
    result.reserve(selection_.size());
    for (const Selected& s : selection_)
        result.push_back(s.control);
    return result;
}

bool TRTDesigner::IsSelected(const DiagramControl& control) const
{
    return std::any_of(selection_.begin(), selection_.end(),
                       [&control](const Selected& s) { return s.control == &control; });
}

void TRTDesigner::DropNestedSelections()
{
    // Runs backwards because UnselectControl erases an entry and shifts the later ones; only the
    // immediate parent is tested.
    for (int i = SelectedCount() - 1; i >= 0; --i) {
        DiagramControl* c = SelectedControl(i);
        if (auto* parent = dynamic_cast<DiagramControl*>(c->Parent()); parent && IsSelected(*parent))
            UnselectControl(*c);
    }
}

// --- Commands -------------------------------------------------------------------

void TRTDesigner::AlignSelectionToGrid()
{
    PruneSelection();
    // The snapshot is taken before the bounds change, so Undo restores the old positions. With
    // grid 8, left 13 gives 1.625, then 2, then 16; sizes are kept.
    AddUndoEntry(TUndoObject::Move);
    for (DiagramControl* c : Selection())
        c->SetBounds(SnapToGrid(c->Left(), GridX), SnapToGrid(c->Top(), GridY), c->Width(), c->Height());
    Changed();
    if (AfterMove)
        AfterMove();
}

void TRTDesigner::BringSelectionToFront()
{
    PruneSelection();
    // Each control moves to the end of its parent's child list in selection order, so the selected
    // controls keep that order among themselves. No undo entry is recorded.
    for (DiagramControl* c : Selection())
        if (DiagramObject* parent = c->Parent())
            parent->MoveChild(*c, static_cast<qsizetype>(parent->Children().size()) - 1);
    Changed();
}

void TRTDesigner::SendSelectionToBack()
{
    PruneSelection();
    const auto selected = Selection();
    // Walking the selection backwards and moving each control to index 0 leaves the first selected
    // control first.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (DiagramObject* parent = (*it)->Parent())
            parent->MoveChild(**it, 0);
    Changed();
}

bool TRTDesigner::InsertControlAt(DiagramControl& control, int x, int y)
{
    if (!base_)
        return false;
    DiagramControl* container = &control;
    QPoint point(x, y);
    // For a non-base control, a point in its local coordinates becomes a point in its parent: a
    // control at (40, 30) clicked at (5, 6) inserts at (45, 36).
    if (&control != base_) {
        // Elements hold no other elements: the new one goes beside it.
        container = dynamic_cast<DiagramControl*>(control.Parent());
        if (!container)
            return false;
        point += QPoint(control.Left(), control.Top());
    }
    if (!OnInsertQuery)
        return false;
    QString className;
    OnInsertQuery(*container, className);
    // OnInsertQuery chooses the class; leaving className empty means nothing is inserted.
    if (className.isEmpty())
        return false;
    std::unique_ptr<DiagramObject> created = DiagramClassRegistry::Instance().Create(className);
    auto* inserted = dynamic_cast<DiagramControl*>(created.get());
    // A registered class that is not a control throws, and created then frees the object.
    if (!inserted)
        throw DiagramFileError(QStringLiteral("Class %1 not found").arg(className));
    inserted->SetName(UniqueControlName(inserted->ClassName()));
    inserted->SetBounds(point.x(), point.y(), inserted->Width(), inserted->Height());
    container->AddChild(std::move(created));
    UnselectAll();
    SelectControl(*inserted);
    // The entry snapshots the selection, so it must follow SelectControl to list the new control
    // that Undo removes by id.
    AddUndoEntry(TUndoObject::Insert);
    if (AfterInsert)
        AfterInsert(*inserted);
    return true;
}

QString TRTDesigner::UniqueControlName(const QString& className) const
{
    const DiagramObject* owner = DesignOwner();
    // The class name loses its first character: TValve yields Valve1, Valve2 and so on, taking the
    // first number not used in the owner's subtree. With no owner, the result is the stem plus 1.
    const QString stem = className.mid(1);
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!owner || !NameUsed(*owner, name, nullptr))
            return name;
    }
}

void TRTDesigner::NudgeSelection(int dx, int dy)
{
    PruneSelection();
    // Moves by dx and dy without snapping and records no undo entry.
    for (DiagramControl* c : Selection())
        c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    Changed();
    if (AfterMove)
        AfterMove();
}

void TRTDesigner::ResizeSelection(int dw, int dh)
{
    PruneSelection();
    for (DiagramControl* c : Selection())
        c->SetBounds(c->Left(), c->Top(), c->Width() + dw, c->Height() + dh);
    Changed();
    if (AfterSized)
        AfterSized();
}

void TRTDesigner::DeleteSelection()
{
    PruneSelection();
    bool doDelete = true;
    // OnDeleteQuery may clear doDelete to veto. The Delete entry snapshots the selection before
    // anything is removed, so Undo can recreate the controls.
    if (OnDeleteQuery)
        OnDeleteQuery(doDelete);
    if (!doDelete)
        return;
    AddUndoEntry(TUndoObject::Delete);
    while (!selection_.empty()) {
        // Each control leaves the selection before OnRemoveControl sees it and is removed from its
        // parent last, after which c must not be used.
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
    // Unselects every control whose parent is also selected, so only the outermost selected
    // controls are written; the selection stays reduced afterwards.
    DropNestedSelections();
    std::vector<const DiagramObject*> elements;
    for (DiagramControl* c : Selection())
        elements.push_back(c);
    return ElementsToText(elements);
}

void TRTDesigner::CopySelectionToClipboard()
{
    PruneSelection();
    // An empty selection leaves the clipboard untouched.
    if (selection_.empty())
        return;
    const QString text = SelectionToText();
    QGuiApplication::clipboard()->setText(text);
}

void TRTDesigner::PasteFromClipboard()
{
    PasteText(QGuiApplication::clipboard()->text().left(kClipboardLimit));
}

// A free name, an empty name or a missing owner returns the name unchanged. Otherwise numbering
// restarts at 1 from the class stem, so pasting Valve1 while Valve1 and Valve2 exist gives Valve3.
// The object itself is ignored in the clash test.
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
    // Blank text reads nothing, but the selection is still cleared and an empty Insert entry is
    // still recorded.
    if (!text.trimmed().isEmpty())
        elements = ElementsFromText(text);
    UnselectAll();
    std::vector<DiagramControl*> renamed;
    for (auto& element : elements) {
        auto* control = dynamic_cast<DiagramControl*>(element.get());
        // Elements that are not controls are skipped and freed with the vector.
        if (!control)
            continue;
        const QString name = ResolvePastedName(*control, control->Name());
        if (name != control->Name()) {
            control->SetName(name);
            renamed.push_back(control);
        }
        // Each pasted control is added directly under the base.
        base_->AddChild(std::move(element));
        SelectControl(*control);
    }
    // Renamed copies are shifted one grid step right and down, after all of them have been added.
    for (DiagramControl* c : renamed)
        c->SetBounds(c->Left() + GridX, c->Top() + GridY, c->Width(), c->Height());
    Changed();
    // Recorded last, so the entry lists the pasted controls now selected, which Undo then removes
    // by id.
    AddUndoEntry(TUndoObject::Insert);
}

// --- Undo ----------------------------------------------------------------------

UndoItem TRTDesigner::Snapshot(const DiagramControl& control) const
{
    // Keeps the id, the parent's id and the stack position, so RestoreItem can put a deleted
    // control back in place, along with a serialised record of its properties.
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
    // Trimming happens before the push, so the list can hold UndoLimit + 1 entries: with a limit
    // of 10 and 11 stored, one is dropped and the new entry makes 11 again.
    while (undo_.size() > UndoLimit)
        undo_.pop_front();
    auto entry = std::make_unique<TUndoObject>();
    entry->action = action;
    // Items are the current selection, so Move, Size and Delete entries must be added before the
    // change and Insert entries after it.
    for (const Selected& s : selection_)
        entry->items.push_back(Snapshot(*s.control));
    undo_.push_back(std::move(entry));
    if (OnUndoChange)
        OnUndoChange();
}

void TRTDesigner::ClearUndoList()
{
    // Raises no OnUndoChange.
    undo_.clear();
}

DiagramObject* TRTDesigner::FindObjectById(ObjectId id) const
{
    // A null id never matches. Unlike FindById, this can return the base itself and objects that
    // are not controls, which parent lookup needs.
    if (!base_ || id.IsNull())
        return nullptr;
    if (base_->Id() == id)
        return base_;
    return FindIn(*base_, id);
}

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
    // A recorded parent that no longer exists falls back to the base.
    DiagramObject* parent = FindObjectById(item.parentId);
    if (!parent)
        parent = base_;
    // A control that still exists takes its old properties from the record and moves back under
    // its recorded parent if needed; its stack position is left as it is.
    if (DiagramControl* target = FindById(item.id)) {
        AssignFromRecord(item.record, *target);
        if (target->Parent() != parent) {
            if (DiagramObject* old = target->Parent())
                parent->AddChild(old->TakeChild(*target));
        }
        restored.push_back(target);
        return;
    }
    std::unique_ptr<DiagramObject> created = CreateFromRecord(item.record);
    auto* control = dynamic_cast<DiagramControl*>(created.get());
    if (!control)
        return;
    // The recorded id is put back, so later undo entries still find this control.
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
    // entry points into undo_ and is popped only at the end, after all restoring is done.
    const TUndoObject& entry = *undo_.back();
    std::vector<DiagramControl*> renamed;
    switch (entry.action) {
    case TUndoObject::Move:
    case TUndoObject::Size:
    case TUndoObject::Delete: {
        // Move, Size and Delete all restore snapshots: existing controls regain their old
        // properties, deleted ones are recreated, and the result becomes the selection.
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
            // Controls already gone are skipped; each remaining one is unselected before its
            // parent frees it.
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
    // Recreated controls renamed because of a clash are shifted one grid step.
    for (DiagramControl* c : renamed)
        c->SetBounds(c->Left() + GridX, c->Top() + GridY, c->Width(), c->Height());
    undo_.pop_back();
    Changed();
    if (OnUndoChange)
        OnUndoChange();
}

// --- Input ---------------------------------------------------------------------

void TRTDesigner::Guard(const std::function<void()>& body)
{
    // After EndGesture the same exception is rethrown to the caller.
    try {
        body();
    } catch (...) {
        // Whatever failed, no gesture survives it.
        EndGesture();
        throw;
    }
}

void TRTDesigner::EndGesture()
{
    state_ = GestureState::Idle;
    // -1 marks no grab handle.
    sizingHandle_ = -1;
    offset_ = {};
    confine_ = {};
    Changed();
}

void TRTDesigner::CancelGesture()
{
    EndGesture();
}

QPoint TRTDesigner::Clamp(QPoint pos) const
{
    // A null confine_ means no gesture is confining the point. QRect::right() is left + width - 1,
    // so a 200-wide base keeps x in 0..199.
    if (confine_.isNull())
        return pos;
    return QPoint(std::clamp(pos.x(), confine_.left(), confine_.right()),
                  std::clamp(pos.y(), confine_.top(), confine_.bottom()));
}

QPoint TRTDesigner::LocalPoint(const DiagramControl& control, QPoint pos) const
{
    // Base coordinates pass through; for any other control, its Left and Top are subtracted.
    if (&control == base_)
        return pos;
    return pos - QPoint(control.Left(), control.Top());
}

bool TRTDesigner::MouseDown(TMouseButton button, TShiftState shift, const DesignHit& hit, QPoint pos)
{
    if (!editMode_ || !base_)
        return false;
    bool consumed = false;
    Guard([&] {
        PruneSelection();
        if (button == TMouseButton::mbLeft) {
            // A second left press during a gesture is swallowed without starting another.
            if (state_ != GestureState::Idle) {
                consumed = true;
                return;
            }
            // Control and grab-handle hits are consumed, base hits are not, and a hit on a
            // non-designable control is passed on.
            consumed = hit.kind == DesignHit::Kind::Control || hit.kind == DesignHit::Kind::GrabHandle;
            if (hit.kind == DesignHit::Kind::Control && !IsDesignable(*hit.control))
                consumed = false;
            LeftDown(shift, hit, pos);
        } else if (button == TMouseButton::mbRight) {
            consumed = RightDown(hit);
        }
    });
    return consumed;
}

void TRTDesigner::LeftDown(TShiftState shift, const DesignHit& hit, QPoint pos)
{
    offset_ = {};
    pressPoint_ = pos;
    currentPoint_ = pos;
    // At least 1 × 1, so confine_ is never a null rectangle, which Clamp would treat as no
    // confinement.
    const QRect client(0, 0, std::max(1, base_->Width()), std::max(1, base_->Height()));
    switch (hit.kind) {
    case DesignHit::Kind::GrabHandle: {
        DiagramControl* target = SelectedControl(0);
        // The first selected control is the one sized; handle numbers outside 0..7 are ignored.
        if (!target || hit.handle < 0 || hit.handle > 7)
            return;
        sizingHandle_ = hit.handle;
        state_ = GestureState::Sizing;
        sizingRect_ = BoundsOf(*target);
        break;
    }
    case DesignHit::Kind::BaseControl: {
        // Insertion is tried first; only when nothing was inserted may OnBaseControlClick keep the
        // selection or suppress the band.
        const bool inserted = InsertControlAt(*base_, pos.x(), pos.y());
        if (OnMouseDown)
            OnMouseDown(*base_, TMouseButton::mbLeft, shift, pos.x(), pos.y());
        if (!inserted) {
            bool clearSelection = true;
            bool drawSelectionFrame = true;
            if (OnBaseControlClick)
                OnBaseControlClick(clearSelection, drawSelectionFrame, shift, pos.x(), pos.y());
            if (clearSelection)
                UnselectAll();
            if (drawSelectionFrame)
                state_ = GestureState::Band;
        }
        break;
    }
    case DesignHit::Kind::Control: {
        DiagramControl& control = *hit.control;
        if (!IsDesignable(control))
            return;
        const QPoint local = LocalPoint(control, pos);
        const bool inserted = InsertControlAt(control, local.x(), local.y());
        if (OnMouseDown)
            OnMouseDown(control, TMouseButton::mbLeft, shift, local.x(), local.y());
        if (inserted) {
            state_ = GestureState::Idle;
        } else if (shift.Shift) {
            if (!IsSelected(control))
                SelectControl(control);
            else if (SelectedCount() >= 2)
                UnselectControl(control);
            state_ = GestureState::Idle;
        } else {
            // A plain press drags the whole selection after reducing it to its outermost controls;
            // pressing an unselected control replaces the selection with it.
            DropNestedSelections();
            if (!IsSelected(control)) {
                UnselectAll();
                SelectControl(control);
            }
            state_ = GestureState::Moving;
        }
        break;
    }
    case DesignHit::Kind::None:
        return;
    }
    // Only a gesture that has started is confined to the base's client area.
    if (state_ != GestureState::Idle)
        confine_ = client;
    Changed();
}

bool TRTDesigner::RightDown(const DesignHit& hit)
{
    // Any gesture is dropped. A right press on a selected control keeps a multiple selection,
    // while a press on an unselected one selects it alone.
    EndGesture();
    switch (hit.kind) {
    case DesignHit::Kind::GrabHandle:
        UnselectAll();
        return false;
    case DesignHit::Kind::BaseControl:
        UnselectAll();
        return true;
    case DesignHit::Kind::Control:
        if (!IsDesignable(*hit.control))
            return false;
        if (!IsSelected(*hit.control)) {
            UnselectAll();
            SelectControl(*hit.control);
        }
        return true;
    case DesignHit::Kind::None:
        break;
    }
    return false;
}

bool TRTDesigner::MouseMove(TShiftState shift, const DesignHit& hit, QPoint pos)
{
    if (!editMode_ || !base_)
        return false;
    // Captured before the body runs, so the return value reflects the state on entry.
    const bool inGesture = state_ != GestureState::Idle;
    Guard([&] {
        if (inGesture) {
            pos = Clamp(pos);
            currentPoint_ = pos;
            QPoint offset = pos - pressPoint_;
            // Snapping applies to move and size offsets but not to the band, which follows the
            // mouse exactly. With grid 8, offset (13, -3) becomes (16, 0).
            if (Options.testFlag(TRTDOption::rtdSnapToGrid) && state_ != GestureState::Band)
                offset = QPoint(SnapToGrid(offset.x(), GridX), SnapToGrid(offset.y(), GridY));
            offset_ = offset;
            // The preview is recomputed from the control's current bounds on each move.
            if (state_ == GestureState::Sizing)
                if (DiagramControl* target = SelectedControl(0))
                    sizingRect_ = ComputeSizedRect(BoundsOf(*target), sizingHandle_, offset_, Options);
            Changed();
        }
        // OnMouseMove hears every move whether or not a gesture runs, and gets the clamped
        // position during one.
        if (OnMouseMove && hit.control) {
            const QPoint local = LocalPoint(*hit.control, pos);
            OnMouseMove(*hit.control, shift, local.x(), local.y(), pos);
        }
    });
    return inGesture;
}

bool TRTDesigner::MouseUp(TMouseButton button, TShiftState shift, const DesignHit& hit, QPoint pos)
{
    if (!editMode_ || !base_)
        return false;
    bool consumed = false;
    Guard([&] {
        if (button == TMouseButton::mbLeft) {
            consumed = state_ != GestureState::Idle;
            LeftUp(shift, hit, pos);
        } else if (button == TMouseButton::mbRight && hit.control && OnMouseDown) {
            const QPoint local = LocalPoint(*hit.control, pos);
            OnMouseDown(*hit.control, TMouseButton::mbRight, shift, local.x(), local.y());
        }
    });
    return consumed;
}

void TRTDesigner::LeftUp(TShiftState shift, const DesignHit& hit, QPoint pos)
{
    PruneSelection();
    // Releasing with Shift held discards the move, size or band instead of applying it.
    if (!shift.Shift) {
        switch (state_) {
        case GestureState::Moving:
            // A zero offset moves nothing and records no undo entry.
            if (!offset_.isNull() && !selection_.empty()) {
                AddUndoEntry(TUndoObject::Move);
                for (DiagramControl* c : Selection())
                    c->SetBounds(c->Left() + offset_.x(), c->Top() + offset_.y(), c->Width(), c->Height());
                state_ = GestureState::Idle;
                Changed();
                if (AfterMove)
                    AfterMove();
            }
            break;
        case GestureState::Sizing:
            if (DiagramControl* target = SelectedControl(0)) {
                const QRect old = BoundsOf(*target);
                const QRect sized = ComputeSizedRect(old, sizingHandle_, offset_, Options);
                // OnApplySize may clear apply to veto; the FindById check makes sure the control
                // is still under the base after that callback.
                bool apply = true;
                if (OnApplySize)
                    OnApplySize(*target, old, sized, apply);
                if (apply && FindById(target->Id()) == target) {
                    // Undo is recorded only when the rectangle actually changes.
                    if (sized != old)
                        AddUndoEntry(TUndoObject::Size);
                    target->SetBounds(sized.left(), sized.top(), sized.width(), sized.height());
                    state_ = GestureState::Idle;
                    Changed();
                    if (AfterSized)
                        AfterSized();
                }
            }
            break;
        case GestureState::Band: {
            // Read before state_ is reset, because BandRect is empty outside the band state.
            const QRect band = BandRect();
            const std::function<void(DiagramObject&, bool)> select = [&](DiagramObject& parent, bool deep) {
                for (const auto& child : parent.Children()) {
                    auto* c = dynamic_cast<DiagramControl*>(child.get());
                    if (!c)
                        continue;
                    if (BandOverlaps(band, BoundsOf(*c)))
                        SelectControl(*c);
                    if (deep)
                        select(*c, deep);
                }
            };
            // With Ctrl, nested controls are included; otherwise only direct children of the base
            // are. Matches are added to whatever is still selected.
            select(*base_, shift.Ctrl);
            break;
        }
        case GestureState::Idle:
            break;
        }
    }
    state_ = GestureState::Idle;
    Changed();
    if (OnMouseUp && hit.control) {
        const QPoint local = LocalPoint(*hit.control, pos);
        OnMouseUp(*hit.control, TMouseButton::mbLeft, shift, local.x(), local.y());
    }
    // EndGesture runs after OnMouseUp and also clears confine_, offset_ and the sizing handle.
    EndGesture();
}

bool TRTDesigner::DblClick(const DesignHit& hit)
{
    if (!editMode_ || !base_ || hit.kind != DesignHit::Kind::Control || !IsDesignable(*hit.control))
        return false;
    // Raised from the event loop, so that the handler's modal dialog does not
    // run inside the designer's event handling.
    const ObjectId id = hit.control->Id();
    // The lambda captures the id rather than the pointer, so a control deleted before the queued
    // call runs is simply not found.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (!OnDblClick)
                return;
            if (DiagramControl* control = FindById(id))
                ui::guarded([&] { OnDblClick(*control); });
        },
        Qt::QueuedConnection);
    return true;
}

bool TRTDesigner::KeyDown(int& key, TShiftState shift, const DesignHit& hit)
{
    // Ignored when no object is under the cursor.
    if (!editMode_ || !base_ || hit.kind == DesignHit::Kind::None)
        return false;
    bool consumed = false;
    Guard([&] {
        PruneSelection();
        // The handler gets key by reference before the switch, so a value it writes there decides
        // the action.
        if (OnKeyDown)
            OnKeyDown(key, shift);
        // met records consumption: any option that is met marks the key as handled.
        const auto met = [&](TKeySupportOptions option) {
            const bool on = TKeySupportObject::Met(option, shift);
            consumed = consumed || on;
            return on;
        };
        switch (key) {
        case Qt::Key_Escape:
            // With several controls selected, Escape does nothing.
            if (SelectedCount() == 1)
                UnselectControl(*SelectedControl(0));
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
            const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
            // Ctrl moves and Shift resizes by 1 pixel, and Ctrl wins if both are held; plain
            // arrows are not consumed.
            if (shift.Ctrl) {
                NudgeSelection(dx, dy);
                consumed = true;
            } else if (shift.Shift) {
                ResizeSelection(dx, dy);
                consumed = true;
            }
            break;
        }
        case Qt::Key_Insert:
            if (met(KeySupportOptions.Ins)) {
                // With one control selected, the new control goes at that control's top-left in
                // its parent; otherwise it goes at the base's origin.
                if (SelectedCount() == 1)
                    InsertControlAt(*SelectedControl(0), 0, 0);
                else
                    InsertControlAt(*base_, 0, 0);
            }
            break;
        case Qt::Key_Delete:
            if (met(KeySupportOptions.Del)) {
                DeleteSelection();
                // OnAfterDeleteControl runs even if OnDeleteQuery vetoed the deletion.
                if (OnAfterDeleteControl)
                    OnAfterDeleteControl();
            }
            break;
        case Qt::Key_A:
            if (met(KeySupportOptions.A))
                SelectAll();
            break;
        case Qt::Key_C:
            if (met(KeySupportOptions.C))
                CopySelectionToClipboard();
            break;
        case Qt::Key_N:
            if (met(KeySupportOptions.N))
                UnselectAll();
            break;
        case Qt::Key_V:
            if (met(KeySupportOptions.V))
                PasteFromClipboard();
            break;
        case Qt::Key_X:
            // Cut is a copy followed by a delete, so the delete veto can still keep the controls.
            if (met(KeySupportOptions.X)) {
                CopySelectionToClipboard();
                DeleteSelection();
            }
            break;
        case Qt::Key_Z:
            if (met(KeySupportOptions.Z))
                Undo();
            break;
        default:
            break;
        }
    });
    return consumed;
}

bool TRTDesigner::KeyUp(int& key, TShiftState shift)
{
    if (!editMode_ || !base_)
        return false;
    Guard([&] {
        if (OnKeyUp)
            OnKeyUp(key, shift);
    });
    // Key releases are never reported as consumed.
    return false;
}

// --- Feedback ------------------------------------------------------------------

std::vector<QRect> TRTDesigner::MoveFrames() const
{
    // Only while moving: each selected control's bounds, shifted by the current offset.
    std::vector<QRect> frames;
    if (state_ != GestureState::Moving)
        return frames;
    frames.reserve(selection_.size());
    for (const Selected& s : selection_)
        frames.push_back(BoundsOf(*s.control).translated(offset_));
    return frames;
}

QRect TRTDesigner::BandRect() const
{
    if (state_ != GestureState::Band)
        return {};
    // Normalised so any drag direction works: press (50, 40) and current point (20, 10) give (20,
    // 10, 30, 30).
    return QRect(std::min(pressPoint_.x(), currentPoint_.x()), std::min(pressPoint_.y(), currentPoint_.y()),
                 std::abs(currentPoint_.x() - pressPoint_.x()),
                 std::abs(currentPoint_.y() - pressPoint_.y()));
}

bool TRTDesigner::HandlesShown() const
{
    // Grab handles are shown for a single selection and hidden while that control is being sized.
    return selection_.size() == 1 && state_ != GestureState::Sizing;
}

std::vector<QRect> TRTDesigner::MarkRects() const
{
    std::vector<QRect> marks;
    // An idle multiple selection shows four 5 × 5 marks inside each control's corners. A control
    // at (10, 10, 40, 20) gets marks at (10, 10), (45, 10), (45, 25) and (10, 25).
    if (selection_.size() < 2 || state_ != GestureState::Idle)
        return marks;
    for (const Selected& s : selection_) {
        const DiagramControl& c = *s.control;
        const int l = c.Left();
        const int t = c.Top();
        const int r = l + c.Width();
        const int b = t + c.Height();
        marks.emplace_back(l, t, 5, 5);
        marks.emplace_back(r - 5, t, 5, 5);
        marks.emplace_back(r - 5, b - 5, 5, 5);
        marks.emplace_back(l, b - 5, 5, 5);
    }
    return marks;
}

} // namespace zet::heatbalance
