/*
 * Paints one DiagramControl as a Qt child widget placed at the element's bounds, and keeps it in
 * step through the element's observer. A bounds change moves the widget, and any other change
 * repaints it. Painting goes through QPainterCanvas, which may resize the element while it paints,
 * so painting_ defers the geometry update until the paint is done.
 */
#include "zet/diagram/ElementWidget.h"

#include "zet/diagram/QPainterCanvas.h"
#include "zet/ui/FormScale.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace zet::diagram {

ElementWidget::ElementWidget(DiagramControl* element, QWidget* parent) : QWidget(parent)
{
    // The widget draws only what the element paints, so no background is filled and the box colour
    // behind it stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    ui::KeepOwnGeometry(this);
    SetElement(element);
}

ElementWidget::~ElementWidget()
{
    if (element_)
        element_->SetObserver({});
}

// Clears the observer on the old element before observing the new one; a null element leaves the
// widget with no observer and an empty paint.
void ElementWidget::SetElement(DiagramControl* element)
{
    if (element_)
        element_->SetObserver({});
    element_ = element;
    if (element_)
        element_->SetObserver([this](DiagramObject&, DiagramObject::Change change) { OnChange(change); });
    SyncGeometry();
    update();
}

void ElementWidget::SyncGeometry()
{
    if (!element_)
        return;
    // Negative element sizes become 0 so that Qt gets a valid geometry.
    setGeometry(element_->Left(), element_->Top(), std::max(0, element_->Width()),
                std::max(0, element_->Height()));
}

void ElementWidget::OnChange(DiagramObject::Change change)
{
    if (change == DiagramObject::Change::BoundsChanged) {
        // A paint that sizes the element moves the widget once it is done.
        if (painting_)
            QTimer::singleShot(0, this, [this] { SyncGeometry(); });
        else
            SyncGeometry();
    }
    update();
}

void ElementWidget::paintEvent(QPaintEvent*)
{
    if (!element_)
        return;
    QPainter painter(this);
    // Marks the span in which NormalizeSize, called inside PaintControlAt, may report a
    // BoundsChanged.
    painting_ = true;
    QPainterCanvas::PaintControlAt(painter, *element_, QPoint(0, 0));
    painting_ = false;
}

} // namespace zet::diagram
