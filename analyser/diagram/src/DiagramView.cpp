/*
 * Shows a diagram frame as Qt widgets: the frame's last DiagramScrollBox child becomes a BoxWidget
 * with two scroll bars, and each DiagramControl child of that box gets an ElementWidget inside it.
 * The view sets observers on the frame and the box; a change to the frame's children re-runs
 * findScrollBox, while box changes re-sync the element widgets and queue a layout on a zero-delay
 * timer. layoutBox sizes the box widget and shows or hides the bars from the controls' extents,
 * and ScrollTo shifts every control's bounds by the scroll delta. The laying_ flag marks updates
 * made by the view itself so that they do not feed back into scrolling or another layout.
 */
#include "zet/diagram/DiagramView.h"

#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/ui/FormScale.h"
#include "zet/ui/QtColors.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <set>

namespace zet::diagram {

// The scroll box on the screen: its colour behind the elements.
class DiagramView::BoxWidget : public QWidget {
public:
    // Holds a reference to the box, so this widget is deleted in detach and findScrollBox before
    // box_ changes or goes away.
    BoxWidget(DiagramScrollBox& box, QWidget* parent) : QWidget(parent), box_(box)
    {
        setObjectName(QStringLiteral("ScrollBox"));
    }

protected:
    // Fills the whole widget with the box's colour; the element widgets are child widgets painted
    // over it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ui::toQColor(box_.Color()));
    }

private:
    DiagramScrollBox& box_;
};

DiagramView::DiagramView(std::unique_ptr<TFrame2> frame, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DiagramView"));
    // The diagram keeps its own coordinates whatever the font.
    ui::KeepOwnGeometry(this);
    // SetFrame runs detach first, which is harmless here because widgets_, boxWidget_ and box_
    // start out empty.
    SetFrame(std::move(frame));
}

DiagramView::~DiagramView()
{
    // Hands empty observers to the box and frame so that neither calls back into a destroyed view.
    detach();
}

void DiagramView::SetFrame(std::unique_ptr<TFrame2> frame)
{
    detach();
    frame_ = std::move(frame);
    attach();
}

// After moving the frame out, attach runs with a null frame_, which leaves the view empty,
// repaints it and still emits diagramChanged.
std::unique_ptr<TFrame2> DiagramView::TakeFrame()
{
    detach();
    std::unique_ptr<TFrame2> frame = std::move(frame_);
    attach();
    return frame;
}

void DiagramView::attach()
{
    if (frame_) {
        // The frame only reports to the view through this observer; it is replaced by an empty one
        // in detach.
        frame_->SetObserver([this](DiagramObject&, DiagramObject::Change change) { onFrameChange(change); });
        findScrollBox();
    }
    update();
    // Emitted on every attach, including when the view has no frame.
    emit diagramChanged();
}

void DiagramView::detach()
{
    // Widgets go first: each one stops observing its element.
    for (auto& [element, widget] : widgets_)
        delete widget;
    widgets_.clear();
    delete boxWidget_;
    boxWidget_ = nullptr;
    horz_ = nullptr;
    vert_ = nullptr;
    // Only the box observer is cleared here; box_ itself belongs to the frame and is not deleted.
    if (box_)
        box_->SetObserver({});
    box_ = nullptr;
    if (frame_)
        frame_->SetObserver({});
}

