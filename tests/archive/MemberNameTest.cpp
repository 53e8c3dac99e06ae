/*
 * Checks that bareMemberName cuts a stored member name down to its last path component, dropping
 * directories, dot segments and drive prefixes, and returns an empty string when no file name is
 * left.
 */
#include "zet/archive/MemberName.h"

#include <gtest/gtest.h>

using zet::archive::bareMemberName;

TEST(MemberName, KeepsOnlyTheBareName)
{
    const struct {
        QByteArray stored;
        QString expected;
    } cases[] = {
        {"ZETDataTab_Trial.DB", "ZETDataTab_Trial.DB"},
        {"../x", "x"},
        {"/etc/x", "x"},
        {"C:\\x", "x"},
        {"C:x", "x"},
        {"a\\..\\b", "b"},
        {"dir/sub/..\\..\\..\\y.db", "y.db"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"a/..", ""},
        {"C:", ""},
        {QByteArray("x\0y", 3), ""},
        {QByteArray(256, 'a'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bareMemberName(c.stored, false), c.expected) << c.stored.toStdString();
}

TEST(MemberName, DecodesByTheUtf8Flag)
{
    // With the flag clear the single byte E4, and with it set the UTF-8 pair C3 A4, both decode to
    // the same string.
    EXPECT_EQ(bareMemberName("Kessel\xE4.db", false), QString::fromUtf8("Kessel\xC3\xA4.db"));
    EXPECT_EQ(bareMemberName("Kessel\xC3\xA4.db", true), QString::fromUtf8("Kessel\xC3\xA4.db"));
}
