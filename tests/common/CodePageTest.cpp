/*
 * Checks conversion between text and single-byte code pages: Cp1252 in both directions, other code
 * pages chosen by number, and the '?' written for characters a code page cannot hold.
 */
#include "zet/common/CodePage.h"

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(CodePage, WindowsSpecificCharacters)
{
    const std::pair<unsigned char, char16_t> cases[] = {
        {0x80, 0x20AC}, {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178}, {0xB0, 0x00B0}, {0xE9, 0x00E9}, {'A', 'A'},
    };
    // Each pair is checked in both directions, so the byte and the character must map onto each
    // other.
    for (const auto& [byte, ch] : cases) {
        const QByteArray b(1, static_cast<char>(byte));
        EXPECT_EQ(fromCp1252(b), QString(QChar(ch)));
        EXPECT_EQ(toCp1252(QString(QChar(ch))), b);
    }
}

TEST(CodePage, EveryByteRoundTripsAndForeignCharactersBecomeQuestionMarks)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // All 256 byte values must survive being read and written back, so reading must give each byte
    // a character that writing maps back to the same byte.
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(toCp1252(QString::fromUtf8("\xe2\x82\xac \xce\xb1")), QByteArray("\x80 ?"));
}

// Code pages other tables name: read and written through iconv; 1252 and
// code pages iconv does not know as 1252.
TEST(CodePage, OtherCodePagesByNumber)
{
    const struct {
        int codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {437, "\x94\xab\xf8", QStringLiteral("ö½°")},   {850, "\x92\xa5\x9b", QStringLiteral("ÆÑø")},
        {852, "\x9d\xe6\xfd", QStringLiteral("ŁŠř")},   {865, "\x9d\x9b\x86", QStringLiteral("Øøå")},
        {866, "\x8f\xa0\xf1", QStringLiteral("Паё")},   {1250, "\x8a\xf8\x9e", QStringLiteral("Šřž")},
        {1251, "\xca\xee\xb8", QStringLiteral("Коё")},  {1252, "\x80\xe9", QStringLiteral("€é")},
        {0, "\x80\xe9", QStringLiteral("€é")},           {99999, "\x80\xe9", QStringLiteral("€é")},
    };
    // The code page number is printed with each failure, because all the rows share one loop.
    for (const auto& c : cases) {
        EXPECT_EQ(fromCodePage(c.codePage, c.bytes), c.text) << c.codePage;
        EXPECT_EQ(toCodePage(c.codePage, c.text), c.bytes) << c.codePage;
    }
    // A character that code page 866 cannot hold is written as '?', while the ASCII letter passes
    // through unchanged.
    EXPECT_EQ(toCodePage(866, QStringLiteral("Aé")), QByteArray("A?"));
}

} // namespace
