/*
 * Checks the shading helpers through recorded operations. It covers Near, FillGradientH and
 * FillGradientV with positive, negative and zero extents and per-row shifts, and the rings of
 * FillRadialGradient.
 */
#include "zet/diagram/Shading.h"
#include "zet/diagram/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace zet::diagram;

TEST(Shading, NearRoundsHalvesToEven)
{
    // Halves go to the even neighbour, below zero too, and values past the int range clamp to its
    // maximum.
    EXPECT_EQ(Near(2.5), 2);
    EXPECT_EQ(Near(3.5), 4);
    EXPECT_EQ(Near(-2.5), -2);
    EXPECT_EQ(Near(16.25), 16);
    EXPECT_EQ(Near(1e300), std::numeric_limits<int>::max());
}

TEST(Shading, SmallExtentDrawsOneLinePerRowFromDarkToLight)
{
    RecordingCanvas canvas;
    FillGradientH(canvas, 0x606060, 0xFFFFFF, 2, 10, 20, 32);
    const QStringList ops = canvas.Ops();
    // Extent 32 gives 33 lines over rows 10..42, each from x=2 to 22; op 16 is the middle row, 26.
    ASSERT_EQ(ops.size(), 33);
    EXPECT_EQ(ops.front(), "line 2,10 22,10 $606060 1 solid");
    EXPECT_EQ(ops.back(), "line 2,42 22,42 $FFFFFF 1 solid");
    EXPECT_EQ(ops[16].left(16), "line 2,26 22,26 ");
}

TEST(Shading, LargeExtentFillsBandsOfTheStep)
{
    RecordingCanvas canvas;
    FillGradientH(canvas, 0x000080, 0xFFFFFF, 0, 0, 10, 510);
    const QStringList ops = canvas.Ops();
    // Extent 510 switches to 256 fills, each two rows tall.
    ASSERT_EQ(ops.size(), 256);
    EXPECT_EQ(ops.front(), "fill 0,0,10,2 $000080");
    EXPECT_EQ(ops[1], "fill 0,2,10,4 $010180");
    EXPECT_EQ(ops.back(), "fill 0,510,10,512 $FFFFFF");
}

TEST(Shading, NegativeExtentShadesUpwardAndShiftGrowMoveTheBands)
{
    RecordingCanvas canvas;
    FillGradientH(canvas, 0x000000, 0x0000FF, 62, 63, 1, -3, 4, -4);
    // Extent -3 gives four rows going up from y=63. On each row the left end moves 4 further left
    // while the right end stays at 63, and the colours step 00, 55, AA, FF.
    EXPECT_EQ(canvas.Ops(),
              (QStringList{"line 62,63 63,63 $000000 1 solid", "line 58,62 63,62 $000055 1 solid",
                           "line 54,61 63,61 $0000AA 1 solid", "line 50,60 63,60 $0000FF 1 solid"}));
}

TEST(Shading, VerticalBandsLeaveTheLastRowAndUseTheAbsoluteStep)
{
    RecordingCanvas canvas;
    FillGradientV(canvas, 0x000000, 0x00FF00, 10, 5, -2, 4, 1, 2);
    // Extent -2 gives three columns going left from x=10, each starting one row lower and ending
    // three rows lower. The first ends at y=8 = 5+4-1, which leaves the band's last row unpainted.
    EXPECT_EQ(canvas.Ops(), (QStringList{"line 10,5 10,8 $000000 1 solid", "line 9,6 9,11 $008000 1 solid",
                                         "line 8,7 8,14 $00FF00 1 solid"}));
}

TEST(Shading, ZeroExtentStillDrawsTwoBands)
{
    RecordingCanvas canvas;
    FillGradientH(canvas, 0x000000, 0xFFFFFF, 0, 0, 5, 0);
    // Zero extent gives two one-row bands, one in the start colour and one in the end colour.
    EXPECT_EQ(canvas.Ops(), (QStringList{"line 0,0 5,0 $000000 1 solid", "line 0,1 5,1 $FFFFFF 1 solid"}));
}

TEST(Shading, RadialRingsShrinkFromTheOuterRadius)
{
    RecordingCanvas canvas;
    FillRadialGradient(canvas, 0x606060, 0xFFFFFF, 20, 20, 5, 5);
    // Radius 5 here gives one ring whose bottom bound is one past centre plus radius. In the next
    // call the rings shrink by one and stop before the end colour; the last call draws nothing.
    EXPECT_EQ(canvas.Ops(), QStringList{"ellipse 15,15,25,26 pen $606060 1 clear brush $606060"});

    canvas.Clear();
    FillRadialGradient(canvas, 0x000000, 0x0000FF, 10, 10, 3, 0);
    EXPECT_EQ(canvas.Ops(), (QStringList{"ellipse 7,7,13,14 pen $000000 1 clear brush $000000",
                                         "ellipse 8,8,12,13 pen $000000 1 clear brush $000055",
                                         "ellipse 9,9,11,12 pen $000000 1 clear brush $0000AA"}));
    canvas.Clear();
    FillRadialGradient(canvas, 0, 0, 10, 10, 2, 5);
    EXPECT_TRUE(canvas.Ops().isEmpty());
}
