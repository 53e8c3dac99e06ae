/*
 * Holds the designer's geometry rules (grid snapping, band overlap, grab handle squares and
 * handle-driven resizing) and the TRTDesigner core: the base control, the selection of controls
 * below it and the commands on that selection. Each selection entry keeps a pointer and the
 * object's id. PruneSelection drops entries whose object has left the base's tree or whose id no
 * longer matches, and most commands call it first. Every change ends in Changed(), which asks the
 * attached surface to update, and then in the matching On/After callback. Grid alignment and
 * insertion record undo entries through AddUndoEntry; nudging and resizing do not.
 */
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

// ksoCtrl checks only Ctrl, so Ctrl+Alt also meets it. A value outside the listed cases gives
// false.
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

// A grid of zero or less leaves the value unchanged. Otherwise the result is the nearest multiple,
// with ties going to the even quotient: with grid 10, 15 gives 1.5 → 2 → 20, and 25 gives 2.5 → 2
// → 20.
int SnapToGrid(int value, int grid)
{
    if (grid <= 0)
        return value;
    return RoundEven(static_cast<double>(value) / grid) * grid;
}

// Right and bottom are left+width and top+height, one past QRect::right()/bottom(), and the tests
// are strict, so rectangles that only touch do not overlap. Band (0,0,10,10) against bounds
// (10,0,5,5) fails at 10 < 10.
bool BandOverlaps(const QRect& band, const QRect& bounds)
{
    const int bandRight = band.left() + band.width();
    const int bandBottom = band.top() + band.height();
    const int right = bounds.left() + bounds.width();
    const int bottom = bounds.top() + bounds.height();
    return band.left() < right && bounds.left() < bandRight && band.top() < bottom &&
           bounds.top() < bandBottom;
}

// Handles run clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right middle,
// 4 bottom-right, 5 bottom middle, 6 bottom-left, and any other index left middle. Each is a 5×5
// square over the edge pixel. For b = (10,10,20,20), index 0 starts at (8,8), covering pixel 10,
// and index 4 starts at (27,27), covering the last pixel 29.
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

