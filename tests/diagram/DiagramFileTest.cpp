/*
 * Checks the binary diagram file format byte for byte, and also the text form used for the
 * clipboard. Small helpers append tagged values to build the expected streams. EmptyDiagramStream
 * nests element records inside the frame and scroll box records, and WithHeader puts the file
 * header in front. The tests compare WriteDiagram with these bytes and read written bytes back,
 * then write them again to prove a round trip; they feed damaged or truncated data to ReadDiagram
 * and ElementsFromText and check each DiagramFileError message, and they make SaveDiagramFile fail
 * to show that the old file survives. The fixture registers the diagram classes once, before any
 * test reads a class name.
 */
#include "TempFolder.h"

#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"

#include <QFile>

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

using namespace zet::diagram;

namespace {

// Byte helpers for writing expected streams by hand.
QByteArray b(std::initializer_list<int> list)
{
    QByteArray out;
    // Each int keeps only its low byte, so -11 becomes 0xF5.
    for (int v : list)
        out.append(static_cast<char>(v));
    return out;
}
QByteArray s(const char* text)
{
    // Length-prefixed text with a single length byte, so s("Top") gives 03 'T' 'o' 'p'.
    return b({static_cast<int>(qstrlen(text))}) + QByteArray(text);
}
QByteArray prop(const char* name)
{
    // Property names are written as plain length-prefixed text, with no tag in front.
    return s(name);
}
QByteArray ident(const char* text)
{
    // Identifiers, the enumeration and colour names, carry tag 7 in front of their length-prefixed
    // text.
    return b({7}) + s(text);
}
QByteArray int8(int v)
{
    // Tag 2 and then one byte; the mask lets a negative value such as -11 fit as its
    // two's-complement byte.
    return b({2, v & 0xFF});
}
QByteArray int16(int v)
{
    // Tag 3 and then the value little endian, so int16(1024) gives 03 00 04.
    return b({3, v & 0xFF, (v >> 8) & 0xFF});
}

class DiagramFile : public ::testing::Test {
protected:
    // Runs once for the whole suite, so that ReadDiagram and Create can find every class by name.
    static void SetUpTestSuite() { RegisterDiagramClasses(); }
};

// The diagram the editor saves when nothing has been drawn yet.
std::unique_ptr<TFrame2> EmptyEditorDiagram()
{
    // Align is set as the number 1 here but appears as the identifier alTop in EmptyDiagramStream,
    // so the writer turns enumeration numbers into their names.
    auto frame = std::make_unique<TFrame2>();
    frame->SetName("Frame21");
    frame->SetBounds(0, 0, 1024, 641);
    frame->SetProperty("HelpContext", std::int64_t{105});
    frame->SetProperty("Align", std::int64_t{1});
    frame->SetProperty("PopupMenu", QString("Frm_HeatBalance.PopupMenu_Orvel"));
    frame->SetProperty("TabOrder", std::int64_t{1});
    auto box = std::make_unique<DiagramScrollBox>();
    box->SetBounds(0, 0, 1014, 650);
    box->SetProperty("Font.Name", QString("Arial"));
    box->SetProperty("TabOrder", std::int64_t{0});
    // The scroll box is the frame's only child; the tests reach it as Children().front().
    frame->AddChild(std::move(box));
    return frame;
}

QByteArray EmptyDiagramStream(const QByteArray& elements = {})
{
    // Signature, one byte, class name, object name, the frame's properties and a zero ending them,
    // then the child records and the zeros ending each child list. The scroll box has an empty
    // name, written as a zero length byte. It lists Font.Charset, Font.Color, Font.Style and
    // ParentFont, none of which EmptyEditorDiagram sets, so those are the box's own values; the
    // tag 8 after ParentFont is false.
    return "TPF0" + b({0xF4}) + s("TFrame2") + s("Frame21") + prop("Left") + int8(0) + prop("Top") + int8(0) +
           prop("Width") + int16(1024) + prop("Height") + int16(641) + prop("HelpContext") + int8(105) +
           prop("Align") + ident("alTop") + prop("PopupMenu") + ident("Frm_HeatBalance.PopupMenu_Orvel") +
           prop("TabOrder") + int8(1) +
           b({0})
           // the scroll box
           + s("TScrollBox") + b({0}) + prop("Left") + int8(0) + prop("Top") + int8(0) + prop("Width") +
           int16(1014) + prop("Height") + int16(650) + prop("Font.Charset") + ident("DEFAULT_CHARSET") +
           prop("Font.Color") + ident("clWindowText") + prop("Font.Height") + int8(-11) + prop("Font.Name") +
           b({6}) + s("Arial") + prop("Font.Style") + b({11, 0}) + prop("ParentFont") + b({8}) +
           prop("TabOrder") + int8(0) + b({0}) + elements +
           b({0})
           // end of the root's children
           + b({0});
}

QByteArray WithHeader(const QByteArray& stream)
{
    const auto n = static_cast<int>(stream.size());
    // The header is 17 bytes: three bytes, the seven letters TFRAME2, a zero, two more bytes, then
    // the stream size as four little-endian bytes with only the low two filled. A 300-byte stream
    // gives 2C 01 00 00, and EmptyDiagramGoldenBytes checks that the signature starts at offset
    // 17.
    return b({0xFF, 10, 0}) + "TFRAME2" + b({0, 0x30, 0x10, n & 0xFF, (n >> 8) & 0xFF, 0, 0}) + stream;
}

TEST_F(DiagramFile, EmptyDiagramGoldenBytes)
{
    const QByteArray expected = WithHeader(EmptyDiagramStream());
    const QByteArray written = WriteDiagram(*EmptyEditorDiagram());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.indexOf("TPF0"), 17);
    EXPECT_EQ(WriteDiagram(*ReadDiagram(written)), written);
}

