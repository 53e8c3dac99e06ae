/*
 * Paints tanks and turbines onto a RecordingCanvas and checks outlines, spray lines, text and the
 * number of shading operations for each shape and direction. It then checks that odd sizes, down
 * to the int limits, never throw for any registered class. Drawing separates outline, spray and
 * text from shading, so each shape's drawing is compared exactly while its shading is checked only
 * by count.
 */
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/RecordingCanvas.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TTurbine.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace zet::diagram;

namespace {

// Outlines use a 2-wide black solid pen, and spray lines a dotted $800000 pen.
const QString kOutlinePen = " $000000 2 solid";
const QString kSprayPen = " $800000 1 dot";
// An outline with cut corners, left open at 60,1; the shapes that close it append " 5,1".
const QString kOpenOutline = "polyline 5,1 1,5 1,60 5,64 60,64 64,60 64,5 60,1";

QStringList Paint(DiagramControl& element)
{
    RecordingCanvas canvas;
    element.PaintOn(canvas);
    return canvas.Ops();
}

// Outline, spray and text operations: everything but the shading.
QStringList Drawing(const QStringList& ops)
{
    QStringList result;
    for (const QString& op : ops) {
        // Shading ellipses use a 1-wide clear pen, so " 2 solid" picks out only outline ellipses;
        // every polyline and text counts as drawing.
        if (op.startsWith("polyline") || op.startsWith("text") || op.endsWith(kSprayPen) ||
            (op.startsWith("line") && op.endsWith(kOutlinePen)) ||
            (op.startsWith("ellipse") && op.contains(" 2 solid")))
            result << op;
    }
    return result;
}

} // namespace

TEST(TankDrawing, EachShapeHasItsShadingAndOutline)
{
    struct Case {
        TTankShape shape;
        TTankSprayDirection spray;
        int gradientOps; // lines, fills and ellipses of the shading
        QStringList drawing;
    };
    // tsHorrExtDesuperheater sprays in from the bottom edge at y=65 for sdLeft and from the top at
    // y=0 for sdRight. tsExtDesuperheater enters on row 12 from x=0 or from x=65.
    const std::vector<Case> cases{
        {TTankShape::tsCylinder, TTankSprayDirection::sdRight, 0, {kOpenOutline + kOutlinePen}},
        {TTankShape::tsRectangle, TTankSprayDirection::sdRight, 0, {kOpenOutline + kOutlinePen}},
        {TTankShape::tsVerticalCylinder,
         TTankSprayDirection::sdRight,
         2 * 31,
         {kOpenOutline + " 5,1" + kOutlinePen}},
        {TTankShape::tsHorizontalCylinder,
         TTankSprayDirection::sdRight,
         2 * 31,
         {kOpenOutline + " 5,1" + kOutlinePen}},
        {TTankShape::tsCylinderEnd,
         TTankSprayDirection::sdRight,
         8 + 24,
         {"ellipse 1,1,64,63 pen $000000 2 solid brush clear"}},
        {TTankShape::tsSphere,
         TTankSprayDirection::sdRight,
         22,
         {"ellipse 1,1,64,63 pen $000000 2 solid brush clear"}},
        {TTankShape::tsBoiler,
         TTankSprayDirection::sdRight,
         2 * 31 + 4 + 12,
         {"polyline 5,17 1,21 1,60 5,64 60,64 64,60 64,21 60,17 60,17" + kOutlinePen,
          "line 28,17 5,17" + kOutlinePen}},
        {TTankShape::tsDeaerator,
         TTankSprayDirection::sdRight,
         2 * 31 + 2 * 15,
         {"polyline 5,25 1,29 1,60 5,64 60,64 64,60 64,29 60,25 5,25" + kOutlinePen,
          "polyline 17,24 17,5 21,1 43,1 47,5 47,24" + kOutlinePen}},
        {TTankShape::tsHorrExtDesuperheater,
         TTankSprayDirection::sdLeft,
         2 * 31,
         {kOpenOutline + " 5,1" + kOutlinePen, "line 13,65 13,32" + kSprayPen, "line 13,32 26,32" + kSprayPen,
          "line 26,31 35,11" + kSprayPen, "line 26,33 35,53" + kSprayPen}},
        {TTankShape::tsHorrExtDesuperheater,
         TTankSprayDirection::sdRight,
         2 * 31,
         {kOpenOutline + " 5,1" + kOutlinePen, "line 13,0 13,32" + kSprayPen, "line 13,32 26,32" + kSprayPen,
          "line 26,31 35,11" + kSprayPen, "line 26,33 35,53" + kSprayPen}},
        {TTankShape::tsExtDesuperheater,
         TTankSprayDirection::sdLeft,
         2 * 31,
         {kOpenOutline + " 5,1" + kOutlinePen, "line 0,12 31,12" + kSprayPen, "line 32,12 32,26" + kSprayPen,
          "line 31,26 11,39" + kSprayPen, "line 33,26 53,39" + kSprayPen}},
        {TTankShape::tsExtDesuperheater,
         TTankSprayDirection::sdRight,
         2 * 31,
         {kOpenOutline + " 5,1" + kOutlinePen, "line 65,12 31,12" + kSprayPen, "line 32,12 32,26" + kSprayPen,
          "line 31,26 11,39" + kSprayPen, "line 33,26 53,39" + kSprayPen}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(EnumToIdent(c.shape) + " " + EnumToIdent(c.spray)));
        TTank tank;
        tank.SetShape(c.shape);
        tank.SetSprayDirection(c.spray);
        const QStringList ops = Paint(tank);
        EXPECT_EQ(Drawing(ops), c.drawing);
        // Everything Drawing leaves out counts as shading.
        EXPECT_EQ(ops.size() - Drawing(ops).size(), c.gradientOps);
    }
}

