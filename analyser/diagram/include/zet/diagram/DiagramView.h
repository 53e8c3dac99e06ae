#pragma once

#include "zet/diagram/TFrame2.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QScrollBar;

namespace zet::diagram {

class DiagramScrollBox;
class ElementWidget;

// Shows a diagram frame and owns it. The frame's scroll box (the last one
// when it holds several) is shown at its bounds in its colour, each of its
// elements as an ElementWidget in stacking order (back to front). With
// AutoScroll on, scroll bars appear inside the box when elements reach past
// its client area; scrolling moves the elements (their Left and Top change)
// and records the box's scroll positions, as a stored diagram expects.
//
// The view follows the model: elements added, taken away or restacked, the
// box's bounds, colour and AutoScroll, and a scroll box replaced in the
// frame. It observes the frame and the scroll box (each object has one
// observer); the element widgets observe the elements.
class DiagramView : public QWidget {
    Q_OBJECT
public:
    explicit DiagramView(std::unique_ptr<TFrame2> frame = {}, QWidget* parent = nullptr);
    ~DiagramView() override;

    TFrame2* Frame() const { return frame_.get(); }
    // Shows another frame; the one shown before is freed.
    void SetFrame(std::unique_ptr<TFrame2> frame);
    // Hands the frame over; the view is empty afterwards.
    std::unique_ptr<TFrame2> TakeFrame();

    DiagramScrollBox* ScrollBox() const { return box_; }
    // The widget of the scroll box; null without one. Element widgets and
    // scroll bars are its children.
    QWidget* ScrollBoxWidget() const;
    ElementWidget* WidgetOf(const DiagramObject& element) const;
    // The element widgets, back to front.
    std::vector<ElementWidget*> ElementWidgets() const;
    QScrollBar* HorzScrollBar() const { return horz_; }
    QScrollBar* VertScrollBar() const { return vert_; }

    // Scrolls the box to the positions (clamped to the scroll bars' ranges
    // while they are shown): every element moves by the difference.
    void ScrollTo(int horizontal, int vertical);
    // Brings scroll bars and element widgets up to date with the model now
    // (normally done on the next pass of the event loop).
    void SyncNow();

signals:
    // Another frame is shown, or the frame or its scroll box changed (a box
    // replaced, elements added, removed or restacked).
    void diagramChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BoxWidget;

    void attach();
    void detach();
    void findScrollBox();
    void syncElements();
    void layoutBox();
    void scheduleLayout();
    void onFrameChange(DiagramObject::Change change);
    void onBoxChange(DiagramObject::Change change);

    std::unique_ptr<TFrame2> frame_;
    DiagramScrollBox* box_ = nullptr;
    BoxWidget* boxWidget_ = nullptr;
    QScrollBar* horz_ = nullptr;
    QScrollBar* vert_ = nullptr;
    std::map<const DiagramObject*, ElementWidget*> widgets_;
    bool layoutPending_ = false;
    bool laying_ = false;
};

} // namespace zet::diagram