struct Golden {
    const char* className;
    // Starts with the empty object name and ends with two zeros: one closes the properties and one
    // closes the element's children.
    QByteArray record; // without the leading class name
};

TEST_F(DiagramFile, NewElementsGoldenBytes)
{
    const QByteArray leftTop = prop("Left") + int8(0) + prop("Top") + int8(0);
    // Each record lists what the writer emits for a fresh element of that class. Tags 8 and 9 are
    // false and true, and TValve's HandleTopColor is tag 4 followed by the four little-endian
    // bytes of 0x606060. TPipe writes no Width, and TTank and TTurbine write neither Width nor
    // Height.
    const Golden cases[] = {
        {"TBend", b({0}) + leftTop + prop("Width") + int8(45) + prop("Height") + int8(45) + prop("PipeSize") +
                      ident("psMedium") + prop("HasFlanges") + b({9}) + prop("MediaType") + ident("mtSteam") +
                      prop("BendDirection") + ident("bdDownLeft") + b({0, 0})},
        {"TValues", b({0}) + leftTop + prop("Width") + int8(65) + prop("Height") + int8(65) +
                        prop("Autosize") + b({9}) + prop("TextDirection") + ident("tdHorizontal") +
                        prop("Frame") + ident("tfNone") + prop("Lines.Strings") + b({1, 6}) + s("Line1") +
                        b({0}) + prop("Color") + ident("clBtnFace") + b({0, 0})},
        {"TTank", b({0}) + leftTop + prop("MediaType") + ident("mtGeneric") + prop("Direction") +
                      ident("diVertical") + prop("HasLegs") + b({8}) + prop("SprayDirection") +
                      ident("sdRight") + prop("Shape") + ident("tsVerticalCylinder") + b({0, 0})},
        {"TPump", b({0}) + leftTop + prop("Width") + int8(60) + prop("Height") + int8(45) + prop("PipeSize") +
                      ident("psMedium") + prop("HasFlanges") + b({9}) + prop("DiscargeDirection") +
                      ident("ddLeft") + prop("BodyMediaType") + ident("mtGeneric") + prop("HasLegs") +
                      b({9}) + prop("MediaType") + ident("mtCondensate") + b({0, 0})},
        {"TPipe", b({0}) + leftTop + prop("Height") + int8(12) + prop("PipeSize") + ident("psMedium") +
                      prop("HasFlanges") + b({8}) + prop("MediaType") + ident("mtSteam") + prop("Direction") +
                      ident("diHorizontal") + prop("ArrowStart") + ident("atNone") + prop("ArrowEnd") +
                      ident("atNone") + b({0, 0})},
        {"TThreeWayBranch", b({0}) + leftTop + prop("Width") + int8(50) + prop("Height") + int8(45) +
                                prop("PipeSize") + ident("psMedium") + prop("HasFlanges") + b({9}) +
                                prop("MediaType") + ident("mtSteam") + prop("BranchDirection") +
                                ident("bdDown") + prop("BranchPipeSize") + ident("psSmall") + b({0, 0})},
        {"TFourWayBranch", b({0}) + leftTop + prop("Width") + int8(50) + prop("Height") + int8(50) +
                               prop("PipeSize") + ident("psMedium") + prop("HasFlanges") + b({9}) +
                               prop("MediaType") + ident("mtSteam") + prop("BranchDirection") +
                               ident("bdUpDown") + prop("BranchPipeSize") + ident("psSmall") + b({0, 0})},
        {"TTurbine", b({0}) + leftTop + prop("MediaType") + ident("mtGeneric") + prop("Direction") +
                         ident("tdRight") + b({0, 0})},
        {"TValve", b({0}) + leftTop + prop("Width") + int8(45) + prop("Height") + int8(45) +
                       prop("PipeSize") + ident("psMedium") + prop("HasFlanges") + b({8}) +
                       prop("MediaType") + ident("mtSteam") + prop("HandleTopColor") +
                       b({4, 0x60, 0x60, 0x60, 0}) + prop("HandleStyle") + ident("hsActuator") +
                       prop("ValveDirection") + ident("vdUp") + b({0, 0})},
    };
    for (const auto& c : cases) {
        auto frame = EmptyEditorDiagram();
        auto element = DiagramClassRegistry::Instance().Create(c.className);
        ASSERT_TRUE(element) << c.className;
        element->SetProperty("Left", std::int64_t{0});
        element->SetProperty("Top", std::int64_t{0});
        // Children() gives const access, hence the cast to add the element to the scroll box.
        const_cast<DiagramObject&>(*frame->Children().front()).AddChild(std::move(element));
        const QByteArray expected = WithHeader(EmptyDiagramStream(s(c.className) + c.record));
        EXPECT_EQ(WriteDiagram(*frame), expected) << c.className;
    }
}