// Finds the frame's scroll box and rebuilds the widgets only if it differs from the current one.
// When there are several DiagramScrollBox children, the last one wins because found is overwritten
// on each match.
void DiagramView::findScrollBox()
{
    DiagramScrollBox* found = nullptr;
    for (const auto& child : frame_->Children())
        if (auto* box = dynamic_cast<DiagramScrollBox*>(child.get()))
            found = box;
    if (found == box_)
        return;
    for (auto& [element, widget] : widgets_)
        delete widget;
    widgets_.clear();
    // Deleting boxWidget_ also deletes the scroll bars, which Qt owns as its children.
    delete boxWidget_;
    boxWidget_ = nullptr;
    if (box_)
        box_->SetObserver({});
    box_ = found;
    if (!box_)
        return;
    box_->SetObserver([this](DiagramObject&, DiagramObject::Change change) { onBoxChange(change); });
    boxWidget_ = new BoxWidget(*box_, this);
    horz_ = new QScrollBar(Qt::Horizontal, boxWidget_);
    horz_->setObjectName(QStringLiteral("HorzScrollBar"));
    vert_ = new QScrollBar(Qt::Vertical, boxWidget_);
    vert_->setObjectName(QStringLiteral("VertScrollBar"));
    horz_->hide();
    vert_->hide();
    // Dragging a bar scrolls the box; laying_ blocks the valueChanged emitted while layoutBox or
    // ScrollTo sets the value itself.
    connect(horz_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!laying_ && box_)
            ScrollTo(value, box_->VertScrollPosition());
    });
    connect(vert_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!laying_ && box_)
            ScrollTo(box_->HorzScrollPosition(), value);
    });
    boxWidget_->show();
    // Widgets must exist before layoutBox, which raises the bars above them and reads the
    // controls' bounds.
    syncElements();
    layoutBox();
}

QWidget* DiagramView::ScrollBoxWidget() const
{
    return boxWidget_;
}

// Returns null for an element that has no widget, such as a child that is not a DiagramControl.
ElementWidget* DiagramView::WidgetOf(const DiagramObject& element) const
{
    const auto found = widgets_.find(&element);
    return found == widgets_.end() ? nullptr : found->second;
}

// The result follows the order of the box's children and skips children that have no widget.
std::vector<ElementWidget*> DiagramView::ElementWidgets() const
{
    std::vector<ElementWidget*> result;
    if (!box_)
        return result;
    for (const auto& child : box_->Children())
        if (ElementWidget* widget = WidgetOf(*child))
            result.push_back(widget);
    return result;
}

void DiagramView::syncElements()
{
    if (!box_ || !boxWidget_)
        return;
    // Widgets whose element is no longer a child of the box are deleted first, so that widgets_
    // never keeps a pointer to a removed element.
    std::set<const DiagramObject*> present;
    for (const auto& child : box_->Children())
        present.insert(child.get());
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        if (present.count(it->first) == 0) {
            delete it->second;
            it = widgets_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& child : box_->Children()) {
        auto* control = dynamic_cast<DiagramControl*>(child.get());
        if (!control)
            continue;
        // operator[] inserts a null entry for a new control, and the widget is then created in
        // place.
        ElementWidget*& widget = widgets_[control];
        if (!widget) {
            widget = new ElementWidget(control, boxWidget_);
            // The view watches each widget's moves and resizes so that a change in an element's
            // bounds triggers a relayout.
            widget->installEventFilter(this);
            widget->show();
        }
        // Raising in child order makes the widget stacking match the box's child order, with the
        // last child on top.
        widget->raise();
    }
    // The bars are raised after all elements so they always stay above them.
    horz_->raise();
    vert_->raise();
}

