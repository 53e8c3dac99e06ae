#pragma once

#include "zet/diagram/DiagramControl.h"
#include "zet/diagram/DiagramView.h"
#include "zet/stream/ObjectRecord.h"

#include <QFlags>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

// The run-time designer of the heat-balance diagram: selects, moves, sizes,
// aligns, restacks, deletes, copies, pastes and undoes diagram elements.
//
// The designer works on the model: its base control is the diagram's scroll
// box (a DiagramScrollBox), its design owner the frame that holds the box, and
// the designable controls are the elements inside the box. Every rule
// (gestures, snapping, sizing, selection, key commands, undo, clipboard) is in
// TRTDesigner and takes positions in base control coordinates, so it runs
// without any window. AttachView() adds the screen side: an application
// event filter (TDesignServer) that turns the mouse and key events of the
// view's scroll box and element widgets into the designer's calls, a
// transparent overlay that draws the move and sizing frames, the band and the
// marks from the designer's state, and the eight grab handles.
//
// Using it from a window:
//
//     auto* designer = new TRTDesigner(this);      // QObject parent owns it
//     designer->OnDblClick = [this](DiagramControl& e) { EditElement(e); };
//     designer->OnGetPopupMenu = [this](QMenu*& menu) { menu = elementMenu_; };
//     designer->AttachView(view);                  // base control: the view's box
//     designer->SetEditMode(true);
//
// Handlers may throw zet::Error: any error raised while the designer handles
// an event first ends the gesture (feedback erased, state idle) and then
// reaches the exception guard as one error box. Called directly (menu
// commands), the operations throw to their caller.

namespace zet::designer {

class DesignSurface;

enum class TGrabHandleKind : std::uint8_t { gkHighContrast, gkClassic, gk3D };

enum class TRTDOption : std::uint8_t {
    rtdProportionalSizing = 1,
    rtdCenterSizing = 2,
    rtdPropertiesMenuItem = 4, // kept, no effect
    rtdSnapToGrid = 8,
};
Q_DECLARE_FLAGS(TRTDOptions, TRTDOption)

enum class TKeySupportOptions : std::uint8_t { ksoNotActive, ksoActive, ksoCtrl, ksoAlt, ksoCtrlAlt };

// Modifier keys and mouse buttons held.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
    bool Left = false;
    bool Right = false;
    bool Middle = false;
};

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Which modifier each command key needs.
struct TKeySupportObject {
    TKeySupportOptions A = TKeySupportOptions::ksoCtrl;     // select all
    TKeySupportOptions C = TKeySupportOptions::ksoCtrl;     // copy
    TKeySupportOptions Del = TKeySupportOptions::ksoActive; // delete
    TKeySupportOptions Ins = TKeySupportOptions::ksoActive; // insert
    TKeySupportOptions N = TKeySupportOptions::ksoCtrl;     // select none
    TKeySupportOptions V = TKeySupportOptions::ksoCtrl;     // paste
    TKeySupportOptions X = TKeySupportOptions::ksoCtrl;     // cut
    TKeySupportOptions Z = TKeySupportOptions::ksoCtrl;     // undo

    // ksoActive with any modifiers, ksoCtrl / ksoAlt / ksoCtrlAlt when those
    // are held (others not looked at), ksoNotActive never.
    static bool Met(TKeySupportOptions option, TShiftState shift);
};

// What lies under the pointer, after hit normalisation.
struct DesignHit {
    enum class Kind : std::uint8_t { None, BaseControl, Control, GrabHandle };
    Kind kind = Kind::None;
    diagram::DiagramControl* control = nullptr; // the element, or the base control
    int handle = -1;                   // 0..7 for a grab handle
};

enum class GestureState : std::uint8_t { Idle, Moving, Sizing, Band };

// One recorded element of an undo entry.
struct UndoItem {
    diagram::ObjectId id;
    diagram::ObjectId parentId;
    qsizetype stackIndex = 0; // place among the parent's children
    stream::ObjectRecord record;
};

// One undo entry: the elements an action is about to change (move, size,
// delete) or has created (insert), in selection order.
class TUndoObject {
public:
    enum Action : std::uint8_t { Move = 1, Size = 2, Delete = 4, Insert = 5 };
    std::uint8_t action = 0;
    std::vector<UndoItem> items;
};

// The rectangle a handle drag gives (positions relative to the parent).
// `bounds` are the control's left, top, width and height; `offset` the
// (already snapped) drag offset. A dragged width or height stops at 1,
// keeping the opposite edge (with rtdCenterSizing, the centre) in place;
// proportional sizing is skipped while the width or height is 0 or less.
QRect ComputeSizedRect(const QRect& bounds, int handle, QPoint offset, TRTDOptions options);

// Round(value / grid) x grid, halves to even; a grid of 0 or less leaves the
// value unchanged.
int SnapToGrid(int value, int grid);