TEST_F(DiagramFile, EveryClassRoundTripsWithOtherValues)
{
    auto frame = EmptyEditorDiagram();
    auto& box = const_cast<DiagramObject&>(*frame->Children().front());
    box.SetProperty("HorzScrollBar.Position", std::int64_t{120});
    box.SetProperty("Color", std::int64_t{0x00C0FFEE});
    const QStringList classes = {"TPipe",    "TBend",  "TThreeWayBranch", "TFourWayBranch", "TTank",
                                 "TTurbine", "TValve", "TPump",           "TValues"};
    int i = 0;
    for (const QString& c : classes) {
        auto e = DiagramClassRegistry::Instance().Create(c);
        // Names drop the leading T and add a running count: Pipe1, Bend2 and so on up to Values9.
        e->SetName(c.mid(1) + QString::number(++i));
        // Left runs from -290 to -210 and Top from 40000 to 360000, so the round trip covers
        // values outside the int8 and int16 ranges of the golden streams.
        e->SetProperty("Left", std::int64_t{10 * i - 300});
        e->SetProperty("Top", std::int64_t{40000 * i});
        // 300 characters are more than the single length byte of the short strings above can
        // count.
        e->SetProperty("Hint", QString(300, QChar(0xE9))); // a long string, code page 1252
        e->SetProperty("PopupMenu", QString("Frm_HeatBalance.PopupMenu_Object"));
        if (c == "TTank") {
            e->SetProperty("Lines", QStringList{"HP", "Heater", ""});
            e->SetProperty("Font.Style", std::int64_t{3});
            e->SetProperty("Shape", std::int64_t{8});
        }
        if (c == "TValues")
            e->SetProperty("Lables", QStringList{"P =", "T ="});
        box.AddChild(std::move(e));
    }
    const QByteArray first = WriteDiagram(*frame);
    auto back = ReadDiagram(first);
    const QByteArray second = WriteDiagram(*back);
    EXPECT_EQ(second, first);
    const auto& elements = back->Children().front()->Children();
    ASSERT_EQ(elements.size(), 9u);
    // elements[4] is the TTank, fifth in classes; its trailing empty line and its Shape of 8 must
    // survive the read.
    EXPECT_EQ(elements[4]->GetProperty("Lines"), PropertyValue(QStringList{"HP", "Heater", ""}));
    EXPECT_EQ(elements[4]->GetProperty("Shape"), PropertyValue(std::int64_t{8}));
    EXPECT_EQ(back->Children().front()->GetProperty("HorzScrollBar.Position"),
              PropertyValue(std::int64_t{120}));
}

TEST_F(DiagramFile, MissingWidthAndHeightReadBackAs65)
{
    auto frame = EmptyEditorDiagram();
    auto bend = std::make_unique<TBend>();
    bend->SetBounds(5, 6, 65, 30);
    const_cast<DiagramObject&>(*frame->Children().front()).AddChild(std::move(bend));
    const QByteArray bytes = WriteDiagram(*frame);
    // Width 65 on a TBend is left out of the stream, yet reading gives 65 back rather than the
    // TBend's starting width of 45, while the written Height of 30 keeps its value.
    EXPECT_EQ(bytes.indexOf(prop("Width") + int8(65)), -1);
    auto back = ReadDiagram(bytes);
    const auto& e = *back->Children().front()->Children().front();
    EXPECT_EQ(e.GetProperty("Width"), PropertyValue(std::int64_t{65}));
    EXPECT_EQ(e.GetProperty("Height"), PropertyValue(std::int64_t{30}));
}

