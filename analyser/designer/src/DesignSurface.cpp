/*
 * Connects a TRTDesigner to the widgets of a DiagramView. A single application-wide event filter
 * (TDesignServer) sees mouse, key, context-menu, enter and leave events for every widget and
 * passes them to each registered DesignSurface. A surface turns the widget under the pointer into
 * a DesignHit and the global position into scroll-box coordinates, then calls the designer's
 * MouseDown, MouseMove, KeyDown and related methods. After each change, Update places the overlay
 * and the eight grab handles from the designer's state and holds the mouse grab for the length of
 * a gesture. Resync rebuilds the overlay and handles whenever the view shows another scroll-box
 * widget.
 */
#include "DesignSurface.h"

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/ui/QtColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

namespace zet::designer {

using namespace zet::diagram;

namespace {

struct Look {
    QColor fill;
    QColor frame;  // single frame (or top-left edge with `raised`)
    QColor shadow; // bottom-right edge with `raised`
    bool raised = false;
};

// gkHighContrast and any value outside the enum both fall through to a white fill with a black
// frame.
Look HandleLook(TGrabHandleKind kind)
{
    switch (kind) {
    case TGrabHandleKind::gkClassic:
        return {Qt::black, Qt::black, Qt::black, false};
    case TGrabHandleKind::gk3D:
        return {ui::toQColor(clBtnFace), ui::toQColor(clBtnHighlight), ui::toQColor(clBtnShadow), true};
    case TGrabHandleKind::gkHighContrast:
        break;
    }
    return {Qt::white, Qt::black, Qt::black, false};
}

// Classic marks are grey in both fill and frame, so they stand apart from the black classic
// handles; every other kind draws marks like its handles.
Look MarkLook(TGrabHandleKind kind)
{
    if (kind == TGrabHandleKind::gkClassic)
        return {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), false};
    return HandleLook(kind);
}

// A stroked QRect grows by the pen width, so the flat frame is drawn one pixel smaller to stay
// inside r. The raised edges run along r's inclusive corners, which are also inside r.
void DrawSquare(QPainter& painter, const QRect& r, const Look& look)
{
    painter.fillRect(r, look.fill);
    if (!look.raised) {
        painter.setPen(look.frame);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setPen(look.frame);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(look.shadow);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// The buttons are the ones held during the event, not only the button that changed.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    s.Shift = modifiers.testFlag(Qt::ShiftModifier);
    s.Alt = modifiers.testFlag(Qt::AltModifier);
    s.Ctrl = modifiers.testFlag(Qt::ControlModifier);
    s.Left = buttons.testFlag(Qt::LeftButton);
    s.Right = buttons.testFlag(Qt::RightButton);
    s.Middle = buttons.testFlag(Qt::MiddleButton);
    return s;
}

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

} // namespace

// Draws the gesture feedback and the marks above the elements; never takes
// the mouse.
class DesignSurface::OverlayWidget : public QWidget {
public:
    // Mouse events pass through to the elements and the box below. No system background is drawn,
    // so only what paintEvent paints covers them.
    OverlayWidget(TRTDesigner& designer, QWidget* parent) : QWidget(parent), designer_(designer)
    {
        setObjectName(QStringLiteral("DesignOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAutoFillBackground(false);
    }

    // During a gesture the overlay shows a picture of the diagram taken at
    // its start with the feedback above it, so a pointer move repaints the
    // overlay alone and no element below it.
    void Follow()
    {
        // The picture is taken once, when a gesture starts. taking_ silences this widget's own
        // paintEvent during the grab, so the picture holds no earlier feedback. While the picture
        // is shown, the opaque flag tells Qt the overlay covers its whole area, so the widgets
        // below are not repainted.
        const bool gesture = designer_.State() != GestureState::Idle;
        if (gesture && snapshot_.isNull()) {
            taking_ = true;
            snapshot_ = parentWidget()->grab();
            taking_ = false;
            setAttribute(Qt::WA_OpaquePaintEvent, true);
        } else if (!gesture && !snapshot_.isNull()) {
            snapshot_ = QPixmap();
            setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (taking_)
            return;
        QPainter painter(this);
        // The picture goes down first and the feedback is painted over it.
        if (!snapshot_.isNull())
            painter.drawPixmap(QPointF(0, 0), snapshot_);
        const QColor grey(0x80, 0x80, 0x80);
        // Frames: a 2-pixel pen inside the rectangle.
        const auto frame = [&](const QRect& r) {
            if (r.width() <= 0 || r.height() <= 0)
                return;
            painter.setPen(QPen(grey, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
        };
        switch (designer_.State()) {
        case GestureState::Moving:
            for (const QRect& r : designer_.MoveFrames())
                frame(r);
            break;
        case GestureState::Sizing:
            // Normalising turns a negative width or height positive before the frame's emptiness
            // check.
            frame(designer_.SizingRect().normalized());
            break;
        case GestureState::Band: {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(designer_.BandRect());
            break;
        }
        case GestureState::Idle:
            break;
        }
        // Marks are drawn in every state; during a gesture MarkRects supplies none.
        const Look look = MarkLook(designer_.GrabHandleKind);
        for (const QRect& r : designer_.MarkRects())
            DrawSquare(painter, r, look);
    }

private:
    TRTDesigner& designer_;
    QPixmap snapshot_;
    bool taking_ = false;
};

// One of the eight 5 x 5 squares around the single selected element.
class DesignSurface::GrabHandle : public QWidget {
public:
    // index must be 0..7. The cursors follow the handles clockwise from top left, so opposite
    // corners share a diagonal cursor. The handle starts hidden until Update places it.
    GrabHandle(TRTDesigner& designer, int index, QWidget* parent)
        : QWidget(parent), designer_(designer), index_(index)
    {
        setObjectName(QStringLiteral("GrabHandle%1").arg(index));
        resize(5, 5);
        static constexpr std::array<Qt::CursorShape, 8> cursors = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(cursors[static_cast<std::size_t>(index)]);
        hide();
    }
    int Index() const { return index_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The look is read on each paint, so a changed GrabHandleKind shows at the next repaint.
        DrawSquare(painter, rect(), HandleLook(designer_.GrabHandleKind));
    }

private:
    TRTDesigner& designer_;
    int index_;
};

// --- TDesignServer -------------------------------------------------------------

TDesignServer::TDesignServer()
{
    // Installed on the application, the filter sees events for every widget before the widgets do.
    qApp->installEventFilter(this);
}

// The QPointer turns null once qApp deletes the server, so a later call creates a new one.
TDesignServer& TDesignServer::Instance()
{
    // Lives as long as the application object.
    static QPointer<TDesignServer> server;
    if (!server) {
        server = new TDesignServer();
        server->setParent(qApp);
    }
    return *server;
}

// A second registration of the same surface is ignored.
void TDesignServer::RegisterDesigner(DesignSurface& surface)
{
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end())
        surfaces_.push_back(&surface);
}

void TDesignServer::UnregisterDesigner(DesignSurface& surface)
{
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &surface), surfaces_.end());
}

// Activation and deactivation are never consumed. On deactivation, each designer in edit mode
// drops its gesture, so no frame is left hanging. Event types outside the list below always pass
// through untouched.
bool TDesignServer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationActivate) {
        if (OnActivate)
            OnActivate();
        for (DesignSurface* s : surfaces_)
            s->Update();
        return false;
    }
    if (type == QEvent::ApplicationDeactivate) {
        if (OnDeactivate)
            OnDeactivate();
        for (DesignSurface* s : surfaces_)
            if (s->Designer().EditMode())
                s->Designer().CancelGesture();
        return false;
    }
    if (!IsMouseEvent(type) && type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ContextMenu && type != QEvent::Leave && type != QEvent::Enter)
        return false;
    if (surfaces_.empty())
        return false;
    // OnMessage sees each event first and can claim it before any designer does.
    if (OnMessage) {
        bool handled = false;
        OnMessage(watched, event, handled);
        if (handled)
            return true;
    }
    // A designer in mid-gesture gets the event alone, and its answer is final.
    for (DesignSurface* s : surfaces_)
        if (s->Designer().State() != GestureState::Idle)
            return s->Filter(watched, event);
    // A designer may go away while an event is handled: walk a copy.
    const std::vector<DesignSurface*> surfaces = surfaces_;
    for (DesignSurface* s : surfaces) {
        if (std::find(surfaces_.begin(), surfaces_.end(), s) == surfaces_.end())
            continue;
        if (s->Filter(watched, event))
            return true;
    }
    return false;
}

// --- DesignSurface -------------------------------------------------------------

DesignSurface::DesignSurface(TRTDesigner& designer, DiagramView& view) : designer_(designer), view_(&view)
{
    // The menu has no parent and is deleted in the destructor.
    menu_ = new QMenu();
    menu_->setObjectName(QStringLiteral("DesignerMenu"));
    PopulateDesignerMenu();
    connect(&view, &DiagramView::diagramChanged, this, [this] { Resync(); });
    Resync();
    // Registration comes last, after the overlay and handles exist.
    TDesignServer::Instance().RegisterDesigner(*this);
}

DesignSurface::~DesignSurface()
{
    TDesignServer::Instance().UnregisterDesigner(*this);
    // A gesture's mouse grab is released, so the pointer is not left held by the box.
    if (box_ && QWidget::mouseGrabber() == box_)
        box_->releaseMouse();
    // The overlay and handles are children of the box, which the surface does not own, so they are
    // deleted here.
    delete overlay_;
    for (auto& h : handles_)
        delete h;
    delete menu_;
}

QWidget* DesignSurface::Overlay() const
{
    return overlay_;
}

QWidget* DesignSurface::Handle(int index) const
{
    // index must be 0..7; the entry is null while no box is shown.
    return handles_[static_cast<std::size_t>(index)];
}

QMenu* DesignSurface::PopulateDesignerMenu()
{
    // The menu is rebuilt at each call. The three commands appear only with a selection, and each
    // runs under ui::guarded so an error does not escape the menu's signal.
    menu_->clear();
    if (designer_.SelectedCount() > 0) {
        QAction* align = menu_->addAction(QStringLiteral("&Align to grid"));
        align->setObjectName(QStringLiteral("PopAlignToGrid"));
        connect(align, &QAction::triggered, this,
                [this] { ui::guarded([this] { designer_.AlignSelectionToGrid(); }); });
        QAction* front = menu_->addAction(QStringLiteral("&Bring to front"));
        front->setObjectName(QStringLiteral("PopBringToFront"));
        connect(front, &QAction::triggered, this,
                [this] { ui::guarded([this] { designer_.BringSelectionToFront(); }); });
        QAction* back = menu_->addAction(QStringLiteral("&Send to back"));
        back->setObjectName(QStringLiteral("PopSendToBack"));
        connect(back, &QAction::triggered, this,
                [this] { ui::guarded([this] { designer_.SendSelectionToBack(); }); });
    }
    QMenu* menu = menu_;
    // The handler may fill the menu or replace the pointer; the pointer it leaves is the one
    // returned.
    if (designer_.OnPopulateDesignerMenu)
        designer_.OnPopulateDesignerMenu(menu);
    return menu;
}

// The base control is set on every call. The overlay and handles are recreated only when the box
// widget itself changes.
void DesignSurface::Resync()
{
    if (!view_)
        return;
    designer_.SetBaseControl(view_->ScrollBox());
    QWidget* box = view_->ScrollBoxWidget();
    if (box != box_) {
        delete overlay_;
        for (auto& h : handles_)
            delete h;
        box_ = box;
        if (box_) {
            box_->setFocusPolicy(Qt::ClickFocus);
            overlay_ = new OverlayWidget(designer_, box_);
            for (int i = 0; i < 8; ++i)
                handles_[static_cast<std::size_t>(i)] = new GrabHandle(designer_, i, box_);
        }
    }
    if (box_) {
        // Mouse tracking makes Qt send moves with no button held, which MouseMove needs while the
        // pointer hovers.
        box_->setMouseTracking(true);
        for (ElementWidget* w : view_->ElementWidgets()) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    }
    Update();
}

// Only a Move or Resize of the first selected element's widget triggers Update, and only while
// handles are shown. The event always continues to its receiver.
bool DesignSurface::eventFilter(QObject* watched, QEvent* event)
{
    // An element moved or sized by other means than a gesture (a property
    // dialog, undo): its handles follow.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && designer_.HandlesShown()) {
        if (DiagramControl* selected = designer_.SelectedControl(0);
            selected && view_ && watched == view_->WidgetOf(*selected))
            Update();
    }
    return QObject::eventFilter(watched, event);
}

