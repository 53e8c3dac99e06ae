/*
 * Declares the enumerations that diagram elements store, the identifier list of each, a template
 * that turns a value into its identifier, and a few integer constants for cursors and charsets.
 * EnumToIdent reads the list of the matching EnumIdentifiers specialization by ordinal. The
 * underlying type of every enumeration is std::uint8_t, so an ordinal is never negative.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace zet::diagram {

// Enumerations of the diagram elements. The ordinals and the identifiers are
// part of the stored diagram files (values by identifier), so both, including
// the odd spellings, must never change.

enum class TMediaType : std::uint8_t { mtGeneric, mtSteam, mtCondensate };
enum class TDirection : std::uint8_t { diHorizontal, diVertical };
// Ten shapes, tsCylinder = 0 to tsExtDesuperheater = 9; a new shape can only go after the last
// one, or stored ordinals would name other shapes.
enum class TTankShape : std::uint8_t {
    tsCylinder,
    tsRectangle,
    tsVerticalCylinder,
    tsHorizontalCylinder,
    tsCylinderEnd,
    tsSphere,
    tsBoiler,
    tsDeaerator,
    tsHorrExtDesuperheater,
    tsExtDesuperheater
};
enum class TTankSprayDirection : std::uint8_t { sdLeft, sdRight };
enum class TTurbineDirection : std::uint8_t { tdLeft, tdRight, tdUp, tdDown };
enum class TPipeSize : std::uint8_t { psTiny, psSmall, psMedium, psLarge, psHuge };
enum class TArrowType : std::uint8_t { atNone, atIn, atOut };
enum class TBendDirection : std::uint8_t { bdUpLeft, bdUpRight, bdDownLeft, bdDownRight };
// The enumerations are scoped, so bdUp here and bdUpLeft in TBendDirection share the prefix
// without clashing.
enum class TThreeWayBranchDirection : std::uint8_t { bdUp, bdRight, bdLeft, bdDown };
enum class TFourWayBranchDirection : std::uint8_t { bdUpDown, bdLeftRight };
enum class TValveDirection : std::uint8_t { vdUp, vdDown, vdLeft, vdRight };
enum class THandleStyle : std::uint8_t { hsActuator, hsManual };
enum class TDischargeDirection : std::uint8_t { ddLeft, ddRight };
enum class TTextDirection : std::uint8_t { tdHorizontal, tdVertical };
enum class TTextFrame : std::uint8_t { tfNone, tfSingle, tfSunken, tfRaised, tfBevelRaised, tfBevelSunken };

// The identifiers of each enumeration, index = ordinal.
template <typename E> const QStringList& EnumIdentifiers();

// Explicit specializations must be declared before their first use, such as the call in
// EnumToIdent, or the program is ill-formed.
template <> const QStringList& EnumIdentifiers<TMediaType>();
template <> const QStringList& EnumIdentifiers<TDirection>();
template <> const QStringList& EnumIdentifiers<TTankShape>();
template <> const QStringList& EnumIdentifiers<TTankSprayDirection>();
template <> const QStringList& EnumIdentifiers<TTurbineDirection>();
template <> const QStringList& EnumIdentifiers<TPipeSize>();
template <> const QStringList& EnumIdentifiers<TArrowType>();
template <> const QStringList& EnumIdentifiers<TBendDirection>();
template <> const QStringList& EnumIdentifiers<TThreeWayBranchDirection>();
template <> const QStringList& EnumIdentifiers<TFourWayBranchDirection>();
template <> const QStringList& EnumIdentifiers<TValveDirection>();
template <> const QStringList& EnumIdentifiers<THandleStyle>();
template <> const QStringList& EnumIdentifiers<TDischargeDirection>();
template <> const QStringList& EnumIdentifiers<TTextDirection>();
template <> const QStringList& EnumIdentifiers<TTextFrame>();

// Example: TPipeSize::psLarge has ordinal 3 and gives ids[3]; an ordinal at or past ids.size()
// gives an empty QString rather than reading out of range.
template <typename E> QString EnumToIdent(E value)
{
    const auto& ids = EnumIdentifiers<E>();
    const auto index = static_cast<qsizetype>(value);
    return index < ids.size() ? ids[index] : QString();
}

// Font styles, a set; bit n is the member of ordinal n.
enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// The list is indexed by bit number, so EnumToIdent names one member; a mask holding several
// members is not a single TFontStyle value.
template <> const QStringList& EnumIdentifiers<TFontStyle>();

// Standard cursors used by the elements.
constexpr int crDefault = 0;
constexpr int crDrag = -12;

// Font charsets.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;

} // namespace zet::diagram
