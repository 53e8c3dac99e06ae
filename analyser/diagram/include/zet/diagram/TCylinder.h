#pragma once

#include "zet/diagram/DiagramControl.h"
#include "zet/diagram/DiagramTypes.h"

namespace zet::diagram {

// Base of the plant symbols: the shading colour pair, an orientation and the
// pipe family's media type. Its own picture is the plain shaded cylinder.
class TCylinder : public DiagramControl {
public:
    TColor DarkColor() const { return darkColor_; }
    TColor LightColor() const { return lightColor_; }

    TDirection Direction() const { return direction_; }
    virtual void SetDirection(TDirection direction);

    // The pipe family's media type: sets the colour pair every time, stores
    // and invalidates only on a change.
    TMediaType MediaType() const { return mediaType_; }
    void SetMediaType(TMediaType type);

    // The colour pair of a media type; a value outside the three leaves both
    // colours as they were.
    static void GetMediaColors(TMediaType type, TColor& dark, TColor& light);

    void Paint(DiagramCanvas& canvas) const override;

protected:
    TCylinder() = default;
    void SetColorPair(TMediaType type) { GetMediaColors(type, darkColor_, lightColor_); }

    // The element properties every symbol publishes after the control's own.
    static void AppendCylinderProperties(PropertyTable& table);

private:
    TColor darkColor_ = clBlack;
    TColor lightColor_ = clBlack;
    TDirection direction_ = TDirection::diHorizontal;
    TMediaType mediaType_ = TMediaType::mtGeneric;
};

} // namespace zet::diagram
