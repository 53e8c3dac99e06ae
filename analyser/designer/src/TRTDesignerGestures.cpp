// The designer's mouse gestures, keys and the frames it draws.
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

// Runs the body and, if anything in it throws, ends the current gesture before rethrowing, so the
// designer is never left in the Moving, Sizing or Band state with a stale offset or confinement
// rectangle.
void TRTDesigner::Guard(const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        // Whatever failed, no gesture survives it.
        EndGesture();
        throw;
    }
}

// Returns to Idle and forgets the handle, the drag offset and the confinement rectangle. Changed
// then lets the drawn frames, band and marks disappear.
void TRTDesigner::EndGesture()
{
    state_ = GestureState::Idle;
    sizingHandle_ = -1;
    offset_ = {};
    confine_ = {};
    Changed();
}

// Abandons a gesture without applying anything, since offsets only reach the controls in LeftUp.
void TRTDesigner::CancelGesture()
{
    EndGesture();
}

// Keeps the pointer inside confine_ while a gesture runs; a null confine_ (as EndGesture leaves
// it) means no limit. Example: base 200x100 gives confine (0,0)-(199,99), so the point (250,-5)
// becomes (199,0).
QPoint TRTDesigner::Clamp(QPoint pos) const
{
    if (confine_.isNull())
        return pos;
    return QPoint(std::clamp(pos.x(), confine_.left(), confine_.right()),
                  std::clamp(pos.y(), confine_.top(), confine_.bottom()));
}

// The base's points are taken as already local; for any other control only its own Left/Top is
// subtracted. Example: a control at (30,40) and pos (35,50) give (5,10).
QPoint TRTDesigner::LocalPoint(const DiagramControl& control, QPoint pos) const
{
    if (&control == base_)
        return pos;
    return pos - QPoint(control.Left(), control.Top());
}

