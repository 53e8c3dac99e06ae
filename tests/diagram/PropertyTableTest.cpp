/*
 * Checks the property tables the diagram classes publish: their order, declared defaults,
 * enumeration spellings and storage rules. It also checks which properties ShouldWrite selects for
 * new and edited objects, and which values SetProperty refuses. Describe turns each PropertyInfo
 * into short text such as "Width=65" or "OnClick[event]". Written lists, in table order, the names
 * ShouldWrite accepts, so a whole table or write set compares as one list.
 */
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TTurbine.h"
#include "zet/diagram/TValues.h"
#include "zet/diagram/TValve.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zet::diagram;

namespace {

// One entry per published property: the name, "=default" when one is
// declared, and "[rule]" for a stored condition of its own.
QString Describe(const PropertyInfo& p)
{
    // Only bool and int64 defaults get a suffix. For an enumeration the integer indexes its
    // identifiers, so the text shows the spelling, as in DragMode=dmManual.
    QString text = p.name;
    if (p.defaultValue) {
        const PropertyValue& v = *p.defaultValue;
        if (const bool* b = std::get_if<bool>(&v))
            text += *b ? "=True" : "=False";
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            text += p.kind == PropertyKind::Enumeration ? "=" + p.identifiers[static_cast<int>(*i)]
                                                        : "=" + QString::number(*i);
    }
    // A bare name means StoredRule::Always; each other rule adds its own tag.
    switch (p.stored) {
    case StoredRule::Never:
        text += "[event]";
        break;
    case StoredRule::OwnFont:
        text += "[font]";
        break;
    case StoredRule::OwnShowHint:
        text += "[hint]";
        break;
    case StoredRule::OwnColor:
        text += "[color]";
        break;
    case StoredRule::Always:
        break;
    }
    return text;
}

QStringList Describe(const DiagramObject& object)
{
    QStringList list;
    for (const PropertyInfo& p : object.Properties())
        list << Describe(p);
    return list;
}

QStringList Written(const DiagramObject& object)
{
    QStringList list;
    for (const PropertyInfo& p : object.Properties()) {
        // The order follows Properties(), so the expected lists below also pin table order.
        if (ShouldWrite(p, object))
            list << p.name;
    }
    return list;
}

// Head shared by the 65x65 elements; Width and Height declare 65, while Left, Top and Hint declare
// no default.
const QStringList kHead65{"Tag=0", "Left", "Top", "Width=65", "Height=65", "Cursor=0", "Hint"};
// Entries tagged [event] have StoredRule::Never.
const QStringList kCylinder{"DragCursor=-12",     "DragMode=dmManual", "OnDragDrop[event]",
                            "OnDragOver[event]",  "OnEndDrag[event]",  "OnMouseDown[event]",
                            "OnMouseMove[event]", "OnMouseUp[event]",  "OnClick[event]",
                            "OnDblClick[event]",  "PopupMenu"};
const QStringList kFont{"Font.Charset[font]", "Font.Color[font]", "Font.Height[font]",
                        "Font.Name[font]",    "Font.Style[font]", "ParentFont=True"};
// Built by concatenation, so a change to a shared block affects every class that uses it.
const QStringList kTank = kHead65 + kCylinder + kFont + QStringList{"ShowHint[hint]", "Lines", "MediaType"};
const QStringList kPipe = kHead65 + kCylinder + QStringList{"PipeSize", "HasFlanges"};

struct TableCase {
    const char* name;
    std::function<std::unique_ptr<DiagramObject>()> make;
    QStringList expected;
};

template <class C> std::unique_ptr<DiagramObject> Make()
{
    // Returned as DiagramObject so every class fits the same factory type.
    return std::make_unique<C>();
}

} // namespace

