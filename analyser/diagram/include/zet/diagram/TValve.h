#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// Valve with an actuator or a manual handle top. HasFlanges is kept and
// stored but does not change the picture.
class TValve : public TCustomPipe {
public:
    TValve();
    QString ClassName() const override { return QStringLiteral("TValve"); }
    const PropertyTable& Properties() const override;

    TValveDirection ValveDirection() const { return valveDirection_; }
    void SetValveDirection(TValveDirection value) { Assign(valveDirection_, value); }
    TColor HandleTopColor() const { return handleTopColor_; }
    void SetHandleTopColor(TColor value) { Assign(handleTopColor_, value); }
    THandleStyle HandleStyle() const { return handleStyle_; }
    void SetHandleStyle(THandleStyle value) { Assign(handleStyle_, value); }
    // VarName of the plant variable that tells whether the valve is open.
    const QString& ValveVar() const { return valveVar_; }
    void SetValveVar(const QString& value) { Assign(valveVar_, value); }

    void Paint(DiagramCanvas& canvas) const override;

private:
    TValveDirection valveDirection_ = TValveDirection::vdUp;
    TColor handleTopColor_ = 0x606060;
    THandleStyle handleStyle_ = THandleStyle::hsActuator;
    QString valveVar_;
};

} // namespace zet::diagram