// Whether two rectangles overlap as open intervals on both axes: rectangles
// that only touch do not.
bool BandOverlaps(const QRect& band, const QRect& bounds);

// The place of grab handle `index` (0 top left, clockwise to 7 left middle)
// around `bounds`: a 5 x 5 square centred on the corner or edge middle.
QRect GrabHandleRect(const QRect& bounds, int index);

// The diagram classes that pasted text and undo may create (the element
// classes and the scroll box). Called by the program entry.
void RegisterDesignClasses();

class TRTDesigner : public QObject {
    Q_OBJECT
public:
    explicit TRTDesigner(QObject* parent = nullptr);
    ~TRTDesigner() override;

    // --- Where it works ---------------------------------------------------
    // The scroll box whose elements are designed. A different box clears the
    // undo list; the selection keeps what is still in the new box.
    diagram::DiagramControl* BaseControl() const { return base_; }
    void SetBaseControl(diagram::DiagramControl* base);
    // The frame holding the base control (none without one).
    diagram::DiagramObject* DesignOwner() const;
    // Designs the view's scroll box on the screen and follows the view when
    // it shows another frame. The view must outlive the designer or be
    // detached first (AttachView(nullptr)).
    void AttachView(diagram::DiagramView* view);
    diagram::DiagramView* View() const;

    bool EditMode() const { return editMode_; }
    // Off clears the selection; raises OnEditModeChange.
    void SetEditMode(bool on);

    // --- Settings ---------------------------------------------------------
    TGrabHandleKind GrabHandleKind = TGrabHandleKind::gkHighContrast;
    int GridX = 8;
    int GridY = 8;
    TKeySupportObject KeySupportOptions;
    TRTDOptions Options{TRTDOption::rtdProportionalSizing, TRTDOption::rtdSnapToGrid};
    std::uint8_t UndoLimit = 255;
    QString Version() const { return QStringLiteral("2.0.10.28"); }
    void SetVersion(const QString&) {}

