/*
 * Tests the writer and reader of a binary component stream: object records with a class, a name,
 * flags, properties of several value kinds and nested children, optionally wrapped in a
 * resource-file header. A small root is compared byte for byte against a fixed table, a larger
 * tree must read back equal and write again to the same bytes, and damaged or truncated input must
 * raise StreamError. readComponent and writeComponent handle the bare stream that starts with its
 * signature; the resource-file functions add and check the header in front of it.
 */
#include "zet/stream/ComponentStream.h"

#include <gtest/gtest.h>

using namespace zet::stream;

namespace {

// Each int is cut to one char, so values such as 0xFF and 0xF5 can be listed as plain numbers.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(static_cast<char>(v));
    return b;
}

// Covers every value kind the tests write: integers, identifiers, a boolean, a set, a string list
// with a non-ASCII character, a 256-character string, binary data and a dotted identifier, plus a
// child with no name and no properties.
ObjectRecord sampleTree()
{
    ObjectRecord tank;
    tank.className = "TTank";
    tank.name = "Tank3";
    tank.properties = {
        {"Left", Value::fromInteger(127)},
        {"Top", Value::fromInteger(128)},
        {"Width", Value::fromInteger(40000)},
        {"Height", Value::fromInteger(-11)},
        {"Color", Value::fromIdent("clBtnFace")},
        {"Visible", Value::fromBoolean(false)},
        {"Font.Style", Value::fromSet({"fsBold", "fsItalic"})},
        {"Lables.Strings", Value::fromStrings({"HP", QString::fromUtf8("T \xc2\xb0"
                                                                       "C")})},
        {"Caption", Value::fromString(QString(256, 'x'))},
        {"Data", Value::fromBinary(bytes({1, 2, 0xFF}))},
        {"PopupMenu", Value::fromIdent("Frm_HeatBalance.PopupMenu_Object")},
    };
    ObjectRecord box;
    box.className = "TScrollBox";
    box.properties = {{"Width", Value::fromInteger(1014)}};
    box.children = {tank, ObjectRecord{0, 0, "TPipe", "", {}, {}}};
    ObjectRecord root;
    root.flags = FlagInline;
    root.className = "TFrame2";
    root.name = "Frame21";
    root.properties = {{"HelpContext", Value::fromInteger(105)}, {"Align", Value::fromIdent("alTop")}};
    root.children = {box};
    return root;
}

TEST(ComponentStream, GoldenBytesOfASmallResourceFile)
{
    ObjectRecord root;
    root.flags = FlagInline;
    root.className = "TFrame2";
    root.name = "F";
    root.properties = {{"Left", Value::fromInteger(127)},
                       {"Top", Value::fromInteger(128)},
                       {"Width", Value::fromInteger(40000)},
                       {"Height", Value::fromInteger(-11)},
                       {"B", Value::fromBoolean(true)}};
    const QByteArray expected = bytes({0xFF, 10, 0}) + "TFRAME2" + bytes({0, 0x30, 0x10, 54, 0, 0, 0}) +
                                "TPF0" + bytes({0xF4, 7}) + "TFrame2" + bytes({1}) + "F" + bytes({4}) +
                                "Left" + bytes({2, 127, 3}) + "Top" + bytes({3, 128, 0, 5}) + "Width" +
                                bytes({4, 0x40, 0x9C, 0, 0, 6}) + "Height" + bytes({2, 0xF5, 1}) + "B" +
                                bytes({9, 0, 0});
    const QByteArray written = writeResourceFile(root);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.indexOf("TPF0"), 17); // the header of a TFrame2 root is 17 bytes
    // Reading the written bytes must give back the same record, flags included.
    EXPECT_EQ(readResourceFile(written), root);
}

TEST(ComponentStream, LongStringsAndRoundTrip)
{
    const ObjectRecord root = sampleTree();
    const QByteArray first = writeResourceFile(root);
    EXPECT_NE(first.indexOf(bytes({7}) + "Caption" + bytes({12, 0, 1, 0, 0})),
              -1); // 256 characters: long string
    const ObjectRecord back = readResourceFile(first);
    EXPECT_EQ(back, root);
    // Writing the read tree again must reproduce the first bytes exactly, so reading loses
    // nothing.
    EXPECT_EQ(writeResourceFile(back), first);
}

TEST(ComponentStream, PrefixWithChildPositionIsRead)
{
    ObjectRecord r;
    // Both flags are set so the prefix has to carry the child position as well.
    r.flags = FlagInherited | FlagChildPos;
    r.childPosition = 300;
    r.className = "TX";
    const QByteArray b = writeComponent(r);
    // The first four bytes are the signature, so the prefix starts at offset 4.
    EXPECT_EQ(b.mid(4, 4), bytes({0xF3, 3, 0x2C, 0x01}));
    EXPECT_EQ(readComponent(b), r);
}

struct Damage {
    const char* what;
    QByteArray data;
};

TEST(ComponentStream, DamagedDataGivesClearErrors)
{
    const QByteArray good = writeResourceFile(sampleTree());
    const QByteArray stream = writeComponent(sampleTree());
    QByteArray deep = "TPF0";
    for (int i = 0; i < 200; ++i)
        deep += bytes({1, 'X', 0, 0});
    QByteArray deepList = "TPF0" + bytes({1, 'X', 0, 1, 'P'});
    deepList += QByteArray(100000, '\x01');
    QByteArray hugeString = "TPF0" + bytes({1, 'X', 0, 1, 'P', 12, 0xFF, 0xFF, 0xFF, 0x7F});
    QByteArray negString = "TPF0" + bytes({1, 'X', 0, 1, 'P', 12, 0, 0, 0, 0x80});
    QByteArray badType = "TPF0" + bytes({1, 'X', 0, 1, 'P', 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    QByteArray noClass = "TPF0" + bytes({0, 0, 0, 0});

    // Each name states the damage; the test only requires a StreamError, not which check catches
    // it.
    const Damage cases[] = {
        {"not a resource", "hello"},
        {"wrong resource type", bytes({0xFF, 11, 0}) + good.mid(3)},
        {"no name end", bytes({0xFF, 10, 0}) + QByteArray(100, 'A')},
        {"wrong signature", good.left(17) + "TPF1" + good.mid(21)},
        {"deep objects", deep},
        {"deep lists", deepList},
        {"huge long string", hugeString},
        {"negative long string", negString},
        {"float value", badType},
        {"empty class name", noClass},
    };
    for (const auto& c : cases) {
        // Data starting with the signature is read as a bare stream, anything else as a resource
        // file.
        EXPECT_THROW(c.data.startsWith("TPF0") ? (void)readComponent(c.data) : (void)readResourceFile(c.data),
                     StreamError)
            << c.what;
    }
    try {
        // A single byte is too short for any header and gives the general format message.
        readResourceFile("x");
        FAIL();
    } catch (const StreamError& e) {
        EXPECT_EQ(e.message(), "Invalid stream format");
    }
    // Every truncation fails cleanly and names an offset inside the data.
    for (qsizetype n = 0; n < stream.size(); ++n) {
        try {
            readComponent(stream.left(n));
            FAIL() << "truncated at " << n;
        } catch (const StreamError& e) {
            EXPECT_LE(e.offset(), n);
        }
    }
}

} // namespace
