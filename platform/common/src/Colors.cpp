/*
 * Converts colour values to and from text and resolves any colour to a plain RGB value.
 * ColorToString and StringToColor share the kNames table, so a name written by one is read back by
 * the other. Values with no name go out as "$" with eight hex digits, and come back in that form
 * or as a decimal number. ColorToRGB sends colours flagged with clSystemColor through
 * kSystemPalette by their low byte and masks every other value down to 24 bits.
 */
#include "zet/common/Colors.h"

#include <array>

namespace zet {

namespace {

// Pairs a colour value with the spelling used for it in text.
struct NamedColor {
    TColor value;
    const char* name;
};

// Both directions scan this in order and stop at the first match, so if two entries shared a
// value, ColorToString would always give the earlier name.
constexpr std::array kNames = {
    NamedColor{clBlack, "clBlack"},
    NamedColor{clMaroon, "clMaroon"},
    NamedColor{clGreen, "clGreen"},
    NamedColor{clOlive, "clOlive"},
    NamedColor{clNavy, "clNavy"},
    NamedColor{clPurple, "clPurple"},
    NamedColor{clTeal, "clTeal"},
    NamedColor{clGray, "clGray"},
    NamedColor{clSilver, "clSilver"},
    NamedColor{clRed, "clRed"},
    NamedColor{clLime, "clLime"},
    NamedColor{clYellow, "clYellow"},
    NamedColor{clBlue, "clBlue"},
    NamedColor{clFuchsia, "clFuchsia"},
    NamedColor{clAqua, "clAqua"},
    NamedColor{clWhite, "clWhite"},
    NamedColor{clMoneyGreen, "clMoneyGreen"},
    NamedColor{clSkyBlue, "clSkyBlue"},
    NamedColor{clCream, "clCream"},
    NamedColor{clMedGray, "clMedGray"},
    NamedColor{clScrollBar, "clScrollBar"},
    NamedColor{clBackground, "clBackground"},
    NamedColor{clActiveCaption, "clActiveCaption"},
    NamedColor{clInactiveCaption, "clInactiveCaption"},
    NamedColor{clMenu, "clMenu"},
    NamedColor{clWindow, "clWindow"},
    NamedColor{clWindowFrame, "clWindowFrame"},
    NamedColor{clMenuText, "clMenuText"},
    NamedColor{clWindowText, "clWindowText"},
    NamedColor{clCaptionText, "clCaptionText"},
    NamedColor{clActiveBorder, "clActiveBorder"},
    NamedColor{clInactiveBorder, "clInactiveBorder"},
    NamedColor{clAppWorkSpace, "clAppWorkSpace"},
    NamedColor{clHighlight, "clHighlight"},
    NamedColor{clHighlightText, "clHighlightText"},
    NamedColor{clBtnFace, "clBtnFace"},
    NamedColor{clBtnShadow, "clBtnShadow"},
    NamedColor{clGrayText, "clGrayText"},
    NamedColor{clBtnText, "clBtnText"},
    NamedColor{clInactiveCaptionText, "clInactiveCaptionText"},
    NamedColor{clBtnHighlight, "clBtnHighlight"},
    NamedColor{cl3DDkShadow, "cl3DDkShadow"},
    NamedColor{cl3DLight, "cl3DLight"},
    NamedColor{clInfoText, "clInfoText"},
    NamedColor{clInfoBk, "clInfoBk"},
    NamedColor{clNone, "clNone"},
    NamedColor{clDefault, "clDefault"},
};

// A classic Windows palette for the system colours, as $00BBGGRR.
constexpr std::array<TColor, 25> kSystemPalette = {
    0xC8C8C8, // scroll bar
    0x000000, // background
    0xD1B499, // active caption
    0xDBCDBF, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xFCF7F4, // inactive border
    0xABABAB, // app work space
    0xFF9933, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // gray text
    0x000000, // button text
    0x000000, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // info text
    0xE1FFFF, // info background
};

} // namespace

// A value with no name becomes "$" and eight zero-padded upper-case hex digits; for example, an
// unnamed 0x1234 gives "$00001234".
QString ColorToString(TColor color)
{
    for (const auto& n : kNames)
        if (n.value == color)
            return QString::fromLatin1(n.name);
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// Empty or blank text matches no name, does not start with "$" and fails the decimal parse, so it
// gives nullopt.
std::optional<TColor> StringToColor(const QString& text)
{
    const QString t = text.trimmed();
    for (const auto& n : kNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    bool ok = false;
    if (t.startsWith('$')) {
        const QString hex = t.mid(1);
        // A lone "$" is rejected, and so is anything over eight digits, so the accepted value
        // never needs more than 32 bits.
        if (hex.isEmpty() || hex.size() > 8)
            return std::nullopt;
        const uint v = hex.toUInt(&ok, 16);
        return ok ? std::optional<TColor>(v) : std::nullopt;
    }
    const qlonglong v = t.toLongLong(&ok, 10);
    // Both the signed and unsigned 32-bit spellings are accepted and keep the same bits; for
    // example, "-16777216" and "4278190080" both give 0xFF000000.
    if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

// clNone passes through unchanged. For a system colour, the low byte is the palette index: index
// 13 gives 0xFF9933, and index 25 or above gives 0. Any other value keeps only its low 24 bits.
TColor ColorToRGB(TColor color)
{
    if (color == clNone)
        return clNone;
    // clDefault then resolves exactly as clWindow would.
    if (color == clDefault)
        color = clWindow;
    if (color & clSystemColor) {
        const TColor index = color & 0xFF;
        return index < kSystemPalette.size() ? kSystemPalette[index] : 0;
    }
    return color & 0x00FFFFFF;
}

} // namespace zet
