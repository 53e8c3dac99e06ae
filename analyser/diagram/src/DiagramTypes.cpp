#include "zet/diagram/DiagramTypes.h"

namespace zet::diagram {

// Specialises EnumIdentifiers for one enum type, with its identifiers in a static list built on
// first use.
#define ZET_ENUM_IDS(Type, ...)                                                                              \
    template <> const QStringList& EnumIdentifiers<Type>()                                                   \
    {                                                                                                        \
        static const QStringList ids{__VA_ARGS__};                                                           \
        return ids;                                                                                          \
    }

// The position of each identifier is the ordinal that files store and that the Set and Enumeration
// conversions use. Inserting or reordering names here changes how existing files are read, and the
// names must match the enum's own order. TFontStyle's four names cover the bits behind
// Font.Style's valid range 0..15.
ZET_ENUM_IDS(TMediaType, "mtGeneric", "mtSteam", "mtCondensate")
ZET_ENUM_IDS(TDirection, "diHorizontal", "diVertical")
ZET_ENUM_IDS(TTankShape, "tsCylinder", "tsRectangle", "tsVerticalCylinder", "tsHorizontalCylinder",
             "tsCylinderEnd", "tsSphere", "tsBoiler", "tsDeaerator", "tsHorrExtDesuperheater",
             "tsExtDesuperheater")
ZET_ENUM_IDS(TTankSprayDirection, "sdLeft", "sdRight")
ZET_ENUM_IDS(TTurbineDirection, "tdLeft", "tdRight", "tdUp", "tdDown")
ZET_ENUM_IDS(TPipeSize, "psTiny", "psSmall", "psMedium", "psLarge", "psHuge")
ZET_ENUM_IDS(TArrowType, "atNone", "atIn", "atOut")
ZET_ENUM_IDS(TBendDirection, "bdUpLeft", "bdUpRight", "bdDownLeft", "bdDownRight")
ZET_ENUM_IDS(TThreeWayBranchDirection, "bdUp", "bdRight", "bdLeft", "bdDown")
ZET_ENUM_IDS(TFourWayBranchDirection, "bdUpDown", "bdLeftRight")
ZET_ENUM_IDS(TValveDirection, "vdUp", "vdDown", "vdLeft", "vdRight")
ZET_ENUM_IDS(THandleStyle, "hsActuator", "hsManual")
ZET_ENUM_IDS(TDischargeDirection, "ddLeft", "ddRight")
ZET_ENUM_IDS(TTextDirection, "tdHorizontal", "tdVertical")
ZET_ENUM_IDS(TTextFrame, "tfNone", "tfSingle", "tfSunken", "tfRaised", "tfBevelRaised", "tfBevelSunken")
ZET_ENUM_IDS(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")

#undef ZET_ENUM_IDS

} // namespace zet::diagram
