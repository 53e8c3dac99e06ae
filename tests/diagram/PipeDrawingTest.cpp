/*
 * Paints each pipe-family element (pipe, bend, three- and four-way branches, valve, pump) onto a
 * RecordingCanvas and checks the recorded operations. Each operation is a text line giving the
 * operation, its coordinates and then its pen or brush. Checks against whole lists or fixed
 * indices also pin the drawing order, while ExpectContains only requires that the given operations
 * appear. Painting itself resets a pipe's thickness from its size, so the tests set properties and
 * then paint before reading sizes back.
 */
#include "zet/diagram/RecordingCanvas.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFourWayBranch.h"
#include "zet/diagram/TPipe.h"
#include "zet/diagram/TPump.h"
#include "zet/diagram/TThreeWayBranch.h"
#include "zet/diagram/TValve.h"

#include <gtest/gtest.h>

using namespace zet::diagram;

namespace {

// A new canvas per call keeps each result to a single paint, so repeated paints of one element can
// be compared directly.
QStringList Paint(DiagramControl& element)
{
    RecordingCanvas canvas;
    element.PaintOn(canvas);
    return canvas.Ops();
}

// Appended after a line's coordinates: colour in $BBGGRR order, pen width 1, solid style.
const QString kDark = " $000080 1 solid"; // steam, the pipe family's default
const QString kBlack = " $000000 1 solid";

// Checks membership only and reports each absent operation by its text; order and extra operations
// go unchecked.
void ExpectContains(const QStringList& ops, const QStringList& wanted)
{
    for (const QString& op : wanted)
        EXPECT_TRUE(ops.contains(op)) << op.toStdString();
}

} // namespace

TEST(PipeDrawing, ThicknessFollowsThePipeSizeAtEveryPaint)
{
    TPipe pipe;
    // The paint below replaces this height with 12, the thickness for the pipe's size.
    pipe.SetHeight(40);
    QStringList ops = Paint(pipe);
    EXPECT_EQ(pipe.Height(), 12);
    ASSERT_EQ(ops.size(), 10);
    // Op 0 is dark at the top edge y=2, op 4 is white at the centre y=6, and op 5 is dark again at
    // the bottom edge y=10, so the second half starts from the opposite edge.
    EXPECT_EQ(ops.first(), "line 0,2 65,2" + kDark);
    EXPECT_EQ(ops[4], "line 0,6 65,6 $FFFFFF 1 solid");
    EXPECT_EQ(ops[5], "line 0,10 65,10" + kDark);

    pipe.SetPipeSize(TPipeSize::psHuge);
    // Painted only to apply the new size; the recorded result is not needed.
    Paint(pipe);
    EXPECT_EQ(pipe.Height(), 24);
    // Vertically the thickness goes into Width, and for the huge size the first band moves in to
    // x=4.
    pipe.SetDirection(TDirection::diVertical);
    ops = Paint(pipe);
    EXPECT_EQ(pipe.Width(), 24);
    EXPECT_EQ(pipe.Height(), 24);
    EXPECT_EQ(ops.first(), "line 4,0 4,23" + kDark);
}

TEST(PipeDrawing, FlangesSitFlushWithBothEnds)
{
    TPipe pipe;
    pipe.SetHasFlanges(true);
    // On a pipe 65 wide with bands on y=2..10, the flanges are pairs of lines at x=0 and 2 and at
    // x=63 and 65.
    ExpectContains(Paint(pipe), {"line 0,2 0,10" + kDark, "line 2,2 2,10" + kDark, "line 63,2 63,10" + kDark,
                                 "line 65,2 65,10" + kDark});
    pipe.SetDirection(TDirection::diVertical);
    // The horizontal paint left Height at the thickness, so the vertical length must be set again
    // before the flanges can reach y=63.
    pipe.SetHeight(65);
    ExpectContains(Paint(pipe),
                   {"line 2,0 10,0" + kDark, "line 2,2 10,2" + kDark, "line 2,63 10,63" + kDark});
}