void DesignSurface::Update()
{
    if (!box_ || !overlay_)
        return;
    // The overlay covers the whole box and is raised on each call, so it stays above element
    // widgets added later.
    if (overlay_->geometry() != box_->rect())
        overlay_->setGeometry(box_->rect());
    overlay_->show();
    overlay_->raise();
    // A gesture holds the pointer from the press to the release: the handle
    // that took the press is hidden while sizing, and a hidden widget would
    // lose the rest of the gesture's events.
    const bool gesture = designer_.State() != GestureState::Idle;
    // A grab taken on the press keeps sending the gesture's events to the box even when the
    // pointer leaves it.
    if (gesture && QWidget::mouseGrabber() != box_)
        box_->grabMouse();
    else if (!gesture && QWidget::mouseGrabber() == box_)
        box_->releaseMouse();
    DiagramControl* target = designer_.HandlesShown() ? designer_.SelectedControl(0) : nullptr;
    for (int i = 0; i < 8; ++i) {
        GrabHandle* h = handles_[static_cast<std::size_t>(i)];
        if (!h)
            continue;
        // Handles are hidden with no single target or outside edit mode.
        if (!target || !designer_.EditMode()) {
            h->hide();
            continue;
        }
        const QRect bounds(target->Left(), target->Top(), target->Width(), target->Height());
        h->setGeometry(GrabHandleRect(bounds, i));
        h->show();
        h->raise();
        h->update();
    }
    // After the handles: the picture a gesture starts from shows none that
    // the gesture hides.
    overlay_->Follow();
}

