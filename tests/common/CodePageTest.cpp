#include "zet/common/CodePage.h"

#include <gtest/gtest.h>

using namespace zet;

namespace {

TEST(CodePage, WindowsSpecificCharacters)
{
    const std::pair<unsigned char, char16_t> cases[] = {
        {0x80, 0x20AC}, {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178}, {0xB0, 0x00B0}, {0xE9, 0x00E9}, {'A', 'A'},
    };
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
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(toCp1252(QString::fromUtf8("\xe2\x82\xac \xce\xb1")), QByteArray("\x80 ?"));
}

} // namespace