TEST(PipeDrawing, FlowArrowsPointInOrOut)
{
    // Example "end in": the tail runs x=170..185 on the centre row y=6, and the triangle's tip at
    // x=164 points into the pipe, with its base at x=170 spanning y=3..9. The flood seed at x=167
    // lies halfway between tip and base. Out arrows point the tip toward the pipe's end, and the
    // tiny and small cases here have no tail.
    struct Case {
        const char* what;
        TDirection direction;
        TPipeSize size;
        TArrowType start;
        TArrowType end;
        QStringList arrow; // black operations in order
    };
    const std::vector<Case> cases{
        {"end in, 200 wide",
         TDirection::diHorizontal,
         TPipeSize::psMedium,
         TArrowType::atNone,
         TArrowType::atIn,
         {"line 170,6 185,6" + kBlack, "polyline 164,6 170,3 170,9 164,6" + kBlack,
          "flood 167,6 border $000000 brush $000000"}},
        {"start in",
         TDirection::diHorizontal,
         TPipeSize::psMedium,
         TArrowType::atIn,
         TArrowType::atNone,
         {"line 15,6 30,6" + kBlack, "polyline 36,6 30,3 30,9 36,6" + kBlack,
          "flood 33,6 border $000000 brush $000000"}},
        {"tiny start out has no tail",
         TDirection::diHorizontal,
         TPipeSize::psTiny,
         TArrowType::atOut,
         TArrowType::atNone,
         {"polyline 15,3 21,0 21,6 15,3" + kBlack, "flood 18,3 border $000000 brush $000000"}},
        {"huge end out, wide tail",
         TDirection::diHorizontal,
         TPipeSize::psHuge,
         TArrowType::atNone,
         TArrowType::atOut,
         {"line 160,12 175,12 $000000 2 solid", "polyline 185,12 175,7 175,17 185,12" + kBlack,
          "flood 180,12 border $000000 brush $000000"}},
        {"vertical end out",
         TDirection::diVertical,
         TPipeSize::psMedium,
         TArrowType::atNone,
         TArrowType::atOut,
         {"line 6,164 6,179" + kBlack, "polyline 6,185 3,179 9,179 6,185" + kBlack,
          "flood 6,182 border $000000 brush $000000"}},
        {"vertical start in",
         TDirection::diVertical,
         TPipeSize::psSmall,
         TArrowType::atIn,
         TArrowType::atNone,
         {"polyline 5,23 1,15 9,15 5,23" + kBlack, "flood 5,19 border $000000 brush $000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPipe pipe;
        pipe.SetBounds(0, 0, 200, 200);
        pipe.SetDirection(c.direction);
        pipe.SetPipeSize(c.size);
        pipe.SetArrowStart(c.start);
        pipe.SetArrowEnd(c.end);
        QStringList black;
        // Only the arrow is drawn in black; the bands use the steam colour and drop out.
        for (const QString& op : Paint(pipe)) {
            if (op.contains("$000000"))
                black << op;
        }
        EXPECT_EQ(black, c.arrow);
    }
}

TEST(PipeDrawing, BendArmsAndFlangesByCorner)
{
    struct Case {
        TBendDirection direction;
        QString firstBand;
        QStringList flanges;
    };
    // Each corner pins its first band and one flange per arm. For example, bdUpLeft has a band on
    // y=35 and flanges at x=24 and y=24.
    const std::vector<Case> cases{
        {TBendDirection::bdUpLeft, "line 0,35 36,35", {"line 24,35 24,43", "line 35,24 43,24"}},
        {TBendDirection::bdUpRight, "line 10,35 45,35", {"line 19,35 19,43", "line 2,24 10,24"}},
        {TBendDirection::bdDownLeft, "line 0,2 44,2", {"line 24,2 24,10", "line 35,19 43,19"}},
        {TBendDirection::bdDownRight, "line 2,2 45,2", {"line 19,2 19,10", "line 2,19 10,19"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(EnumToIdent(c.direction)));
        TBend bend;
        bend.SetBendDirection(c.direction);
        const QStringList ops = Paint(bend);
        EXPECT_EQ(ops.first(), c.firstBand + kDark);
        ExpectContains(ops, {c.flanges[0] + kDark, c.flanges[1] + kDark});
        // Without flanges every corner paints exactly 20 operations.
        bend.SetHasFlanges(false);
        const QStringList bare = Paint(bend);
        EXPECT_FALSE(bare.contains(c.flanges[0] + kDark));
        EXPECT_EQ(bare.size(), 4 * 5);
    }
}

TEST(PipeDrawing, BranchesDrawMainPipeLegAndFlanges)
{
    struct Case {
        const char* what;
        // A factory, so each case builds its element as a DiagramControl only when the case runs.
        std::function<std::unique_ptr<DiagramControl>()> make;
        QStringList expected; // first operation, first leg band, flange lines
    };
    auto three = [](TThreeWayBranchDirection d) {
        // Captures the direction by value so the returned factory stays valid after the helper
        // call.
        return [d] {
            auto b = std::make_unique<TThreeWayBranch>();
            b->SetBranchDirection(d);
            return std::unique_ptr<DiagramControl>(std::move(b));
        };
    };
    auto four = [](TFourWayBranchDirection d) {
        return [d] {
            auto b = std::make_unique<TFourWayBranch>();
            b->SetBranchDirection(d);
            return std::unique_ptr<DiagramControl>(std::move(b));
        };
    };
    // In "3 bdDown" the main band runs along y=2 over x=0..50 and the leg band drops at x=23 from
    // y=10 to 54. The main flanges sit at x=16 and 32, and the leg flange is the short line on
    // y=14.
    const std::vector<Case> cases{
        {"3 bdDown",
         three(TThreeWayBranchDirection::bdDown),
         {"line 0,2 50,2", "line 23,10 23,54", "line 16,2 16,10", "line 32,2 32,10", "line 23,14 27,14"}},
        {"3 bdUp",
         three(TThreeWayBranchDirection::bdUp),
         {"line 0,35 50,35", "line 23,0 23,35", "line 16,35 16,43", "line 23,29 27,29"}},
        {"3 bdRight",
         three(TThreeWayBranchDirection::bdRight),
         {"line 2,0 2,44", "line 10,20 60,20", "line 14,20 14,24", "line 2,13 10,13", "line 2,29 10,29"}},
        {"3 bdLeft",
         three(TThreeWayBranchDirection::bdLeft),
         {"line 40,0 40,44", "line 0,20 40,20", "line 34,20 34,24", "line 40,13 48,13"}},
        {"4 bdUpDown",
         four(TFourWayBranchDirection::bdUpDown),
         {"line 0,21 50,21", "line 23,0 23,21", "line 23,29 23,53", "line 16,21 16,29", "line 32,21 32,29",
          "line 23,15 27,15", "line 23,33 27,33"}},
        {"4 bdLeftRight",
         four(TFourWayBranchDirection::bdLeftRight),
         {"line 21,0 21,49", "line 0,23 21,23", "line 29,23 54,23", "line 15,23 15,27", "line 33,23 33,27",
          "line 21,16 29,16", "line 21,32 29,32"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto element = c.make();
        const QStringList ops = Paint(*element);
        EXPECT_EQ(ops.first(), c.expected.first() + kDark);
        // Only the first operation's position is checked; the rest need only appear.
        for (const QString& op : c.expected.mid(1))
            EXPECT_TRUE(ops.contains(op + kDark)) << op.toStdString();
    }
}

TEST(PipeDrawing, BranchFlangesUseTheirOwnSizes)
{
    TThreeWayBranch branch;
    branch.SetPipeSize(TPipeSize::psTiny);
    branch.SetBranchPipeSize(TPipeSize::psHuge);
    // With a tiny main pipe and a huge leg, the main flange lines span only y=2..4, while the leg
    // flanges at y=14 and 18 reach across x=17..33. Each flange takes the thickness of its own
    // pipe.
    ExpectContains(Paint(branch), {"line 13,2 13,4" + kDark, "line 14,2 14,4" + kDark,
                                   "line 17,14 33,14" + kDark, "line 17,18 33,18" + kDark});
}

TEST(PipeDrawing, ValveBodyStemAndHandleByDirection)
{
    struct Case {
        TValveDirection direction;
        THandleStyle style;
        QStringList expected;
    };
    // Fill operations carry only a brush colour, hence no pen width or style.
    const QString grey = " $606060";
    // The actuator cases expect the crossed body polyline, a black stem, an arc for the dome and a
    // grey flood inside it. The manual cases fill a grey bar and outline the same rectangle in
    // black.
    const std::vector<Case> cases{
        {TValveDirection::vdUp,
         THandleStyle::hsActuator,
         {"line 0,33 6,33" + kDark, "polyline 6,29 6,45 38,29 38,45 6,29" + kDark,
          "line 20,22 20,36" + kBlack, "arc 13,13,31,31 31,22 13,23 $000000 1", "line 13,22 31,22" + kBlack,
          "flood 22,19 border $000000 brush $606060"}},
        {TValveDirection::vdDown,
         THandleStyle::hsActuator,
         {"polyline 6,16 6,0 38,16 38,0 6,16" + kDark, "line 20,8 20,22" + kBlack,
          "arc 13,14,31,32 13,23 31,23 $000000 1", "flood 22,26 border $000000 brush $606060"}},
        {TValveDirection::vdLeft,
         THandleStyle::hsActuator,
         {"line 4,0 4,5" + kDark, "polyline 0,5 16,5 0,38 16,38 0,5" + kDark, "line 8,20 23,20" + kBlack,
          "arc 14,13,32,31 23,31 23,13 $000000 1", "flood 26,22 border $000000 brush $606060"}},
        {TValveDirection::vdRight,
         THandleStyle::hsActuator,
         {"line 33,0 33,5" + kDark, "polyline 44,5 29,5 44,38 29,38 44,5" + kDark,
          "line 37,20 22,20" + kBlack, "arc 13,13,31,31 22,13 23,31 $000000 1",
          "flood 19,22 border $000000 brush $606060"}},
        {TValveDirection::vdUp,
         THandleStyle::hsManual,
         {"fill 13,18,31,22" + grey, "polyline 13,18 31,18 31,22 13,22 13,18" + kBlack}},
        {TValveDirection::vdLeft,
         THandleStyle::hsManual,
         {"fill 23,13,27,31" + grey, "polyline 23,13 27,13 27,31 23,31 23,13" + kBlack}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(EnumToIdent(c.direction) + " " + EnumToIdent(c.style)));
        TValve valve;
        valve.SetValveDirection(c.direction);
        valve.SetHandleStyle(c.style);
        const QStringList ops = Paint(valve);
        ExpectContains(ops, c.expected);
        valve.SetHasFlanges(true);
        // Flanges must leave a valve's output identical, compared as a whole list.
        EXPECT_EQ(Paint(valve), ops) << "flanges do not change a valve";
    }
    TValve large;
    // The larger pipe size moves the body out to x=4..40 with its top at y=27, against x=6..38 and
    // y=29 in the cases above.
    large.SetPipeSize(TPipeSize::psLarge);
    ExpectContains(Paint(large), {"polyline 4,27 4,45 40,27 40,45 4,27" + kDark});
}

TEST(PipeDrawing, PumpPipesFollowTheDischargeDirection)
{
    TPump pump;
    // This pump draws its legs first as four black fills, then the $800000 pipe bands, starting on
    // y=2 over x=0..30.
    const QStringList left = Paint(pump);
    const QString blue = " $800000 1 solid";
    EXPECT_EQ(left.mid(0, 4), (QStringList{"fill 18,22,28,45 $000000", "fill 13,42,28,45 $000000",
                                           "fill 32,22,42,45 $000000", "fill 32,42,47,45 $000000"}));
    EXPECT_EQ(left[4], "line 0,2 30,2" + blue);
    ExpectContains(left, {"line 30,18 60,18" + blue, "line 7,2 7,10" + blue, "line 44,18 44,26" + blue,
                          "ellipse 9,1,51,44 pen $000000 2 solid brush clear",
                          "ellipse 19,11,41,34 pen $000000 2 solid brush clear",
                          "ellipse 8,0,52,45 pen $606060 1 clear brush $606060"});
    // Ellipses are pinned only by their total count.
    EXPECT_EQ(left.filter("ellipse").size(), 5 + 5 + 12 + 2 + 4);

    // Discharging right without legs, a pipe band comes first and the pipes swap sides: x=30..60
    // on y=2 and x=0..30 on y=18.
    pump.SetDiscargeDirection(TDischargeDirection::ddRight);
    pump.SetHasLegs(false);
    const QStringList right = Paint(pump);
    EXPECT_EQ(right.first(), "line 30,2 60,2" + blue);
    ExpectContains(right, {"line 0,18 30,18" + blue, "line 51,2 51,10" + blue, "line 14,18 14,26" + blue});
}