// offset is the pointer's travel since the drag began, and bounds are the control's bounds at that
// time. Handle numbers match GrabHandleRect.
QRect ComputeSizedRect(const QRect& bounds, int handle, QPoint offset, TRTDOptions options)
{
    const int l0 = bounds.left();
    const int t0 = bounds.top();
    const int w0 = bounds.width();
    const int h0 = bounds.height();
    int dx = offset.x();
    int dy = offset.y();
    const bool center = options.testFlag(TRTDOption::rtdCenterSizing);

    // Only the corner handles keep the w/h ratio. The offset that reaches further outward for that
    // corner drives the other one. Example: 100×50 (ratio 2), handle 4, offset (10,20): dy < dx is
    // false, so dx becomes 40 and the result is 140×70.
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
    // Without centre sizing, a left or top edge moves pos and shrinks size by the same amount, so
    // the opposite edge stays put. With centre sizing, handle 3 dragged by 10 moves left by 10 and
    // widens by 20.
    const auto sizeAxis = [center](int edge, int d, int& pos, int& size) {
        if (edge == 0)
            return;
        if (center) {
            // The dragged edge moves by d, the opposite one mirrors it.
            const int grow = edge > 0 ? d : -d;
            pos -= grow;
            size += 2 * grow;
        } else if (edge < 0) {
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
        // Example: left 50, width 10, handle 7 dragged by dx 30 gives width -20. Width becomes 1
        // at left 59, the old last column. With centre sizing it becomes floor(54.5) = 54.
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

// The same pointer with the same id returns early. A new object at the old address counts as a
// change. Any change drops the undo list, cancels the gesture and its confinement rectangle, and
// prunes selections that are not under the new base.
void TRTDesigner::SetBaseControl(DiagramControl* base)
{
    if (base == base_ && (!base || base->Id() == baseId_))
        return;
    ClearUndoList();
    base_ = base;
    baseId_ = base ? base->Id() : ObjectId{};
    state_ = GestureState::Idle;
    confine_ = {};
    PruneSelection();
    Changed();
}

// UniqueControlName and ResolvePastedName check names within this scope. Because it is the base's
// parent, controls beside the base count as taken names too.
DiagramObject* TRTDesigner::DesignOwner() const
{
    return base_ ? base_->Parent() : nullptr;
}

// Changed and OnEditModeChange fire even when the mode stays the same. Turning the mode off also
// clears the selection.
void TRTDesigner::SetEditMode(bool on)
{
    editMode_ = on;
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

// True only for a DiagramControl strictly below the base, at any depth. The base itself, objects
// outside it and objects that are not controls all give false.
bool TRTDesigner::IsDesignable(const DiagramObject& object) const
{
    if (!base_ || &object == base_)
        return false;
    for (const DiagramObject* p = object.Parent(); p; p = p->Parent())
        if (p == base_)
            return dynamic_cast<const DiagramControl*>(&object) != nullptr;
    return false;
}

// The id check catches a different object now living at a selected pointer's address.
// OnSelectionChange fires only if something was dropped, and Changed is not called here.
void TRTDesigner::PruneSelection()
{
    if (selection_.empty())
        return;
    std::set<const DiagramObject*> present;
    if (base_)
        CollectControls(*base_, present);
    const auto gone = [&present](const Selected& s) {
        return present.count(s.control) == 0 || s.control->Id() != s.id;
    };
    const auto before = selection_.size();
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(), gone), selection_.end());
    if (selection_.size() != before && OnSelectionChange)
        OnSelectionChange();
}

// Any object under the base resolves to the base's direct child that contains it. For example, an
// element inside a group inside the base resolves to the group. The base gives BaseControl.
// Anything outside the base, or a top child that is not designable, gives the default hit.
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
    PruneSelection();
    // Duplicates, the base and objects that are not designable are ignored. BeforeSelectControl
    // can veto by clearing doSelect.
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
    std::vector<DiagramControl*> all;
    // Every control at every depth is collected before any is selected, so the walk is over before
    // BeforeSelectControl or OnSelectionChange runs. Nested controls end up selected along with
    // their containers.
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
    // An out-of-range index gives null rather than failing.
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
    // The loop runs backwards because UnselectControl erases from selection_, and lower indices
    // stay valid. Only the direct parent is checked, so a grandchild stays selected when its
    // parent is not selected but its grandparent is.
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
    // The snapshot is taken before the positions change, so Undo restores the old ones. Example:
    // Left 17 with GridX 8 gives 2.125 → 2 → 16.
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
    // Each control is moved to the last slot in selection order, so among selected siblings the
    // last-selected one ends last.
    for (DiagramControl* c : Selection())
        if (DiagramObject* parent = c->Parent())
            parent->MoveChild(*c, static_cast<qsizetype>(parent->Children().size()) - 1);
    Changed();
}

void TRTDesigner::SendSelectionToBack()
{
    PruneSelection();
    const auto selected = Selection();
    // The reverse walk moves each control to index 0, so selected siblings keep their selection
    // order at the front.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (DiagramObject* parent = (*it)->Parent())
            parent->MoveChild(**it, 0);
    Changed();
}

bool TRTDesigner::InsertControlAt(DiagramControl& control, int x, int y)
{
    if (!base_)
        return false;
    // For an element, (x, y) is relative to it and the insert goes into its parent: an element at
    // (40,30) with point (5,5) places the new control at (45,35).
    DiagramControl* container = &control;
    QPoint point(x, y);
    if (&control != base_) {
        // Elements hold no other elements: the new one goes beside it.
        container = dynamic_cast<DiagramControl*>(control.Parent());
        if (!container)
            return false;
        point += QPoint(control.Left(), control.Top());
    }
    // With no handler, or if the handler leaves className empty, nothing is inserted and false is
    // returned.
    if (!OnInsertQuery)
        return false;
    QString className;
    OnInsertQuery(*container, className);
    if (className.isEmpty())
        return false;
    std::unique_ptr<DiagramObject> created = DiagramClassRegistry::Instance().Create(className);
    auto* inserted = dynamic_cast<DiagramControl*>(created.get());
    // A registered class that is not a DiagramControl raises the same error as an unknown class.
    if (!inserted)
        throw DiagramFileError(QStringLiteral("Class %1 not found").arg(className));
    inserted->SetName(UniqueControlName(inserted->ClassName()));
    inserted->SetBounds(point.x(), point.y(), inserted->Width(), inserted->Height());
    container->AddChild(std::move(created));
    // Insert is recorded after selecting because AddUndoEntry snapshots the selection, and Undo of
    // Insert removes exactly those ids.
    UnselectAll();
    SelectControl(*inserted);
    AddUndoEntry(TUndoObject::Insert);
    if (AfterInsert)
        AfterInsert(*inserted);
    return true;
}

QString TRTDesigner::UniqueControlName(const QString& className) const
{
    const DiagramObject* owner = DesignOwner();
    // The first character of the class name is dropped and the first free number from 1 is added,
    // checked without regard to case across the owner's tree. With no owner the result is always
    // stem plus 1.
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
    // No undo entry is recorded, and dx/dy are applied to each control as given.
    for (DiagramControl* c : Selection())
        c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    Changed();
    if (AfterMove)
        AfterMove();
}

void TRTDesigner::ResizeSelection(int dw, int dh)
{
    PruneSelection();
    // Widths and heights change by dw/dh exactly as given. No undo entry is recorded.
    for (DiagramControl* c : Selection())
        c->SetBounds(c->Left(), c->Top(), c->Width() + dw, c->Height() + dh);
    Changed();
    if (AfterSized)
        AfterSized();
}

} // namespace zet::designer