// Returns whether the designer took the press; outside edit mode or without a base it takes
// nothing.
bool TRTDesigner::MouseDown(TMouseButton button, TShiftState shift, const DesignHit& hit, QPoint pos)
{
    if (!editMode_ || !base_)
        return false;
    bool consumed = false;
    Guard([&] {
        PruneSelection();
        if (button == TMouseButton::mbLeft) {
            // A second left press during a running gesture is swallowed and starts nothing.
            if (state_ != GestureState::Idle) {
                consumed = true;
                return;
            }
            // Only a designable control or a grab handle counts as consumed; a press on the base
            // is reported unconsumed even though LeftDown may still start a band.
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
    // The size is at least 1x1, so the confinement rectangle is never null even for an empty base;
    // a null rectangle would switch Clamp off.
    const QRect client(0, 0, std::max(1, base_->Width()), std::max(1, base_->Height()));
    switch (hit.kind) {
    case DesignHit::Kind::GrabHandle: {
        DiagramControl* target = SelectedControl(0);
        // Sizing needs a selected control and one of the eight handles 0..7. Otherwise it returns
        // before Changed and no gesture starts.
        if (!target || hit.handle < 0 || hit.handle > 7)
            return;
        sizingHandle_ = hit.handle;
        state_ = GestureState::Sizing;
        sizingRect_ = BoundsOf(*target);
        break;
    }
    case DesignHit::Kind::BaseControl: {
        // A press on the base first offers an insertion there. Only when nothing was inserted may
        // the handler keep the selection or suppress the rubber band; both default to on.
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
        // A non-designable control leaves state and selection untouched.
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
            // A plain press keeps an existing multi-selection when the control is part of it, so
            // the whole group is dragged. Otherwise the control becomes the only selection.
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
    // Every gesture that started is confined to the base's client area.
    if (state_ != GestureState::Idle)
        confine_ = client;
    Changed();
}

// Ends any running gesture first. A handle clears the selection without consuming the press. The
// base clears the selection and consumes it. A control joins the selection only if it was not
// already in it, so a multi-selection survives a right press.
bool TRTDesigner::RightDown(const DesignHit& hit)
{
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

// Returns true only while a gesture runs. OnMouseMove is still told about the hovered control
// outside gestures, with the clamped position during one.
bool TRTDesigner::MouseMove(TShiftState shift, const DesignHit& hit, QPoint pos)
{
    if (!editMode_ || !base_)
        return false;
    const bool inGesture = state_ != GestureState::Idle;
    Guard([&] {
        if (inGesture) {
            pos = Clamp(pos);
            currentPoint_ = pos;
            // The offset is measured from the press point, not the previous move. Grid snapping
            // applies to moves and sizing but not to the band, which follows the raw point.
            QPoint offset = pos - pressPoint_;
            if (Options.testFlag(TRTDOption::rtdSnapToGrid) && state_ != GestureState::Band)
                offset = QPoint(SnapToGrid(offset.x(), GridX), SnapToGrid(offset.y(), GridY));
            offset_ = offset;
            if (state_ == GestureState::Sizing)
                if (DiagramControl* target = SelectedControl(0))
                    sizingRect_ = ComputeSizedRect(BoundsOf(*target), sizingHandle_, offset_, Options);
            Changed();
        }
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
            // Only a left release ends a gesture. A right release is passed to OnMouseDown with
            // mbRight and is never consumed.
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
    // With Shift held at release, no move, resize or band selection is applied; the gesture just
    // ends.
    if (!shift.Shift) {
        switch (state_) {
        case GestureState::Moving:
            // A move applies only for a non-zero offset and a non-empty selection. The undo entry
            // is taken before the bounds change. Example: offset (8,-4) moves a control at (10,20)
            // to (18,16).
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
                // The final size is recomputed from the current bounds rather than taken from
                // sizingRect_. OnApplySize may veto it, and FindById checks that the control is
                // still in the diagram after the handler ran.
                const QRect sized = ComputeSizedRect(old, sizingHandle_, offset_, Options);
                bool apply = true;
                if (OnApplySize)
                    OnApplySize(*target, old, sized, apply);
                if (apply && FindById(target->Id()) == target) {
                    // An undo entry is added only for a real change, though SetBounds runs in
                    // either case.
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
            const QRect band = BandRect();
            // Adds each direct child of the base whose bounds overlap the band to the existing
            // selection. With Ctrl it also descends into every child's children, whether or not
            // that child itself was selected.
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
            select(*base_, shift.Ctrl);
            break;
        }
        case GestureState::Idle:
            break;
        }
    }
    // The state is reset whether or not a branch applied. OnMouseUp runs after that, and
    // EndGesture then clears the remaining gesture fields.
    state_ = GestureState::Idle;
    Changed();
    if (OnMouseUp && hit.control) {
        const QPoint local = LocalPoint(*hit.control, pos);
        OnMouseUp(*hit.control, TMouseButton::mbLeft, shift, local.x(), local.y());
    }
    EndGesture();
}

bool TRTDesigner::DblClick(const DesignHit& hit)
{
    if (!editMode_ || !base_ || hit.kind != DesignHit::Kind::Control || !IsDesignable(*hit.control))
        return false;
    // Raised from the event loop, so that the handler's modal dialog does not
    // run inside the designer's event handling.
    const ObjectId id = hit.control->Id();
    // Only the id is captured, and the control is looked up again when the queued call runs,
    // because it may have been deleted by then. The handler's errors are caught by ui::guarded.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (!OnDblClick)
                return;
            if (DiagramControl* control = FindById(id))
                ui::guarded([&] { OnDblClick(*control); });
        },
        Qt::QueuedConnection);
    // Reports the double click as taken even when no OnDblClick handler is set.
    return true;
}

bool TRTDesigner::KeyDown(int& key, TShiftState shift, const DesignHit& hit)
{
    // Keys are ignored when nothing lies under the pointer.
    if (!editMode_ || !base_ || hit.kind == DesignHit::Kind::None)
        return false;
    bool consumed = false;
    Guard([&] {
        PruneSelection();
        // OnKeyDown gets the key by reference and runs before the switch, so it can change or
        // neutralise the key handled below.
        if (OnKeyDown)
            OnKeyDown(key, shift);
        // Marks the key as consumed whenever its option's shift condition is met, even if the
        // action then does nothing.
        const auto met = [&](TKeySupportOptions option) {
            const bool on = TKeySupportObject::Met(option, shift);
            consumed = consumed || on;
            return on;
        };
        switch (key) {
        case Qt::Key_Escape:
            // Esc on the diagram means "unselect" and stays with the diagram,
            // also when nothing is selected: it never reaches the window's
            // Cancel, which would drop every change not yet stored.
            if (SelectedCount() == 1) {
                DiagramControl& control = *SelectedControl(0);
                // A single nested control hands the selection to its parent, so repeated Esc walks
                // up the nesting. A top-level control leaves nothing selected.
                if (auto* parent = dynamic_cast<DiagramControl*>(control.Parent()); parent && parent != base_)
                    SelectControl(*parent);
                UnselectControl(control);
            } else if (SelectedCount() > 1) {
                UnselectAll();
            }
            consumed = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter means nothing on the diagram; taken here, it does not
            // press the window's default button either.
            consumed = true;
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
            const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
            // Ctrl moves and Shift resizes by one unit, with Ctrl winning when both are held.
            // Plain arrows are not consumed.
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
                // Inserts at (0,0) inside the single selected control, otherwise into the base.
                if (SelectedCount() == 1)
                    InsertControlAt(*SelectedControl(0), 0, 0);
                else
                    InsertControlAt(*base_, 0, 0);
            }
            break;
        case Qt::Key_Delete:
            if (met(KeySupportOptions.Del)) {
                DeleteSelection();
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
            if (met(KeySupportOptions.X)) {
                // Cut is copy then delete; unlike Delete it does not call OnAfterDeleteControl.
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

// Only forwards the key to OnKeyUp; a release is never reported as consumed.
bool TRTDesigner::KeyUp(int& key, TShiftState shift)
{
    if (!editMode_ || !base_)
        return false;
    Guard([&] {
        if (OnKeyUp)
            OnKeyUp(key, shift);
    });
    return false;
}

// --- Feedback ------------------------------------------------------------------

std::vector<QRect> TRTDesigner::MoveFrames() const
{
    // One frame per selected control, shifted by the offset, and only while moving. The controls
    // themselves stay put until LeftUp.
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
    // Normalised from the press and current points, so dragging up or left works. Example: press
    // (50,40), current (20,60) give x 20, y 40, 30 wide, 20 high.
    return QRect(std::min(pressPoint_.x(), currentPoint_.x()), std::min(pressPoint_.y(), currentPoint_.y()),
                 std::abs(currentPoint_.x() - pressPoint_.x()),
                 std::abs(currentPoint_.y() - pressPoint_.y()));
}

bool TRTDesigner::HandlesShown() const
{
    // Handles appear only for exactly one selected control and not while it is being sized.
    return selection_.size() == 1 && state_ != GestureState::Sizing;
}

std::vector<QRect> TRTDesigner::MarkRects() const
{
    std::vector<QRect> marks;
    // Marks are drawn only for two or more selected controls, and only while idle.
    if (selection_.size() < 2 || state_ != GestureState::Idle)
        return marks;
    for (const Selected& s : selection_) {
        const DiagramControl& c = *s.control;
        const int l = c.Left();
        const int t = c.Top();
        const int r = l + c.Width();
        const int b = t + c.Height();
        // Four 5x5 squares inside the corners. Example: a control at (10,20), 40x30, gets squares
        // at (10,20), (45,20), (45,45) and (10,45).
        marks.emplace_back(l, t, 5, 5);
        marks.emplace_back(r - 5, t, 5, 5);
        marks.emplace_back(r - 5, b - 5, 5, 5);
        marks.emplace_back(l, b - 5, 5, 5);
    }
    return marks;
}

} // namespace zet::designer