    // --- Events (all optional; may throw) -----------------------------------
    std::function<void()> OnAfterDeleteControl;       // after Del deleted
    std::function<void(diagram::DiagramControl&)> AfterInsert; // after InsertControlAt
    std::function<void()> AfterMove;                  // drag, nudge, align
    std::function<void()> AfterSized;                 // handle drag, key step
    // End of a handle drag, before the size is applied; clear apply to refuse.
    std::function<void(diagram::DiagramControl& sized, const QRect& oldBounds, const QRect& newBounds, bool& apply)>
        OnApplySize;
    std::function<void(bool& doDelete)> OnDeleteQuery;
    std::function<void(diagram::DiagramControl&, bool& doSelect)> BeforeSelectControl;
    // Left press on the base control itself (x, y in its coordinates).
    std::function<void(bool& clearSelection, bool& drawSelectionFrame, TShiftState, int x, int y)>
        OnBaseControlClick;
    // Double click on an element; raised through a queued call, so the
    // handler may run a modal dialog.
    std::function<void(diagram::DiagramControl&)> OnDblClick;
    std::function<void()> OnEditModeChange;
    // Qt's context-menu event over the diagram (the right press has already
    // set the selection). When set, it supplies the menu to pop up; leaving
    // it none lets the event go on to the window. When not set, the
    // designer's own menu pops up (Align to grid, Bring to front, Send to
    // back, then OnPopulateDesignerMenu).
    std::function<void(QMenu*& menu)> OnGetPopupMenu;
    // Insert: the container that would receive the new element; set the
    // class name of the element to create (empty: nothing is inserted).
    std::function<void(diagram::DiagramControl& container, QString& className)> OnInsertQuery;
    // Keys are Qt::Key codes; a changed key is what the designer then acts on.
    std::function<void(int& key, TShiftState)> OnKeyDown;
    std::function<void(int& key, TShiftState)> OnKeyUp;
    // (x, y) in the control's own coordinates.
    std::function<void(diagram::DiagramControl&, TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(diagram::DiagramControl&, TShiftState, int x, int y, QPoint baseControlCoords)> OnMouseMove;
    std::function<void(diagram::DiagramControl&, TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    std::function<void(QMenu*& menu)> OnPopulateDesignerMenu;
    std::function<void(diagram::DiagramControl&)> OnRemoveControl; // before it is freed
    std::function<void()> OnUndoChange;                   // entry added or consumed
    // Selection changed (added, removed, emptied).
    std::function<void()> OnSelectionChange;

    // --- Selection ----------------------------------------------------------
    // Refused for the base control, what is not designable, what is
    // selected, and when BeforeSelectControl says no.
    void SelectControl(diagram::DiagramControl& control);
    void UnselectControl(diagram::DiagramControl& control);
    void UnselectAll();
    void SelectAll();
    int SelectedCount() const;
    // Selection order; none outside 0..count-1. The first is the sizing
    // target and the anchor of the handles.
    diagram::DiagramControl* SelectedControl(int index) const;
    std::vector<diagram::DiagramControl*> Selection() const;
    bool IsSelected(const diagram::DiagramControl& control) const;
    bool IsDesignable(const diagram::DiagramObject& object) const;

    // --- Commands -----------------------------------------------------------
    void AlignSelectionToGrid();
    void BringSelectionToFront();
    void SendSelectionToBack();
    // Asks OnInsertQuery for a class and creates it at (x, y) of `control`
    // (or of its parent, when it holds no elements). Whether one was created.
    bool InsertControlAt(diagram::DiagramControl& control, int x, int y);
    void NudgeSelection(int dx, int dy);
    void ResizeSelection(int dw, int dh);
    void DeleteSelection();
    void CopySelectionToClipboard();
    void PasteFromClipboard();
    // The same on a text (what the clipboard commands use). Pasting checks
    // the whole text first: foreign or malformed text throws and pastes
    // nothing, leaving the selection unchanged.
    QString SelectionToText();
    void PasteText(const QString& text);

    // --- Undo ---------------------------------------------------------------
    void AddUndoEntry(TUndoObject::Action action);
    void Undo();
    void ClearUndoList();
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    const TUndoObject* LastUndoEntry() const { return undo_.empty() ? nullptr : undo_.back().get(); }

    // --- Input, positions in base control coordinates ----------------------
    // Each returns whether the event is consumed. The screen side calls
    // these; tests may too.
    bool MouseDown(TMouseButton button, TShiftState shift, const DesignHit& hit, QPoint pos);
    bool MouseMove(TShiftState shift, const DesignHit& hit, QPoint pos);
    bool MouseUp(TMouseButton button, TShiftState shift, const DesignHit& hit, QPoint pos);
    bool DblClick(const DesignHit& hit);
    // `hit` is what lies under the pointer (keys act only over the diagram).
    bool KeyDown(int& key, TShiftState shift, const DesignHit& hit);
    bool KeyUp(int& key, TShiftState shift);
    // Erases the feedback and returns to idle without applying anything.
    void CancelGesture();
    // A hit on an object of the diagram, normalised: the base control, or
    // the designable control at the top of the object's chain; None when the
    // object is outside the design.
    DesignHit NormalizeHit(diagram::DiagramObject* object) const;

    // --- State the screen side draws ---------------------------------------
    GestureState State() const { return state_; }
    QPoint Offset() const { return offset_; }
    // Move frames: each selected control's bounds shifted by the offset.
    std::vector<QRect> MoveFrames() const;
    QRect SizingRect() const { return sizingRect_; }
    // Band between the press point and the current point, normalised.
    QRect BandRect() const;
    bool HandlesShown() const;
    // With two or more selected and no gesture: four 5 x 5 marks inside the
    // corners of each selected control.
    std::vector<QRect> MarkRects() const;
    // Where the pointer is confined during a gesture (base coordinates);
    // null when unconfined.
    QRect ConfineRect() const { return confine_; }

private:
    friend class DesignSurface;
    struct Selected {
        diagram::DiagramControl* control;
        diagram::ObjectId id;
    };

    void Changed();
    void PruneSelection();
    void Guard(const std::function<void()>& body);
    void LeftDown(TShiftState shift, const DesignHit& hit, QPoint pos);
    bool RightDown(const DesignHit& hit);
    void LeftUp(TShiftState shift, const DesignHit& hit, QPoint pos);
    void EndGesture();
    QPoint Clamp(QPoint pos) const;
    void DropNestedSelections();
    QPoint LocalPoint(const diagram::DiagramControl& control, QPoint pos) const;
    diagram::DiagramControl* FindById(diagram::ObjectId id) const;
    diagram::DiagramObject* FindObjectById(diagram::ObjectId id) const;
    UndoItem Snapshot(const diagram::DiagramControl& control) const;
    void RestoreItem(const UndoItem& item, std::vector<diagram::DiagramControl*>& renamed,
                     std::vector<diagram::DiagramControl*>& restored);
    QString ResolvePastedName(const diagram::DiagramObject& object, const QString& name) const;
    QString UniqueControlName(const QString& className) const;

    diagram::DiagramControl* base_ = nullptr;
    diagram::ObjectId baseId_;
    bool editMode_ = false;
    std::vector<Selected> selection_;
    GestureState state_ = GestureState::Idle;
    int sizingHandle_ = -1;
    QPoint pressPoint_;
    QPoint currentPoint_;
    QPoint offset_;
    QRect sizingRect_;
    QRect confine_;
    std::deque<std::unique_ptr<TUndoObject>> undo_;
    QPointer<diagram::DiagramView> view_;
    std::unique_ptr<DesignSurface> surface_;
};

} // namespace zet::designer

Q_DECLARE_OPERATORS_FOR_FLAGS(zet::designer::TRTDOptions)
