/*
 * Tests the element model with no designer involved. It covers the starting values of each diagram
 * class, how media types choose colours, when setters invalidate and what the observer hears, font
 * inheritance from the parent, the stacking order of children, the class registry, and the widget
 * that shows an element. Values are read through each class's property table as well as through
 * typed getters, so both paths are checked. The registry test clears the shared registry and
 * refills it with the ten classes that RegisterDiagramClasses adds.
 */
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/RecordingCanvas.h"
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

#include <QCoreApplication>
#include <QImage>

#include <functional>

using namespace zet::diagram;
using zet::TColor;

TEST(ElementModel, NewElementsStartWithTheirClassValues)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DiagramControl>()> make;
        int width;
        int height;
        // Each entry is the exact text id produces for one property.
        QStringList values; // property=value through the table
    };
    // Renders a property as name=value: booleans as True or False, enumerations by identifier,
    // other integers in hexadecimal without a prefix, strings in quotes and lists in brackets.
    // Every name used in a case must exist in the class's table, because p is used directly.
    auto id = [](const DiagramObject& o, const char* name) {
        const PropertyInfo* p = FindProperty(o.Properties(), name);
        const PropertyValue v = p->get(o);
        if (const bool* b = std::get_if<bool>(&v))
            return QString(name) + "=" + (*b ? "True" : "False");
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            if (p->kind == PropertyKind::Enumeration)
                return QString(name) + "=" + p->identifiers[static_cast<int>(*i)];
            // Colours come out this way, for example Color=8000000f and HandleTopColor=606060.
            return QString(name) + "=" + QString::number(*i, 16);
        }
        if (const auto* s = std::get_if<QString>(&v))
            return QString(name) + "='" + *s + "'";
        return QString(name) + "=[" + std::get<QStringList>(v).join(",") + "]";
    };
    const std::vector<Case> cases{
        {"TTank",
         [] { return std::make_unique<TTank>(); },
         65,
         65,
         {"Direction=diVertical", "Shape=tsVerticalCylinder", "HasLegs=False", "SprayDirection=sdRight",
          "MediaType=mtGeneric", "Lines=[]"}},
        {"TTurbine",
         [] { return std::make_unique<TTurbine>(); },
         65,
         65,
         {"Direction=tdRight", "MediaType=mtGeneric"}},
        {"TPipe",
         [] { return std::make_unique<TPipe>(); },
         65,
         12,
         {"Direction=diHorizontal", "HasFlanges=False", "ArrowStart=atNone", "ArrowEnd=atNone",
          "MediaType=mtSteam", "PipeSize=psMedium"}},
        {"TBend",
         [] { return std::make_unique<TBend>(); },
         45,
         45,
         {"BendDirection=bdDownLeft", "HasFlanges=True"}},
        {"TThreeWayBranch",
         [] { return std::make_unique<TThreeWayBranch>(); },
         50,
         45,
         {"BranchDirection=bdDown", "HasFlanges=True", "BranchPipeSize=psSmall"}},
        {"TFourWayBranch",
         [] { return std::make_unique<TFourWayBranch>(); },
         50,
         50,
         {"BranchDirection=bdUpDown", "HasFlanges=True", "BranchPipeSize=psSmall"}},
        {"TValve",
         [] { return std::make_unique<TValve>(); },
         45,
         45,
         {"ValveDirection=vdUp", "HasFlanges=False", "HandleTopColor=606060", "HandleStyle=hsActuator",
          "ValveVar=''"}},
        {"TPump",
         [] { return std::make_unique<TPump>(); },
         60,
         45,
         {"HasLegs=True", "HasFlanges=True", "DiscargeDirection=ddLeft", "MediaType=mtCondensate",
          "BodyMediaType=mtGeneric"}},
        {"TValues",
         [] { return std::make_unique<TValues>(); },
         65,
         65,
         {"TextDirection=tdHorizontal", "Frame=tfNone", "VarGroup=''", "Lines=[Line1]", "Lables=[]",
          "Variables=[]", "Autosize=True", "Color=8000000f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto element = c.make();
        EXPECT_EQ(element->Width(), c.width);
        EXPECT_EQ(element->Height(), c.height);
        for (const QString& expected : c.values)
            EXPECT_EQ(id(*element, expected.section('=', 0, 0).toLatin1().constData()), expected);
    }

    TTurbine turbine;
    // The turbine's TCylinder base keeps a Direction of its own, horizontal, apart from the
    // turbine's tdRight.
    EXPECT_EQ(turbine.TCylinder::Direction(), TDirection::diHorizontal);
    TPump pump;
    // A new pump has its pipe colour dark blue-free at 0x800000 and its body grey and white,
    // before any media type is set.
    EXPECT_EQ(pump.DarkColor(), TColor{0x800000});
    EXPECT_EQ(pump.BodyDarkColor(), TColor{0x606060});
    EXPECT_EQ(pump.BodyLightColor(), TColor{0xFFFFFF});
    TValues values;
    EXPECT_FALSE(values.ParentColor());
}

TEST(ElementModel, MediaColoursFollowTheMediaType)
{
    TColor dark = 1, light = 2;
    // Media type 7 matches no case, so both colours stay as they were passed in.
    TCylinder::GetMediaColors(static_cast<TMediaType>(7), dark, light);
    EXPECT_EQ(dark, TColor{1});
    EXPECT_EQ(light, TColor{2});

    TTank tank;
    tank.SetMediaType(TMediaType::mtSteam);
    EXPECT_EQ(tank.DarkColor(), TColor{0x000080});
    EXPECT_EQ(tank.TCylinder::MediaType(), TMediaType::mtGeneric) << "the tank keeps its own media type";
    TPump pump;
    pump.SetBodyMediaType(TMediaType::mtSteam);
    EXPECT_EQ(pump.BodyDarkColor(), TColor{0x000080});
    EXPECT_EQ(pump.DarkColor(), TColor{0x800000}) << "pipes keep their own colours";
}

TEST(ElementModel, SettersInvalidateOnlyOnAChange)
{
    struct Case {
        const char* what;
        std::function<void(TTank&, TValues&, TPump&)> change;
        bool invalidates;
    };
    const std::vector<Case> cases{
        {"same media type", [](TTank& t, TValues&, TPump&) { t.SetMediaType(TMediaType::mtGeneric); }, false},
        {"new media type", [](TTank& t, TValues&, TPump&) { t.SetMediaType(TMediaType::mtCondensate); },
         true},
        {"same body media", [](TTank&, TValues&, TPump& p) { p.SetBodyMediaType(TMediaType::mtGeneric); },
         false},
        {"same shape", [](TTank& t, TValues&, TPump&) { t.SetShape(TTankShape::tsVerticalCylinder); }, false},
        {"new shape", [](TTank& t, TValues&, TPump&) { t.SetShape(TTankShape::tsSphere); }, true},
        {"tank direction", [](TTank& t, TValues&, TPump&) { t.SetDirection(TDirection::diHorizontal); },
         true},
        {"same lines", [](TTank&, TValues& v, TPump&) { v.SetLines({"Line1"}); }, false},
        {"trailing empty line",
         [](TTank&, TValues& v, TPump&) {
             // A trailing empty line makes the list differ from [Line1], so it counts as a change.
             v.SetLines({"Line1", ""});
         },
         true},
        {"empty list to one empty line", [](TTank& t, TValues&, TPump&) { t.SetLines({""}); }, true},
        {"var group", [](TTank&, TValues& v, TPump&) { v.SetVarGroup("Boiler"); }, true},
        {"same var group", [](TTank&, TValues& v, TPump&) { v.SetVarGroup(""); }, false},
        {"lables", [](TTank&, TValues& v, TPump&) { v.SetLables({"P"}); }, true},
        {"through the table", [](TTank& t, TValues&, TPump&) { t.SetProperty("HasLegs", true); }, true},
        {"same through the table", [](TTank& t, TValues&, TPump&) { t.SetProperty("HasLegs", false); },
         false},
        {"moving is not a repaint of its own", [](TTank& t, TValues&, TPump&) { t.SetLeft(40); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTank tank;
        TValues values;
        TPump pump;
        // Summing all three counters lets one check serve whichever object a case touches; each
        // case starts from fresh objects.
        const auto before = tank.InvalidateCount() + values.InvalidateCount() + pump.InvalidateCount();
        c.change(tank, values, pump);
        const auto after = tank.InvalidateCount() + values.InvalidateCount() + pump.InvalidateCount();
        EXPECT_EQ(after != before, c.invalidates);
    }
}

TEST(ElementModel, ObserverHearsInvalidationAndBounds)
{
    TValve valve;
    std::vector<DiagramObject::Change> changes;
    valve.SetObserver([&](DiagramObject&, DiagramObject::Change c) { changes.push_back(c); });
    // Moving from the starting hsActuator to hsManual is a change, so the observer hears
    // Invalidated.
    valve.SetHandleStyle(THandleStyle::hsManual);
    valve.SetBounds(1, 2, 3, 4);
    // Setting the same bounds again adds nothing, and bounds changes bring no Invalidated, so
    // exactly two changes arrive.
    valve.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(changes, (std::vector<DiagramObject::Change>{DiagramObject::Change::Invalidated,
                                                           DiagramObject::Change::BoundsChanged}));
}

TEST(ElementModel, FontAndColourComeFromTheParentUntilSetOwn)
{
    DiagramScrollBox box;
    DiagramFont arial;
    arial.name = "Arial";
    box.SetFont(arial);
    // The added tank follows the box's font, with ParentFont still true.
    auto& tank = static_cast<TTank&>(box.AddChild(std::make_unique<TTank>()));
    EXPECT_TRUE(tank.ParentFont());
    EXPECT_EQ(tank.Font().name, "Arial");
    // Setting one font field through the table stops the tank following its parent, but it keeps
    // the name it took from the box.
    tank.SetProperty("Font.Height", std::int64_t{-20});
    EXPECT_FALSE(tank.ParentFont());
    EXPECT_EQ(tank.Font().name, "Arial");
    EXPECT_EQ(tank.Font().height, -20);
}

TEST(ElementModel, ChildrenKeepTheirStackingOrder)
{
    DiagramScrollBox box;
    auto& a = box.AddChild(std::make_unique<TPipe>());
    auto& b = box.AddChild(std::make_unique<TBend>());
    auto& c = box.AddChild(std::make_unique<TValve>());
    // An index past the end moves a to the last place, giving the order b, c, a.
    box.MoveChild(a, 99);
    EXPECT_EQ(box.IndexOfChild(b), 0);
    EXPECT_EQ(box.IndexOfChild(a), 2);
    // TakeChild hands back ownership of the child and clears its parent link.
    auto taken = box.TakeChild(c);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(box.Children().size(), 2U);
}

TEST(ClassRegistry, RegistersTheDiagramClassesByName)
{
    auto& registry = DiagramClassRegistry::Instance();
    // Clear empties the shared registry, and registering again restores the ten classes for the
    // tests that follow.
    registry.Clear();
    RegisterDiagramClasses();
    EXPECT_EQ(registry.ClassNames(),
              (QStringList{"TPipe", "TBend", "TThreeWayBranch", "TFourWayBranch", "TTank", "TTurbine",
                           "TValve", "TPump", "TValues", "TScrollBox"}));
    // A second registration adds no duplicates.
    RegisterDiagramClasses();
    EXPECT_EQ(registry.ClassNames().size(), 10);
    // Lookup by class name ignores case.
    const auto tank = registry.Create("ttank");
    ASSERT_TRUE(tank);
    EXPECT_EQ(tank->ClassName(), "TTank");
    EXPECT_EQ(registry.Create("TScrollBox")->ClassName(), "TScrollBox");
    // TFrame2 cannot be created by name, though TScrollBox can.
    EXPECT_EQ(registry.Create("TFrame2"), nullptr);
    EXPECT_EQ(registry.Create("TButton"), nullptr);
}

TEST(ElementWidget, FollowsTheModelAndNeverGoesNegative)
{
    QWidget area;
    TTank tank;
    tank.SetBounds(10, 20, -30, 0);
    ElementWidget widget(&tank, &area);
    // A width of -30 is clamped to zero in the widget, while the model keeps -30.
    EXPECT_EQ(widget.geometry(), QRect(10, 20, 0, 0));
    EXPECT_EQ(tank.Width(), -30);
    tank.SetBounds(5, 6, 70, 80);
    EXPECT_EQ(widget.geometry(), QRect(5, 6, 70, 80));
    // The widget paints its whole area itself, so Qt draws no background under it.
    EXPECT_TRUE(widget.testAttribute(Qt::WA_NoSystemBackground));

    // A paint that sizes the element (a pipe's thickness) reaches the widget.
    TPipe pipe;
    pipe.SetPipeSize(TPipeSize::psHuge);
    ElementWidget pipeWidget(&pipe, &area);
    area.resize(200, 200);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // Painting the psHuge pipe sets its model height to 24, but the widget only takes that height
    // after processEvents runs.
    pipeWidget.render(&image);
    EXPECT_EQ(pipe.Height(), 24);
    QCoreApplication::processEvents();
    EXPECT_EQ(pipeWidget.height(), 24);
}