// Only the box itself and its direct element or grab-handle children count. Scroll bars, the
// overlay and deeper widgets do not.
bool DesignSurface::IsDesignWidget(const QWidget* widget) const
{
    if (!widget || !box_)
        return false;
    if (widget == box_)
        return true;
    if (widget->parentWidget() != box_)
        return false;
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return dynamic_cast<const ElementWidget*>(widget) || dynamic_cast<const GrabHandle*>(widget);
}

// Returns null outside the box or while it is hidden. Over the box's empty area it returns the box
// itself.
QWidget* DesignSurface::WidgetAt(QPoint global) const
{
    if (!box_ || !box_->isVisible())
        return nullptr;
    const QPoint local = box_->mapFromGlobal(global);
    if (!box_->rect().contains(local))
        return nullptr;
    QWidget* child = box_->childAt(local);
    // childAt finds the deepest widget; the box's own children are what count.
    while (child && child->parentWidget() != box_)
        child = child->parentWidget();
    if (!child)
        return box_;
    return IsDesignWidget(child) ? child : nullptr;
}

// A handle hit names the first selected control as the one to size. Elements and the box are
// normalised by the designer; anything else gives a None hit.
DesignHit DesignSurface::HitOf(QWidget* widget) const
{
    DesignHit hit;
    if (!widget)
        return hit;
    if (auto* handle = dynamic_cast<GrabHandle*>(widget)) {
        hit.kind = DesignHit::Kind::GrabHandle;
        hit.handle = handle->Index();
        hit.control = designer_.SelectedControl(0);
        return hit;
    }
    if (auto* element = dynamic_cast<ElementWidget*>(widget))
        return designer_.NormalizeHit(element->Element());
    if (widget == box_)
        return designer_.NormalizeHit(designer_.BaseControl());
    return hit;
}