TEST(PropertyTable, EachClassPublishesItsPropertiesInOrderWithDefaultsAndRules)
{
    const std::vector<TableCase> cases{
        {"TTank", Make<TTank>, kTank + QStringList{"Direction", "HasLegs", "SprayDirection", "Shape"}},
        {"TTurbine", Make<TTurbine>, kTank + QStringList{"Direction"}},
        {"TPipe", Make<TPipe>, kPipe + QStringList{"MediaType", "Direction", "ArrowStart", "ArrowEnd"}},
        {"TBend", Make<TBend>, kPipe + QStringList{"MediaType", "BendDirection"}},
        {"TThreeWayBranch", Make<TThreeWayBranch>,
         kPipe + QStringList{"MediaType", "BranchDirection", "BranchPipeSize"}},
        {"TFourWayBranch", Make<TFourWayBranch>,
         kPipe + QStringList{"MediaType", "BranchDirection", "BranchPipeSize"}},
        {"TValve", Make<TValve>,
         kPipe + QStringList{"ValveVar", "MediaType", "HandleTopColor", "HandleStyle", "ValveDirection"}},
        {"TPump", Make<TPump>,
         kPipe + QStringList{"DiscargeDirection", "BodyMediaType", "HasLegs", "MediaType"}},
        {"TValues", Make<TValues>,
         QStringList{"Tag=0", "Left", "Top", "Width", "Height", "Cursor=0", "Hint", "Autosize",
                     "TextDirection", "Frame", "VarGroup", "Lines", "Lables", "Variables"} +
             kFont +
             QStringList{"Color=2147483653[color]", "OnClick[event]", "OnDblClick[event]", "PopupMenu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = c.make();
        EXPECT_EQ(object->ClassName(), c.name);
        EXPECT_EQ(Describe(*object), c.expected);
    }
}

TEST(PropertyTable, EnumerationIdentifiersAreTheStoredSpellings)
{
    TTank tank;
    EXPECT_EQ(FindProperty(tank.Properties(), "Shape")->identifiers,
              (QStringList{"tsCylinder", "tsRectangle", "tsVerticalCylinder", "tsHorizontalCylinder",
                           "tsCylinderEnd", "tsSphere", "tsBoiler", "tsDeaerator", "tsHorrExtDesuperheater",
                           "tsExtDesuperheater"}));
    TPump pump;
    const PropertyInfo* discharge = FindProperty(pump.Properties(), "DiscargeDirection");
    ASSERT_NE(discharge, nullptr);
    EXPECT_EQ(discharge->typeName, "TDischargeDirection");
    EXPECT_EQ(discharge->identifiers, (QStringList{"ddLeft", "ddRight"}));
    TThreeWayBranch three;
    EXPECT_EQ(FindProperty(three.Properties(), "BranchDirection")->identifiers,
              (QStringList{"bdUp", "bdRight", "bdLeft", "bdDown"}));
    TValues values;
    EXPECT_EQ(FindProperty(values.Properties(), "Frame")->identifiers,
              (QStringList{"tfNone", "tfSingle", "tfSunken", "tfRaised", "tfBevelRaised", "tfBevelSunken"}));
    EXPECT_EQ(FindProperty(values.Properties(), "Font.Style")->identifiers,
              (QStringList{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
    // Lookup ignores letter case: "lables" finds the property spelled "Lables", and GetProperty
    // reads "lines" the same way further down.
    EXPECT_EQ(FindProperty(values.Properties(), "lables")->name, "Lables");
}

TEST(PropertyTable, NewElementsWriteWhatDiffersFromTheDefaults)
{
    // Left and Top are always written because they declare no default. Width and Height appear
    // only where a new element's size differs from the declared 65: TPipe writes Height but not
    // Width. TValues, which declares no size default, writes both.
    const std::vector<TableCase> cases{
        {"TTank",
         Make<TTank>,
         {"Left", "Top", "MediaType", "Direction", "HasLegs", "SprayDirection", "Shape"}},
        {"TTurbine", Make<TTurbine>, {"Left", "Top", "MediaType", "Direction"}},
        {"TPipe",
         Make<TPipe>,
         {"Left", "Top", "Height", "PipeSize", "HasFlanges", "MediaType", "Direction", "ArrowStart",
          "ArrowEnd"}},
        {"TBend",
         Make<TBend>,
         {"Left", "Top", "Width", "Height", "PipeSize", "HasFlanges", "MediaType", "BendDirection"}},
        {"TValve",
         Make<TValve>,
         {"Left", "Top", "Width", "Height", "PipeSize", "HasFlanges", "MediaType", "HandleTopColor",
          "HandleStyle", "ValveDirection"}},
        {"TPump",
         Make<TPump>,
         {"Left", "Top", "Width", "Height", "PipeSize", "HasFlanges", "DiscargeDirection", "BodyMediaType",
          "HasLegs", "MediaType"}},
        {"TValues",
         Make<TValues>,
         {"Left", "Top", "Width", "Height", "Autosize", "TextDirection", "Frame", "Lines", "Color"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(*c.make()), c.expected);
    }
}

TEST(PropertyTable, WriteRulesFollowValuesAndOwnFlags)
{
    TBend bend;
    // Width 65 equals the declared default and is skipped, while Height 30 differs and is written.
    bend.SetBounds(0, 0, 65, 30);
    EXPECT_FALSE(Written(bend).contains("Width"));
    EXPECT_TRUE(Written(bend).contains("Height"));

    TTank tank;
    tank.SetLines({"Feed", "Tank"});
    tank.SetHint("h");
    tank.SetPopupMenu("Frm_HeatBalance.PopupMenu_Object");
    // Changing one font field makes every Font entry and ParentFont written together.
    tank.SetProperty("Font.Color", std::int64_t{zet::clRed});
    const QStringList written = Written(tank);
    for (const char* name : {"Hint", "PopupMenu", "Font.Charset", "Font.Color", "Font.Height", "Font.Name",
                             "Font.Style", "ParentFont", "Lines"})
        EXPECT_TRUE(written.contains(name)) << name;
    // ShowHint is written only after it is set to false.
    EXPECT_FALSE(written.contains("ShowHint"));
    tank.SetShowHint(false);
    EXPECT_TRUE(Written(tank).contains("ShowHint"));

    TValues values;
    // With ParentColor on, Color is not written; setting clWindow, the declared default, keeps it
    // out as well.
    values.SetParentColor(true);
    EXPECT_FALSE(Written(values).contains("Color"));
    values.SetColor(zet::clWindow);
    EXPECT_FALSE(Written(values).contains("Color")) << "equal to the declared default";
    values.SetLables({"a", "b"});
    EXPECT_TRUE(Written(values).contains("Lables"));
}

TEST(PropertyTable, SettersRejectValuesOfTheWrongKindOrRange)
{
    TTank tank;
    // Shape has ten identifiers, so 10 is out of range. An enumeration also refuses its spelling
    // as a string and needs the index.
    EXPECT_THROW(tank.SetProperty("Shape", std::int64_t{10}), PropertyError);
    EXPECT_THROW(tank.SetProperty("Shape", QString("tsSphere")), PropertyError);
    // Bool properties refuse integers, and 1<<40 is out of range for Left.
    EXPECT_THROW(tank.SetProperty("HasLegs", std::int64_t{1}), PropertyError);
    EXPECT_THROW(tank.SetProperty("Left", std::int64_t{1} << 40), PropertyError);
    // 16 is refused for Font.Style, which has four identifiers.
    EXPECT_THROW(tank.SetProperty("Font.Style", std::int64_t{16}), PropertyError);
    try {
        tank.SetProperty("NoSuchThing", true);
        FAIL();
    } catch (const PropertyError& e) {
        EXPECT_EQ(e.message(), "Property does not exist");
    }
    // An empty PropertyValue is refused for an event.
    EXPECT_THROW(tank.SetProperty("OnClick", PropertyValue{}), PropertyError);

    tank.SetProperty("Shape", std::int64_t{static_cast<int>(TTankShape::tsBoiler)});
    EXPECT_EQ(tank.Shape(), TTankShape::tsBoiler);
    // Negative sizes are stored as given, not clamped.
    tank.SetProperty("Width", std::int64_t{-40});
    EXPECT_EQ(tank.Width(), -40) << "stored sizes are kept as they are";
    tank.SetProperty("Lines", QStringList{"x"});
    EXPECT_EQ(std::get<QStringList>(tank.GetProperty("lines")), QStringList{"x"});
    TValve valve;
    // Colour properties accept raw integers, so 0x80000005 reads back as clWindow.
    valve.SetProperty("HandleTopColor", std::int64_t{0x80000005});
    EXPECT_EQ(valve.HandleTopColor(), zet::clWindow);
}

TEST(PropertyTable, ScrollBoxWritesItsOwnFontAndColour)
{
    DiagramScrollBox box;
    box.SetBounds(0, 0, 1014, 650);
    box.SetTabOrder(0);
    // A fresh scroll box writes only its bounds and TabOrder. An own font and colour add Color,
    // the five Font entries, ParentColor and ParentFont.
    EXPECT_EQ(Written(box), (QStringList{"Left", "Top", "Width", "Height", "TabOrder"}));
    DiagramFont font;
    font.name = "Arial";
    box.SetFont(font);
    box.SetColor(0x00FFEEDD);
    EXPECT_EQ(Written(box), (QStringList{"Left", "Top", "Width", "Height", "Color", "Font.Charset",
                                         "Font.Color", "Font.Height", "Font.Name", "Font.Style",
                                         "ParentColor", "ParentFont", "TabOrder"}));
}

TEST(PropertyTable, FrameWritesTheEditorFramesProperties)
{
    TFrame2 frame;
    // HelpContext is written even for a new frame and reads back as 105; Align and PopupMenu join
    // once they are set.
    EXPECT_EQ(Written(frame), (QStringList{"Left", "Top", "Width", "Height", "HelpContext", "TabOrder"}));
    frame.SetBounds(0, 0, 1024, 641);
    frame.SetAlign(TAlign::alTop);
    frame.SetPopupMenu("Frm_HeatBalance.PopupMenu_Orvel");
    frame.SetTabOrder(1);
    EXPECT_EQ(Written(frame), (QStringList{"Left", "Top", "Width", "Height", "HelpContext", "Align",
                                           "PopupMenu", "TabOrder"}));
    EXPECT_EQ(std::get<std::int64_t>(frame.GetProperty("HelpContext")), 105);
}
