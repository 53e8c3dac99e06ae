/*
 * Declares the pump element, which builds on TCustomPipe and adds body colours, a body media type,
 * legs and a discharge side to the pipe's own state. The setters for legs and discharge side go
 * through Assign, and Paint draws the result.
 */
#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// Pump: a shaded body with its own colour pair (BodyMediaType) and pipes in
// the cylinder's colours (MediaType).
class TPump : public TCustomPipe {
public:
    TPump();
    QString ClassName() const override { return QStringLiteral("TPump"); }
    const PropertyTable& Properties() const override;

    TColor BodyDarkColor() const { return bodyDarkColor_; }
    TColor BodyLightColor() const { return bodyLightColor_; }
    TMediaType BodyMediaType() const { return bodyMediaType_; }
    // Only declared here, not defined inline like the other setters. The two body colours have no
    // setters in this class.
    void SetBodyMediaType(TMediaType type);
    bool HasLegs() const { return hasLegs_; }
    void SetHasLegs(bool value) { Assign(hasLegs_, value); }
    TDischargeDirection DiscargeDirection() const { return discargeDirection_; }
    void SetDiscargeDirection(TDischargeDirection value) { Assign(discargeDirection_, value); }

    void Paint(DiagramCanvas& canvas) const override;

private:
    TColor bodyDarkColor_ = clBlack;
    TColor bodyLightColor_ = clBlack;
    TMediaType bodyMediaType_ = TMediaType::mtGeneric;
    bool hasLegs_ = true;
    // Defaults to the first identifier of TDischargeDirection, ddLeft.
    TDischargeDirection discargeDirection_ = TDischargeDirection::ddLeft;
};

} // namespace zet::diagram
