#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// 90-degree pipe bend with both arms along the element's edges.
class TBend : public TCustomPipe {
public:
    TBend();
    QString ClassName() const override { return QStringLiteral("TBend"); }
    const PropertyTable& Properties() const override;

    TBendDirection BendDirection() const { return bendDirection_; }
    void SetBendDirection(TBendDirection value) { Assign(bendDirection_, value); }

    void Paint(DiagramCanvas& canvas) const override;

private:
    TBendDirection bendDirection_ = TBendDirection::bdDownLeft;
};

} // namespace zet::diagram
