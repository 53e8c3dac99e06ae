#pragma once

#include "zet/diagram/DiagramControl.h"

namespace zet::diagram {

// The diagram's scrolling surface (stored under the class name "TScrollBox");
// its children are the elements, back to front.
class DiagramScrollBox : public DiagramControl {
public:
    DiagramScrollBox();
    QString ClassName() const override { return QStringLiteral("TScrollBox"); }
    const PropertyTable& Properties() const override;

    int HorzScrollPosition() const { return horzPosition_; }
    void SetHorzScrollPosition(int value) { horzPosition_ = value; }
    int VertScrollPosition() const { return vertPosition_; }
    void SetVertScrollPosition(int value) { vertPosition_ = value; }
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool value) { autoScroll_ = value; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value) { tabOrder_ = value; }

private:
    int horzPosition_ = 0;
    int vertPosition_ = 0;
    bool autoScroll_ = true;
    int tabOrder_ = 0;
};

} // namespace zet::diagram