// Box coordinates are the base-control coordinates the designer works in.
QPoint DesignSurface::ToBase(QPoint global) const
{
    return box_ ? box_->mapFromGlobal(global) : global;
}

// Leave only clears the flag when it is the box that is left. Enter on any design widget sets it.
bool DesignSurface::Filter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !box_ || !designer_.EditMode() || !designer_.BaseControl())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Leave) {
        if (widget == box_)
            pointerInside_ = false;
        return false;
    }
    if (type == QEvent::Enter) {
        if (IsDesignWidget(widget))
            pointerInside_ = true;
        return false;
    }
    bool consumed = false;
    const bool ok = ui::guarded([&] {
        if (IsMouseEvent(type))
            consumed = HandleMouse(widget, event);
        else if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
            consumed = HandleKey(widget, event);
        else if (type == QEvent::ContextMenu)
            consumed = HandleContextMenu(widget, event);
    });
    // When a handler throws, ui::guarded reports it and returns false. Update then redraws the
    // idle state, and the event is consumed so it does not reach the widget half-handled.
    if (!ok)
        Update();
    return consumed || !ok;
}

bool DesignSurface::HandleMouse(QWidget* widget, QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    // Only events in the box's window move the remembered pointer, which decides later whether
    // keys act.
    if (widget->window() == box_->window()) {
        // Where the pointer is decides whether keys act.
        lastGlobal_ = global;
        pointerInside_ = WidgetAt(global) != nullptr;
    }
    const bool inGesture = designer_.State() != GestureState::Idle;
    // During a gesture the grab routes the window's events to the box, so they are taken wherever
    // the pointer is. Outside a gesture, Qt passes an unused event on to each parent, and only the
    // widget under the pointer may handle it; otherwise the box would see a child's press a second
    // time.
    if (inGesture) {
        // The gesture takes every pointer event of its window.
        if (widget->window() != box_->window())
            return false;
    } else {
        if (!IsDesignWidget(widget))
            return false;
        // Qt hands an unused event on to each parent: only the widget under
        // the pointer takes it.
        if (WidgetAt(global) != widget)
            return false;
    }
    // The hit comes from the widget under the pointer, not from the receiver, which is the box
    // while it holds the grab.
    const DesignHit hit = HitOf(WidgetAt(global));
    const QPoint pos = ToBase(global);
    const TShiftState shift = ShiftOf(mouse->modifiers(), mouse->buttons());
    const auto button = mouse->button() == Qt::RightButton    ? TMouseButton::mbRight
                        : mouse->button() == Qt::MiddleButton ? TMouseButton::mbMiddle
                                                              : TMouseButton::mbLeft;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Other buttons' presses are ignored, and consumed only during a gesture.
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return inGesture;
        const bool consumed = designer_.MouseDown(button, shift, hit, pos);
        // A left press over the design gives the box focus, except on an element the designer did
        // not take.
        if (mouse->button() == Qt::LeftButton && hit.kind != DesignHit::Kind::None &&
            !(hit.kind == DesignHit::Kind::Control && !consumed))
            box_->setFocus(Qt::MouseFocusReason);
        return consumed || inGesture;
    }
    case QEvent::MouseButtonRelease:
        return designer_.MouseUp(button, shift, hit, pos) || inGesture;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            return designer_.DblClick(hit) || inGesture;
        return inGesture;
    case QEvent::MouseMove:
        return designer_.MouseMove(shift, hit, pos);
    default:
        return false;
    }
}