TEST(TankDrawing, ShadingStartsInsideTheOutline)
{
    TTank tank;
    const QStringList ops = Paint(tank);
    // The default tank's shading starts at x=2, inside the outline at x=1. Both halves meet at
    // column 32: op 30 ends the first half in white there, and op 31 starts the second.
    EXPECT_EQ(ops.front(), "line 2,2 2,63 $606060 1 solid");
    EXPECT_EQ(ops[30], "line 32,2 32,63 $FFFFFF 1 solid");
    EXPECT_EQ(ops[31], "line 32,2 32,63 $FFFFFF 1 solid");
}

TEST(TankDrawing, LegsShortenTheBody)
{
    TTank tank;
    tank.SetHasLegs(true);
    const QStringList ops = Paint(tank);
    // Legs are four black fills painted first, and the body above them loses 10 rows: shading ends
    // at y=53 and the outline bottom at 54, instead of 63 and 64.
    EXPECT_EQ(ops.mid(0, 4), (QStringList{"fill 10,32,20,65 $000000", "fill 45,32,55,65 $000000",
                                          "fill 5,62,25,65 $000000", "fill 40,62,60,65 $000000"}));
    EXPECT_EQ(ops[4], "line 2,2 2,53 $606060 1 solid");
    EXPECT_TRUE(ops.contains("polyline 5,1 1,5 1,50 5,54 60,54 64,50 64,5 60,1 5,1" + kOutlinePen));
}

TEST(TankDrawing, TextIsCentredOnTheBody)
{
    TTank tank;
    tank.SetShape(TTankShape::tsCylinder);
    tank.SetLines({"A", "BB"});
    // Each line is centred on its own: 'BB' starts 3 pixels left of 'A' and 13 rows lower.
    EXPECT_EQ(Paint(tank).filter("text"), (QStringList{"text 29,19 'A' font $80000008 esc 0 bg clear",
                                                       "text 26,32 'BB' font $80000008 esc 0 bg clear"}));
    tank.SetShape(TTankShape::tsDeaerator); // B = 24
    tank.SetHasLegs(true);
    // On the deaerator with legs, the first line moves down to y=26.
    EXPECT_EQ(Paint(tank).filter("text").first(), "text 29,26 'A' font $80000008 esc 0 bg clear");
    tank.SetLines({});
    EXPECT_TRUE(Paint(tank).filter("text").isEmpty());
}

