/*
 * Checks the text notation of component records: objectToText writes an ObjectRecord as indented
 * CR LF lines, and textToObjects parses such text back into records. Each test expects the round
 * trip to give an equal record or identical text. One test also passes records through
 * writeComponent and readComponent in between. Another checks the exact StreamError message each
 * malformed input raises.
 */
#include "zet/stream/ComponentText.h"
#include "zet/stream/ComponentStream.h"

#include <gtest/gtest.h>

using namespace zet::stream;

namespace {

TEST(ComponentText, Notation)
{
    ObjectRecord child;
    child.className = "TPipe";
    ObjectRecord r;
    r.className = "TTank";
    r.name = "Tank3";
    // One property of each value kind: a negative integer, an identifier, a boolean, a string with
    // an apostrophe and CR LF, a set, a string list with an empty item, and binary.
    r.properties = {
        {"Left", Value::fromInteger(-5)},
        {"Kind", Value::fromIdent("tsHorrExtDesuperheater")},
        {"Visible", Value::fromBoolean(true)},
        {"Caption", Value::fromString("It's\r\nok")},
        {"Font.Style", Value::fromSet({"fsBold", "fsItalic"})},
        {"Lables.Strings", Value::fromStrings({"a", ""})},
        {"Data", Value::fromBinary(QByteArray::fromHex("0aff"))},
    };
    r.children = {child};
    // Strings are quoted in apostrophes, with the apostrophe and control characters written
    // outside the quotes as #39, #13 and #10. Booleans print as True, and binary is upper-case hex
    // in braces. Nested objects indent by two spaces, and a record without a name prints only its
    // class.
    const QString expected = "object Tank3: TTank\r\n"
                             "  Left = -5\r\n"
                             "  Kind = tsHorrExtDesuperheater\r\n"
                             "  Visible = True\r\n"
                             "  Caption = 'It'#39's'#13#10'ok'\r\n"
                             "  Font.Style = [fsBold, fsItalic]\r\n"
                             "  Lables.Strings = (\r\n"
                             "    'a'\r\n"
                             "    '')\r\n"
                             "  Data = {\r\n"
                             "    0AFF}\r\n"
                             "  object TPipe\r\n"
                             "  end\r\n"
                             "end\r\n";
    EXPECT_EQ(objectToText(r), expected);
    // Parsing the expected text must rebuild a record equal to r, its child included.
    const auto back = textToObjects(expected);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], r);
}

TEST(ComponentText, LongStringsAreSplitAndJoined)
{
    ObjectRecord r;
    r.className = "TValues";
    r.properties = {{"Caption", Value::fromString(QString(150, 'y'))}};
    const QString text = objectToText(r);
    // The 150 characters come out as three quoted pieces joined by two ' +' line ends, and parsing
    // must join them back into one string.
    EXPECT_EQ(text.count(" +\r\n"), 2);
    EXPECT_EQ(textToObjects(text).at(0), r);
}

TEST(ComponentText, SeveralObjectsRoundTripThroughBinary)
{
    const QString text =
        "object Tank1: TTank\r\n  Left = 10\r\n  PopupMenu = Frm_HeatBalance.PopupMenu_Object\r\nend\r\n"
        "object TPipe\r\n  Width = 70000\r\nend\r\n";
    const auto objects = textToObjects(text);
    ASSERT_EQ(objects.size(), 2u);
    QString again;
    for (const auto& o : objects) {
        // Each record goes to the binary form and back before it is written as text, so the text
        // must survive both conversions unchanged, including the dotted reference value and 70000.
        const ObjectRecord viaBinary = readComponent(writeComponent(o));
        again += objectToText(viaBinary);
    }
    EXPECT_EQ(again, text);
}

TEST(ComponentText, ParserErrorsNameTheLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"hello world", "'OBJECT' expected on line 1"},
        {"", "'OBJECT' expected on line 1"},
        {"object A: TTank\r\n  Left = )\r\nend", "Invalid property value on line 2"},
        {"object A: TTank\r\n  Caption = 'abc\r\nend", "Unterminated string on line 2"},
        {"object A: TTank\r\n  Left = 1\r\n", "'END' expected on line 3"},
        {"object A: TTank\r\n  Left 1\r\nend", "'=' expected on line 2"},
        {"object A: TTank\r\n  S = [a b]\r\nend", "',' expected on line 2"},
        {"object A: TTank\r\n  D = {0g}\r\nend", "Invalid binary value on line 2"},
        {"object A: TTank\r\n  L = 1.5\r\nend", "Floating-point values are not supported on line 2"},
    };
    for (const auto& [text, message] : cases) {
        try {
            textToObjects(QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const StreamError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(message)) << text;
        }
    }
    // A hundred nested object headers with no end must raise StreamError rather than return.
    QString deep;
    for (int i = 0; i < 100; ++i)
        deep += "object TX\r\n";
    EXPECT_THROW(textToObjects(deep), StreamError);
}

} // namespace
