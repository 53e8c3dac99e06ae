#pragma once

#include "zet/diagram/DiagramControl.h"

#include <QWidget>

namespace zet::diagram {

// Shows one diagram element inside the diagram's scroll area. The widget has
// no background of its own and no mouse or keyboard handling; it follows the
// element's bounds (negative sizes shown as empty) and repaints when the
// element is invalidated. It does not own the element, which must outlive it
// or be detached with SetElement(nullptr).
class ElementWidget : public QWidget {
public:
    explicit ElementWidget(DiagramControl* element, QWidget* parent = nullptr);
    ~ElementWidget() override;

    DiagramControl* Element() const { return element_; }
    void SetElement(DiagramControl* element);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SyncGeometry();
    void OnChange(DiagramObject::Change change);

    DiagramControl* element_ = nullptr;
    bool painting_ = false;
};

} // namespace zet::diagram
