#pragma once

#include "zet/diagram/TCustomTank.h"

namespace zet::diagram {

// A tapered turbine casing. Its Direction (TTurbineDirection) takes the place
// of the cylinder's Direction in the published interface.
class TTurbine : public TCustomTank {
public:
    TTurbine();
    QString ClassName() const override { return QStringLiteral("TTurbine"); }
    const PropertyTable& Properties() const override;

    TTurbineDirection Direction() const { return turbineDirection_; }
    void SetDirection(TTurbineDirection value) { Assign(turbineDirection_, value); }
    using TCylinder::SetDirection;

    // Casings smaller than 4 pixels either way, or so slender that the slope
    // their direction uses rounds to 0, get their outline only (or nothing
    // when below 4 pixels); painting never divides by zero.
    void Paint(DiagramCanvas& canvas) const override;

private:
    TTurbineDirection turbineDirection_ = TTurbineDirection::tdRight;
};

} // namespace zet::diagram