void DiagramView::layoutBox()
{
    // Clearing the flag first makes any pending timer call a no-op once a layout has already run.
    layoutPending_ = false;
    if (!box_ || !boxWidget_)
        return;
    laying_ = true;
    const int width = std::max(0, box_->Width());
    const int height = std::max(0, box_->Height());
    boxWidget_->setGeometry(box_->Left(), box_->Top(), width, height);
    boxWidget_->update();

    int horzRange = 0;
    int vertRange = 0;
    for (const auto& child : box_->Children()) {
        if (const auto* control = dynamic_cast<const DiagramControl*>(child.get())) {
            // Control positions are shifted by the scroll offset, so adding the offset back gives
            // the extent of the content before scrolling.
            horzRange = std::max(horzRange, control->Left() + control->Width() + box_->HorzScrollPosition());
            vertRange = std::max(vertRange, control->Top() + control->Height() + box_->VertScrollPosition());
        }
    }
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool showHorz = false;
    bool showVert = false;
    int clientWidth = width;
    int clientHeight = height;
    if (box_->AutoScroll()) {
        // Showing one bar shrinks the space left for the other, so a second pass settles the
        // result. Example with a 100x100 box, extent 16, horzRange 110 and vertRange 90: the first
        // pass shows only the horizontal bar, which leaves clientHeight at 84; the second pass
        // then shows the vertical bar too, because 90 > 84.
        for (int pass = 0; pass < 2; ++pass) {
            showVert = vertRange > clientHeight;
            clientWidth = width - (showVert ? extent : 0);
            showHorz = horzRange > clientWidth;
            clientHeight = height - (showHorz ? extent : 0);
        }
    }
    const auto setBar = [](QScrollBar* bar, bool shown, int range, int client, int position, QRect geometry) {
        bar->setVisible(shown);
        if (!shown)
            return;
        bar->setGeometry(geometry);
        // The maximum is the content extent minus the visible size, e.g. range 300 with client 84
        // gives 0..216; content that fits gives a maximum of 0.
        bar->setRange(0, std::max(0, range - client));
        bar->setPageStep(std::max(1, client));
        bar->setSingleStep(8);
        bar->setValue(position);
    };
    setBar(horz_, showHorz, horzRange, clientWidth, box_->HorzScrollPosition(),
           QRect(0, height - extent, clientWidth, extent));
    setBar(vert_, showVert, vertRange, clientHeight, box_->VertScrollPosition(),
           QRect(width - extent, 0, extent, clientHeight));
    laying_ = false;

    // A position beyond the new range scrolls back.
    if (box_->AutoScroll()) {
        // A hidden bar forces its position back to 0, and a visible one is capped at the new
        // maximum.
        const int horz = showHorz ? std::min(box_->HorzScrollPosition(), horz_->maximum()) : 0;
        const int vert = showVert ? std::min(box_->VertScrollPosition(), vert_->maximum()) : 0;
        if (horz != box_->HorzScrollPosition() || vert != box_->VertScrollPosition())
            ScrollTo(horz, vert);
    }
}

// Without AutoScroll the positions are used unclamped. dx and dy are old minus new, so scrolling
// from 0 to 40 moves every control 40 pixels left or up.
void DiagramView::ScrollTo(int horizontal, int vertical)
{
    if (!box_)
        return;
    const auto clampTo = [](QScrollBar* bar, int value) {
        // A missing or hidden bar clamps its axis to 0.
        return bar && !bar->isHidden() ? std::clamp(value, 0, bar->maximum()) : 0;
    };
    if (box_->AutoScroll()) {
        horizontal = clampTo(horz_, horizontal);
        vertical = clampTo(vert_, vertical);
    }
    const int dx = box_->HorzScrollPosition() - horizontal;
    const int dy = box_->VertScrollPosition() - vertical;
    if (dx == 0 && dy == 0)
        return;
    box_->SetHorzScrollPosition(horizontal);
    box_->SetVertScrollPosition(vertical);
    for (const auto& child : box_->Children())
        if (auto* control = dynamic_cast<DiagramControl*>(child.get()))
            control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width(),
                               control->Height());
    // The bars are set only to show the new position; laying_ stops their valueChanged from
    // calling ScrollTo again.
    laying_ = true;
    if (horz_ && !horz_->isHidden())
        horz_->setValue(horizontal);
    if (vert_ && !vert_->isHidden())
        vert_->setValue(vertical);
    laying_ = false;
}

// Runs the sync and layout at once instead of waiting for the timer, and so also cancels any
// layout still pending.
void DiagramView::SyncNow()
{
    syncElements();
    layoutBox();
}

// Coalesces many change notifications into one layoutBox call on the next pass of the event loop.
void DiagramView::scheduleLayout()
{
    if (layoutPending_)
        return;
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (layoutPending_)
            layoutBox();
    });
}

void DiagramView::onFrameChange(DiagramObject::Change change)
{
    if (change == DiagramObject::Change::ChildrenChanged) {
        findScrollBox();
        emit diagramChanged();
    }
}

void DiagramView::onBoxChange(DiagramObject::Change change)
{
    // A change in the set of children needs new or removed widgets before the layout is queued.
    if (change == DiagramObject::Change::ChildrenChanged) {
        syncElements();
        scheduleLayout();
        emit diagramChanged();
        return;
    }
    // Any other box change only repaints the background and queues a relayout.
    if (boxWidget_)
        boxWidget_->update();
    scheduleLayout();
}

bool DiagramView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is always passed on; a move or resize caused by the view's own layout does not
    // queue another one.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !laying_)
        scheduleLayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace zet::diagram
