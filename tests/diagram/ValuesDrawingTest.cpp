/*
 * Paints TValues boxes onto a RecordingCanvas and compares the recorded drawing operations and the
 * box's sizes with expected values. Each test builds a fresh box and canvas, then sets lines, text
 * direction, frame or fixed bounds. It calls PaintOn and only then reads Width and Height, so the
 * sizes checked are the ones the box holds after painting.
 */
#include "zet/diagram/RecordingCanvas.h"
#include "zet/diagram/TValues.h"

#include <gtest/gtest.h>

using namespace zet::diagram;

namespace {

// Expected tail of every unrotated text operation: the font, escapement 0, and the same background
// colour that the fill uses.
const QString kFont = " font $80000008 esc 0 bg $8000000F";

} // namespace

TEST(ValuesDrawing, NewBoxSizesItselfToItsOneLine)
{
    TValues box;
    RecordingCanvas canvas;
    box.PaintOn(canvas);
    // Autosize on the default single line 'Line1': five characters at 6 each plus 3 of margin on
    // both sides gives 36, the right edge of the fill.
    EXPECT_EQ(box.Width(), 5 * 6 + 6);
    // One line of 13 plus the two margins gives 19. The text rect 3,3,33,16 is the box inset by 3
    // on every side.
    EXPECT_EQ(box.Height(), 13 + 6);
    EXPECT_EQ(canvas.Ops(),
              (QStringList{"fill 0,0,36,19 $8000000F", "textrect 3,3,33,16 3,3 'Line1'" + kFont}));
}

TEST(ValuesDrawing, AutosizeCases)
{
    struct Case {
        const char* what;
        QStringList lines;
        TTextDirection direction;
        int lineHeight;
        int width;
        int height;
    };
    // The two-line sizes keep the same margins: the longest line 'abcd' is 4*6+6 = 30 wide, and
    // two lines are 2*13+6 = 32 high. Vertical text swaps the two. With no lines the box is
    // square: 13 for a 13-pixel line and 6 for a 4-pixel one.
    const std::vector<Case> cases{
        {"no lines", {}, TTextDirection::tdHorizontal, 13, 13, 13},
        {"no lines, small font", {}, TTextDirection::tdHorizontal, 4, 6, 6},
        {"two lines", {"ab", "abcd"}, TTextDirection::tdHorizontal, 13, 30, 32},
        {"vertical", {"ab", "abcd"}, TTextDirection::tdVertical, 13, 32, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TValues box;
        box.SetLines(c.lines);
        box.SetTextDirection(c.direction);
        RecordingCanvas canvas;
        canvas.lineHeight = c.lineHeight;
        box.PaintOn(canvas);
        EXPECT_EQ(box.Width(), c.width);
        EXPECT_EQ(box.Height(), c.height);
        // Painting again starts from the size the first paint set, so this catches an autosize
        // that grows or shrinks on each pass.
        box.PaintOn(canvas);
        EXPECT_EQ(box.Width(), c.width) << "a second paint finds the same size";
    }
}

TEST(ValuesDrawing, VerticalLinesRunUpwardFromTheLeft)
{
    TValues box;
    box.SetLines({"ab", "abcd"});
    box.SetTextDirection(TTextDirection::tdVertical);
    RecordingCanvas canvas;
    box.PaintOn(canvas);
    // Rotated lines record escapement 900 instead of 0.
    const QString rotated = " font $80000008 esc 900 bg $8000000F";
    // Each line becomes a column as wide as the line height (3..16, then 16..29) and as tall as
    // the longest line (3..27, 24 = 4*6). The origin sits at the column's bottom, y 27, so the
    // text runs upward from there.
    EXPECT_EQ(canvas.OpsStartingWith("textrect"),
              (QStringList{"textrect 3,3,16,27 3,27 'ab'" + rotated,
                           "textrect 16,3,29,27 16,27 'abcd'" + rotated}));
}

TEST(ValuesDrawing, FixedSizeKeepsTheStoredBoundsAndClipsLines)
{
    TValues box;
    box.SetAutosize(false);
    box.SetBounds(7, 8, 40, 20);
    box.SetLines({"a long line of text", "second"});
    RecordingCanvas canvas;
    box.PaintOn(canvas);
    // With autosize off, painting keeps the bounds given to SetBounds, even though the first line
    // is far wider than 40.
    EXPECT_EQ(box.Width(), 40);
    EXPECT_EQ(box.Height(), 20);
    // Each rect ends at 37, 3 inside the stored width of 40, whatever the line's length. The
    // second line still gets its row at 16..29, although that runs below the 20-pixel height.
    EXPECT_EQ(canvas.OpsStartingWith("textrect"),
              (QStringList{"textrect 3,3,37,16 3,3 'a long line of text'" + kFont,
                           "textrect 3,16,37,29 3,16 'second'" + kFont}));
}

TEST(ValuesDrawing, Frames)
{
    struct Case {
        TTextFrame frame;
        QStringList ops; // between the background fill and the text
    };
    // Pen suffixes of the frame operations: colour, width 1 and solid style.
    const QString white = " $FFFFFF 1 solid";
    const QString black = " $000000 1 solid";
    // Sunken draws the top-left edge black and the bottom-right edge white; raised draws the
    // reverse. The bevel kinds add a second ring one pixel further in, with the colours swapped.
    const std::vector<Case> cases{
        {TTextFrame::tfNone, {}},
        {TTextFrame::tfSingle, {"rect 0,0,36,19 pen $000000 1 solid brush $8000000F"}},
        {TTextFrame::tfSunken, {"polyline 0,18 0,0 35,0" + black, "polyline 35,0 35,18 -1,18" + white}},
        {TTextFrame::tfRaised, {"polyline 0,18 0,0 35,0" + white, "polyline 35,0 35,18 -1,18" + black}},
        {TTextFrame::tfBevelRaised,
         {"polyline 0,18 0,0 35,0" + white, "polyline 35,0 35,18 -1,18" + black,
          "polyline 1,17 1,1 34,1" + black, "polyline 34,1 34,17 0,17" + white}},
        {TTextFrame::tfBevelSunken,
         {"polyline 0,18 0,0 35,0" + black, "polyline 35,0 35,18 -1,18" + white,
          "polyline 1,17 1,1 34,1" + white, "polyline 34,1 34,17 0,17" + black}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(EnumToIdent(c.frame)));
        TValues box;
        box.SetFrame(c.frame);
        RecordingCanvas canvas;
        box.PaintOn(canvas);
        const QStringList ops = canvas.Ops();
        // Every paint records the background fill first and the text last. mid(1, size-2) keeps
        // only what lies between them, which is the frame.
        ASSERT_GE(ops.size(), 2);
        EXPECT_EQ(ops.mid(1, ops.size() - 2), c.ops);
    }
}
