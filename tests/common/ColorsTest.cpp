/*
 * Checks TColor values against their text form, and the conversion between TColor and QColor.
 */
#include "zet/common/Colors.h"
#include "zet/ui/QtColors.h"

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(Colors, NamesAndHexRoundTrip)
{
    const std::pair<TColor, const char*> cases[] = {
        {clBlack, "clBlack"},     {clRed, "clRed"},         {clBtnFace, "clBtnFace"},
        {clWindow, "clWindow"},   {clNone, "clNone"},       {0x00804000, "$00804000"},
        {0x00123456, "$00123456"}, {0x80000040, "$80000040"},
    };
    // Named colours print as their names and others as '$' followed by eight hex digits; reading
    // the text must give the same value back.
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ColorToString(value), QString::fromLatin1(text));
        EXPECT_EQ(StringToColor(QString::fromLatin1(text)), value) << text;
    }
    EXPECT_EQ(clBtnFace, 0x8000000Fu);
    EXPECT_EQ(clWindow, 0x80000005u);
}

TEST(Colors, ReadingAcceptsDecimalAndRejectsGarbage)
{
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace); // signed form of $8000000F
    EXPECT_EQ(StringToColor("clred"), clRed);
    EXPECT_FALSE(StringToColor("").has_value());
    EXPECT_FALSE(StringToColor("$").has_value());
    // Nine hex digits cannot fit the 32-bit value, so they are rejected, as are a bare '$' and
    // unknown names; known names match in any case.
    EXPECT_FALSE(StringToColor("$123456789").has_value());
    EXPECT_FALSE(StringToColor("blue").has_value());
}

TEST(Colors, ByteOrderIsBlueGreenRed)
{
    // TColor keeps red in its low byte, so 0x00804020 gives red 0x20, green 0x40 and blue 0x80.
    const QColor c = ui::toQColor(0x00804020);
    EXPECT_EQ(c.red(), 0x20);
    EXPECT_EQ(c.green(), 0x40);
    EXPECT_EQ(c.blue(), 0x80);
    EXPECT_EQ(ui::fromQColor(c), 0x00804020u);
    // clNone becomes a fully transparent colour, and clWindow becomes a concrete white rather than
    // a system-colour code.
    EXPECT_EQ(ui::toQColor(clNone).alpha(), 0);
    EXPECT_EQ(ui::toQColor(clWindow), QColor(255, 255, 255));
}

} // namespace
