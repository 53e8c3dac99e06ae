/*
 * Checks the designer's free-standing geometry and key rules: ComputeSizedRect for each grab
 * handle and option set, SnapToGrid rounding, BandOverlaps, modifier matching in
 * TKeySupportObject::Met, and where GrabHandleRect places each handle. Each test runs a table of
 * cases whose expected values are worked out by hand.
 */
#include "zet/designer/TRTDesigner.h"

#include <gtest/gtest.h>

using namespace zet::designer;

namespace {

// Option sets: none, proportional, centre sizing, and proportional with snapping.
constexpr TRTDOptions kNone{};
constexpr TRTDOptions kP{TRTDOption::rtdProportionalSizing};
constexpr TRTDOptions kC{TRTDOption::rtdCenterSizing};
constexpr TRTDOptions kPS{TRTDOption::rtdProportionalSizing, TRTDOption::rtdSnapToGrid};

// One sizing case: a label, the start bounds, the handle index (0 to 7, clockwise from the top
// left), the mouse offset, the options and the expected rectangle.
struct SizeCase {
    const char* what;
    QRect bounds;
    int handle;
    QPoint offset;
    TRTDOptions options;
    QRect expected;
};

// Snapping works on the offset before the rectangle is computed, as a drag
// does.
QPoint SnappedWhenAsked(QPoint offset, TRTDOptions options)
{
    if (!options.testFlag(TRTDOption::rtdSnapToGrid))
        return offset;
    // The grid step is 8 here, as in the core tests.
    return QPoint(SnapToGrid(offset.x(), 8), SnapToGrid(offset.y(), 8));
}

TEST(ComputeSizedRect, Cases)
{
    const QRect box(10, 20, 100, 50);
    // In proportional cases the axis with the larger relative change drives: (20, 4) on 100 by 50
    // is 20% against 8%, so the width becomes 120 and the height 60. Centre sizing applies the
    // change to both opposite sides, so handle 3 with +10 moves the left edge to 0 and makes the
    // width 120. Sizes never drop below 1, and a side of 0 turns proportion off.
    const SizeCase cases[] = {
        {"P, x drives", box, 4, {20, 4}, kP, QRect(10, 20, 120, 60)},
        {"P, y drives", box, 4, {4, 20}, kP, QRect(10, 20, 140, 70)},
        {"P with snapping: (20,4) becomes (16,0)", box, 4, {20, 4}, kPS, QRect(10, 20, 116, 58)},
        {"no options: both free", box, 4, {20, 4}, kNone, QRect(10, 20, 120, 54)},
        {"centre sizing, right middle", box, 3, {10, 0}, kC, QRect(0, 20, 120, 50)},
        {"centre sizing, bottom centre", box, 5, {0, 6}, kC, QRect(10, 14, 100, 62)},
        {"P top left", box, 0, {-20, -4}, kP, QRect(-10, 10, 120, 60)},
        {"P top right", box, 2, {20, -4}, kP, QRect(10, 10, 120, 60)},
        {"P bottom left", box, 6, {-20, 4}, kP, QRect(-10, 20, 120, 60)},
        {"left middle", box, 7, {5, 0}, kNone, QRect(15, 20, 95, 50)},
        {"top centre", box, 1, {0, 5}, kNone, QRect(10, 25, 100, 45)},
        {"right edge dragged past the left: stops at 1", box, 3, {-150, 0}, kNone, QRect(10, 20, 1, 50)},
        {"left edge dragged past the right: right edge kept", box, 7, {150, 0}, kNone, QRect(109, 20, 1, 50)},
        {"top edge dragged past the bottom", box, 1, {0, 80}, kNone, QRect(10, 69, 100, 1)},
        {"corner dragged past both edges", box, 0, {200, 200}, kNone, QRect(109, 69, 1, 1)},
        {"centre sizing past the centre: centre kept", box, 3, {-80, 0}, kC, QRect(59, 20, 1, 50)},
        {"height 0: no proportion", QRect(10, 20, 100, 0), 4, {20, 4}, kP, QRect(10, 20, 120, 4)},
        {"width 0: no proportion", QRect(10, 20, 0, 50), 4, {4, 20}, kP, QRect(10, 20, 4, 70)},
    };
    for (const SizeCase& c : cases) {
        const QPoint offset = SnappedWhenAsked(c.offset, c.options);
        EXPECT_EQ(ComputeSizedRect(c.bounds, c.handle, offset, c.options), c.expected) << c.what;
    }
}

TEST(SnapToGrid, HalvesGoToEven)
{
    // Halves round to even: 4/8 = 0.5 gives 0, 12/8 = 1.5 gives 16, and 20/8 = 2.5 gives 16.
    // Negative values mirror this, so -12 gives -16.
    const std::pair<int, int> cases[] = {{4, 0},   {12, 16}, {-12, -16}, {-4, 0}, {11, 8},
                                         {20, 16}, {21, 24}, {13, 16},   {0, 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SnapToGrid(value, 8), expected) << value;
    // A grid of 0 leaves the value unchanged.
    EXPECT_EQ(SnapToGrid(13, 0), 13);
}

TEST(BandOverlaps, TouchingEdgesDoNotCount)
{
    const QRect element(10, 10, 20, 20); // spans 10..30
    // A band counts only when it shares at least one pixel with the element. QRect(0, 0, 10, 50)
    // covers x 0..9, so it stops short of the element's x 10.
    const std::pair<QRect, bool> cases[] = {
        {QRect(0, 0, 10, 50), false},                               // ends on the left edge
        {QRect(30, 0, 10, 50), false},                              // starts on the right edge
        {QRect(0, 30, 50, 5), false},                               // starts on the bottom edge
        {QRect(0, 0, 11, 11), true},                                // one pixel inside
        {QRect(29, 29, 5, 5), true},   {QRect(15, 15, 2, 2), true}, // inside
        {QRect(0, 0, 100, 100), true},
    };
    for (const auto& [band, expected] : cases)
        EXPECT_EQ(BandOverlaps(band, element), expected) << band.x() << "," << band.y();
}

TEST(KeySupport, OptionsAndModifiers)
{
    using K = TKeySupportOptions;
    const TShiftState none{};
    TShiftState ctrl;
    ctrl.Ctrl = true;
    TShiftState alt;
    alt.Alt = true;
    TShiftState ctrlAlt = ctrl;
    ctrlAlt.Alt = true;
    TShiftState ctrlShift = ctrl;
    ctrlShift.Shift = true;
    // ksoActive matches any modifiers and ksoNotActive matches none. ksoCtrl needs Ctrl, accepts
    // Shift with it, and fails for Alt alone; ksoCtrlAlt needs both Ctrl and Alt.
    struct Case {
        K option;
        TShiftState shift;
        bool met;
    } const cases[] = {
        {K::ksoNotActive, ctrl, false}, {K::ksoActive, none, true},     {K::ksoActive, ctrlAlt, true},
        {K::ksoCtrl, none, false},      {K::ksoCtrl, ctrl, true},       {K::ksoCtrl, ctrlShift, true},
        {K::ksoCtrl, alt, false},       {K::ksoAlt, alt, true},         {K::ksoAlt, ctrl, false},
        {K::ksoCtrlAlt, ctrl, false},   {K::ksoCtrlAlt, ctrlAlt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKeySupportObject::Met(c.option, c.shift), c.met) << static_cast<int>(c.option);

    // By default Del and Ins work without modifiers, while C and Z need Ctrl.
    const TKeySupportObject defaults;
    EXPECT_EQ(defaults.Del, K::ksoActive);
    EXPECT_EQ(defaults.Ins, K::ksoActive);
    EXPECT_EQ(defaults.C, K::ksoCtrl);
    EXPECT_EQ(defaults.Z, K::ksoCtrl);
}

TEST(GrabHandleRect, SquaresCentredOnCornersAndEdges)
{
    // Handles are 5 by 5 squares centred using Qt's inclusive right() and bottom(). For QRect(10,
    // 20, 100, 50), right is 109 and bottom is 69, so the top-centre handle centres on x
    // (10+109)/2 = 59 and starts at 57, and the bottom-right handle starts at (107, 67).
    const QRect b(10, 20, 100, 50);
    EXPECT_EQ(GrabHandleRect(b, 0), QRect(8, 18, 5, 5));
    EXPECT_EQ(GrabHandleRect(b, 1), QRect(57, 18, 5, 5));
    EXPECT_EQ(GrabHandleRect(b, 4), QRect(107, 67, 5, 5));
    EXPECT_EQ(GrabHandleRect(b, 7), QRect(8, 42, 5, 5));
}

} // namespace