TEST(TurbineDrawing, EachDirectionHasItsOutline)
{
    struct Case {
        TTurbineDirection direction;
        QString outline;
        QString firstBand;
    };
    const std::vector<Case> cases{
        {TTurbineDirection::tdLeft, "polyline 1,5 5,2 62,17 64,19 64,46 62,48 5,64 1,60 1,5",
         "line 2,2 3,2 $606060 1 solid"},
        {TTurbineDirection::tdRight, "polyline 1,19 3,17 60,1 64,5 64,60 60,64 3,48 1,46 1,19",
         "line 62,1 63,1 $606060 1 solid"},
        {TTurbineDirection::tdUp, "polyline 1,5 5,1 60,1 64,5 49,62 46,64 19,64 17,62 1,5",
         "line 1,2 1,1 $606060 1 solid"},
        {TTurbineDirection::tdDown, "polyline 17,3 19,1 46,1 48,3 64,60 60,64 5,64 1,60 17,3",
         "line 0,64 0,63 $606060 1 solid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(EnumToIdent(c.direction)));
        TTurbine turbine;
        turbine.SetDirection(c.direction);
        const QStringList ops = Paint(turbine);
        // 66 band lines, then the outline last, for every direction.
        ASSERT_EQ(ops.size(), 2 * 33 + 1);
        EXPECT_EQ(ops.first(), c.firstBand);
        EXPECT_EQ(ops.last(), c.outline + kOutlinePen);
    }
    TTurbine turbine;
    const QStringList ops = Paint(turbine);
    EXPECT_TRUE(ops[1].startsWith("line 58,2 63,2 "));
}

TEST(TurbineDrawing, DegenerateSizesNeverFail)
{
    struct Case {
        int w;
        int h;
        TTurbineDirection direction;
        int ops;         // 0: nothing, 1: outline only, more: shaded
        QString outline; // when drawn
    };
    // Shapes 3 pixels thin, empty or negative paint nothing, and 5 by 100 either way paints only
    // the outline. At 4x4 six band lines are added.
    const std::vector<Case> cases{
        {3, 65, TTurbineDirection::tdRight, 0, {}},
        {65, 3, TTurbineDirection::tdUp, 0, {}},
        {0, 0, TTurbineDirection::tdLeft, 0, {}},
        {-10, -10, TTurbineDirection::tdDown, 0, {}},
        {5, 100, TTurbineDirection::tdRight, 1, "polyline 1,3 3,1 0,1 4,5 4,95 0,99 3,99 1,97 1,3"},
        {100, 5, TTurbineDirection::tdUp, 1, "polyline 1,5 5,1 95,1 99,5 100,2 97,4 3,4 1,2 1,5"},
        {4, 4, TTurbineDirection::tdDown, 1 + 2 * 3, {}},
        // W / (H div 4) = 2.5 rounds to the even 2, so P = 5.
        {10, 16, TTurbineDirection::tdRight, 1 + 2 * 9, "polyline 1,8 3,6 5,1 9,5 9,11 5,15 3,10 1,8 1,8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(QString("%1x%2").arg(c.w).arg(c.h)));
        TTurbine turbine;
        turbine.SetDirection(c.direction);
        turbine.SetBounds(0, 0, c.w, c.h);
        turbine.SetLines({"HP"});
        QStringList ops;
        EXPECT_NO_THROW(ops = Paint(turbine));
        // Text operations are filtered out, so SetLines adds nothing to the counts.
        ops = ops.filter(QRegularExpression("^(line|polyline|fill)"));
        EXPECT_EQ(ops.size(), c.ops);
        if (!c.outline.isEmpty()) {
            EXPECT_EQ(ops.last(), c.outline + kOutlinePen);
        }
    }
}

TEST(TurbineDrawing, TextOnlyWithLines)
{
    TTurbine turbine;
    EXPECT_TRUE(Paint(turbine).filter("text").isEmpty());
    turbine.SetLines({"HP"});
    EXPECT_EQ(Paint(turbine).filter("text"), QStringList{"text 26,26 'HP' font $80000008 esc 0 bg clear"});
}

TEST(ElementDrawing, OddStoredSizesNeverFail)
{
    // Fills the registry whose ClassNames drive the loop below.
    RegisterDiagramClasses();
    // Includes both int limits, so painting is checked with the most extreme stored sizes.
    const std::vector<std::pair<int, int>> sizes{{0, 0},
                                                 {-50, -50},
                                                 {1, 1},
                                                 {3, 200},
                                                 {200, 3},
                                                 {std::numeric_limits<int>::min(), 7},
                                                 {7, std::numeric_limits<int>::max()}};
    for (const QString& name : DiagramClassRegistry::Instance().ClassNames()) {
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(qPrintable(QString("%1 %2x%3").arg(name).arg(w).arg(h)));
            auto object = DiagramClassRegistry::Instance().Create(name);
            auto& control = static_cast<DiagramControl&>(*object);
            control.SetBounds(0, 0, w, h);
            RecordingCanvas canvas;
            EXPECT_NO_THROW(control.PaintOn(canvas));
            if (name == "TTank") {
                // llabs works on long long, so the absolute value of INT_MIN is taken without
                // overflow. A tank counts as paintable only with both sides at most 65536.
                EXPECT_EQ(control.HasPaintableSize(),
                          std::llabs(w) <= (1 << 16) && std::llabs(h) <= (1 << 16));
            }
            // A control without a paintable size must record no operations at all.
            if (!control.HasPaintableSize()) {
                EXPECT_TRUE(canvas.Ops().isEmpty());
            }
        }
    }
}
