#pragma once

#include "zet/diagram/TCustomTank.h"

namespace zet::diagram {

// A tank or vessel in one of ten shapes. Its published Direction is stored
// but the picture depends on Shape only.
class TTank : public TCustomTank {
public:
    TTank();
    QString ClassName() const override { return QStringLiteral("TTank"); }
    const PropertyTable& Properties() const override;

    bool HasLegs() const { return hasLegs_; }
    void SetHasLegs(bool value) { Assign(hasLegs_, value); }
    TTankShape Shape() const { return shape_; }
    void SetShape(TTankShape value) { Assign(shape_, value); }
    TTankSprayDirection SprayDirection() const { return sprayDirection_; }
    void SetSprayDirection(TTankSprayDirection value) { Assign(sprayDirection_, value); }

    void Paint(DiagramCanvas& canvas) const override;

private:
    bool hasLegs_ = false;
    TTankShape shape_ = TTankShape::tsVerticalCylinder;
    TTankSprayDirection sprayDirection_ = TTankSprayDirection::sdRight;
};

} // namespace zet::diagram