bool DesignSurface::HandleKey(QWidget* widget, QEvent* event)
{
    // Keys act only in the box's window while it is active.
    if (widget->window() != box_->window() || !box_->window()->isActiveWindow())
        return false;
    // An unused key event goes on to the receiver's parent: once is enough.
    if (event == lastKey_ && lastKeyReceiver_ && widget == lastKeyReceiver_->parentWidget()) {
        lastKeyReceiver_ = widget;
        return false;
    }
    lastKey_ = event;
    lastKeyReceiver_ = widget;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Key events carry no button state, so the held buttons are read from the application.
    const TShiftState shift = ShiftOf(keyEvent->modifiers(), QApplication::mouseButtons());
    int key = keyEvent->key();
    if (event->type() == QEvent::KeyRelease)
        return designer_.KeyUp(key, shift);
    // Keys act only while the pointer is over the diagram.
    const DesignHit hit = pointerInside_ ? HitOf(WidgetAt(lastGlobal_)) : DesignHit{};
    return designer_.KeyDown(key, shift, hit);
}

bool DesignSurface::HandleContextMenu(QWidget* widget, QEvent* event)
{
    // As with mouse events, only the design widget under the pointer handles the menu, not the
    // parents it is passed on to.
    if (!IsDesignWidget(widget))
        return false;
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    if (WidgetAt(menuEvent->globalPos()) != widget)
        return false;
    QMenu* menu = nullptr;
    if (designer_.OnGetPopupMenu)
        designer_.OnGetPopupMenu(menu);
    else
        menu = PopulateDesignerMenu();
    // With no menu, the event goes on to the window.
    if (!menu)
        return false;
    // popup does not block; the action runs later through its connection.
    menu->popup(menuEvent->globalPos());
    return true;
}

// --- TRTDesigner's screen side -----------------------------------------------------

DiagramView* TRTDesigner::View() const
{
    return view_;
}

void TRTDesigner::AttachView(DiagramView* view)
{
    // The old surface goes first, unregistering itself and releasing its grab. A null view also
    // clears the base control.
    surface_.reset();
    view_ = view;
    if (view) {
        surface_ = std::make_unique<DesignSurface>(*this, *view);
    } else {
        SetBaseControl(nullptr);
    }
}

} // namespace zet::designer