TEST_F(DiagramFile, DamagedFilesGiveClearErrors)
{
    const QByteArray good = WriteDiagram(*EmptyEditorDiagram());
    QByteArray unknownClass = good;
    // A replacement of the same length keeps the header's size field right, so only the named part
    // is wrong.
    unknownClass.replace("TScrollBox", "TScrollBoy");
    QByteArray unknownProperty = good;
    unknownProperty.replace("HelpContext", "HelpContexx");
    // Shape is written as int8(3) where an identifier belongs; the tank has an empty name, hence
    // ".Shape" in the message.
    QByteArray wrongKind =
        WithHeader(EmptyDiagramStream(s("TTank") + b({0}) + prop("Shape") + int8(3) + b({0, 0})));
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray("x") + good.mid(1), "Invalid stream format"},
        {unknownClass, "Class TScrollBoy not found"},
        {unknownProperty, "Error reading Frame21.HelpContexx: Property does not exist"},
        {wrongKind, "Error reading .Shape: Invalid property value"},
    };
    for (const auto& [data, message] : cases) {
        try {
            // The path given becomes the prefix of every message, followed by a colon and a space.
            ReadDiagram(data, "/data/HeatBalance.res");
            ADD_FAILURE() << message;
        } catch (const DiagramFileError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("/data/HeatBalance.res: ") + message);
        }
    }
    // Every prefix at a step of 7 bytes, starting from the empty one, must throw.
    for (qsizetype n = 0; n < good.size(); n += 7)
        EXPECT_THROW(ReadDiagram(good.left(n)), DiagramFileError) << n;
}

TEST_F(DiagramFile, FailedWriteLeavesTheOldFile)
{
    zet::test::TempFolder dir;
    const QString path = dir.file(DiagramFileName);
    // This first save writes the empty diagram, whose bytes serve as the reference for the rest of
    // the test.
    SaveDiagramFile(*EmptyEditorDiagram(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // A folder in the temporary file's way makes the write fail.
    auto frame = EmptyEditorDiagram();
    // The added pipe makes the new diagram differ from the saved one, both in size and when
    // loaded.
    const_cast<DiagramObject&>(*frame->Children().front()).AddChild(std::make_unique<TPipe>());
    EXPECT_THROW(SaveDiagramFile(*frame, dir.file("missing-folder/HeatBalance.res")), DiagramFileError);
    // A file size limit below the new diagram's size makes the write fail
    // part way, as a full disk would (also for root).
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default; ignoring
    // it lets the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Half the old file's size is below the size of both the old diagram and the new one.
    small.rlim_cur = static_cast<rlim_t>(before.size() / 2);
    setrlimit(RLIMIT_FSIZE, &small);
    bool threw = false;
    try {
        SaveDiagramFile(*frame, path);
    } catch (const DiagramFileError&) {
        threw = true;
    }
    // The limit and the handler are restored before any check, so a failing check cannot leave
    // them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // No elements means the file still holds the old diagram, without the pipe.
    EXPECT_EQ(LoadDiagramFile(path)->Children().front()->Children().size(), 0u);
}

TEST_F(DiagramFile, ClipboardTextRoundTripAndChecks)
{
    TTank tank;
    tank.SetName("Tank3");
    tank.SetProperty("Lines", QStringList{"Deaerator"});
    TValues values;
    // Tank3 with one line, and an unnamed TValues with its starting values.
    const QString text = ElementsToText({&tank, &values});
    // The text form uses CRLF line ends and indents each property by two spaces inside an object
    // block.
    EXPECT_TRUE(text.startsWith("object Tank3: TTank\r\n  Left = 0\r\n")) << text.toStdString();
    auto back = ElementsFromText(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(ElementsToText({back[0].get(), back[1].get()}), text);

    // Errors from text carry no path prefix. A frame and a scroll box are both refused, even
    // though TScrollBox is registered, so only element classes are accepted.
    const std::pair<QString, const char*> bad[] = {
        {"hello", "'OBJECT' expected on line 1"},
        {text + "object F: TFrame2\r\nend\r\n", "Class TFrame2 not found"},
        {text + "object X: TScrollBox\r\nend\r\n", "Class TScrollBox not found"},
        {text + "object T: TTank\r\n  Nonsense = 1\r\nend\r\n",
         "Error reading T.Nonsense: Property does not exist"},
    };
    for (const auto& [t, message] : bad) {
        try {
            ElementsFromText(t);
            ADD_FAILURE() << message;
        } catch (const DiagramFileError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(message));
        }
    }
}

} // namespace
