/*
 * Fills shaded areas on a DiagramCanvas by stepping a colour from one value to another. Linear
 * fills draw bands along one axis, and radial fills draw shrinking concentric ellipses. Colours
 * are split into three 8-bit channels kept as floats, moved by a fixed increment per band and
 * packed again for each band. Band geometry is tracked in floating or 64-bit values and passed
 * through Near and Clip, so extreme sizes saturate instead of wrapping. Each fill sets its own pen
 * and brush, replacing whatever the caller left on the canvas.
 */
#include "zet/diagram/Shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace zet::diagram {

namespace {

struct Channels {
    float c[3];
};

// Channel 0 is the lowest byte of the colour; bits above the third byte are dropped.
Channels Split(TColor color)
{
    return {{static_cast<float>(color & 0xFF), static_cast<float>((color >> 8) & 0xFF),
             static_cast<float>((color >> 16) & 0xFF)}};
}

// Inverse of Split: each channel is rounded with Near and clamped to 0..255, so float drift past
// an end value cannot carry into the next byte.
TColor Join(const Channels& ch)
{
    TColor result = 0;
    for (int i = 0; i < 3; ++i) {
        const int v = std::clamp(Near(ch.c[i]), 0, 255);
        result |= static_cast<TColor>(v) << (8 * i);
    }
    return result;
}

// Running coordinates are kept wide so that absurd stored sizes saturate
// instead of overflowing.
int Clip(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// How many colour steps a linear fill takes and how far each step moves in pixels; step keeps the
// sign of the extent.
struct Bands {
    double step;
    std::int64_t count;
};

// Caps a linear fill at 255 colour steps. An extent of 255 or more keeps 255 steps of extent/255
// pixels, so 510 gives steps of 2. Shorter or negative extents use one-pixel steps in the extent's
// sign, one per pixel: -20 gives step -1 and count 20, and -600 also lands here because its
// quotient is below 1. A zero extent yields one step, so the later division by count stays
// defined.
Bands LinearBands(int extent)
{
    Bands b{extent / 255.0, 255};
    if (b.step < 1.0) {
        b.step = extent >= 0 ? 1.0 : -1.0;
        b.count = std::llabs(static_cast<long long>(extent));
    }
    if (b.count == 0)
        b.count = 1;
    return b;
}

// Per-channel change per band, chosen so each channel reaches its target after count steps; for
// example, 0x80 to 0xFF over 255 steps adds about 0.498 per band.
void Increments(TColor from, TColor to, std::int64_t count, double inc[3])
{
    const Channels f = Split(from);
    const Channels t = Split(to);
    for (int i = 0; i < 3; ++i)
        inc[i] = (static_cast<double>(t.c[i]) - f.c[i]) / static_cast<double>(count);
}

void Advance(Channels& ch, const double inc[3])
{
    for (int i = 0; i < 3; ++i)
        ch.c[i] = static_cast<float>(ch.c[i] + inc[i]);
}

} // namespace

// Rounds with the current floating-point rounding mode (half-to-even by default). NaN and
// infinities become 0, and results beyond the int range saturate at its limits instead of going
// through an out-of-range cast.
int Near(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (r >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

// Paints count+1 horizontal bands stacked from y along the signed step, so the last band is drawn
// in the target colour. Each band spans bx to bx+bw; bx moves by shift and bw changes by grow,
// both times the step, per band. Steps wider than one pixel fill rectangles one step tall;
// otherwise single-pixel lines are drawn.
void FillGradientH(DiagramCanvas& canvas, TColor from, TColor to, int x, int y, int width, int extent,
                   int shift, int grow)
{
    const Bands bands = LinearBands(extent);
    double inc[3];
    Increments(from, to, bands.count, inc);
    canvas.SetBrush(from, BrushStyle::Solid);
    canvas.SetPen(from, 1, PenStyle::Solid);

    Channels ch = Split(from);
    float fy = static_cast<float>(y);
    std::int64_t bx = x;
    std::int64_t bw = width;
    // dx and dw follow the sign of the step, so a negative extent also reverses the direction of
    // shift and grow.
    const std::int64_t dx = Near(bands.step * shift);
    const std::int64_t dw = Near(bands.step * grow);
    const bool wide = std::fabs(bands.step) > 1.0;
    for (std::int64_t i = 0; i <= bands.count; ++i) {
        const TColor color = Join(ch);
        const int top = Near(fy);
        if (wide) {
            canvas.SetBrush(color, BrushStyle::Solid);
            canvas.FillRect({Clip(bx), top, Clip(bx + bw), Near(static_cast<double>(fy) + bands.step)});
        } else {
            canvas.SetPen(color, 1, PenStyle::Solid);
            canvas.Line(Clip(bx), top, Clip(bx + bw), top);
        }
        Advance(ch, inc);
        fy = static_cast<float>(fy + bands.step);
        bx = std::clamp<std::int64_t>(bx + dx, INT32_MIN, INT32_MAX);
        bw = std::clamp<std::int64_t>(bw + dw, INT32_MIN, INT32_MAX);
    }
}

// Vertical counterpart of FillGradientH: the bands are columns advancing from x, each covering by
// to by+bh-1.
void FillGradientV(DiagramCanvas& canvas, TColor from, TColor to, int x, int y, int extent, int height,
                   int shift, int grow)
{
    const Bands bands = LinearBands(extent);
    double inc[3];
    Increments(from, to, bands.count, inc);
    canvas.SetBrush(from, BrushStyle::Solid);
    canvas.SetPen(from, 1, PenStyle::Solid);

    Channels ch = Split(from);
    float fx = static_cast<float>(x);
    std::int64_t by = y;
    std::int64_t bh = height;
    // Unlike the horizontal fill, shift and grow here use the step's magnitude, so a negative
    // extent does not reverse them.
    const double absStep = std::fabs(bands.step);
    const std::int64_t dy = Near(absStep * shift);
    const std::int64_t dh = Near(absStep * grow);
    const bool wide = absStep > 1.0;
    for (std::int64_t i = 0; i <= bands.count; ++i) {
        const TColor color = Join(ch);
        const int left = Near(fx);
        if (wide) {
            canvas.SetBrush(color, BrushStyle::Solid);
            canvas.FillRect({left, Clip(by), Near(static_cast<double>(fx) + bands.step), Clip(by + bh)});
        } else {
            canvas.SetPen(color, 1, PenStyle::Solid);
            canvas.Line(left, Clip(by), left, Clip(by + bh - 1));
        }
        Advance(ch, inc);
        fx = static_cast<float>(fx + bands.step);
        by = std::clamp<std::int64_t>(by + dy, INT32_MIN, INT32_MAX);
        bh = std::clamp<std::int64_t>(bh + dh, INT32_MIN, INT32_MAX);
    }
}

// Draws concentric filled ellipses around (cx, cy), starting at radius outer and pulling each side
// in by step. Outer 22 and inner 17 give five one-pixel rings from radius 22 down to 18, while a
// span of 510 gives 255 rings two pixels apart. Equal radii still draw one ellipse in the start
// colour, and inner above outer draws nothing. Only count ellipses are drawn, so the last colour
// stops one increment short of to.
void FillRadialGradient(DiagramCanvas& canvas, TColor from, TColor to, int cx, int cy, int outer, int inner)
{
    const std::int64_t n = static_cast<std::int64_t>(outer) - inner;
    double step = 1.0;
    std::int64_t count = n;
    if (n / 255.0 >= 1.0) {
        count = 255;
        step = n / 255.0;
    }
    if (count == 0)
        count = 1;
    if (count < 0)
        return;
    double inc[3];
    Increments(from, to, count, inc);
    // A clear pen leaves the ellipses without outlines, so each smaller ellipse simply paints over
    // the centre of the one before.
    canvas.SetPen(from, 1, PenStyle::Clear);

    Channels ch = Split(from);
    double left = static_cast<double>(cx) - outer;
    double top = static_cast<double>(cy) - outer;
    double right = static_cast<double>(cx) + outer;
    double bottom = static_cast<double>(cy) + outer + 1;
    for (std::int64_t i = 0; i < count; ++i) {
        canvas.SetBrush(Join(ch), BrushStyle::Solid);
        canvas.Ellipse({Near(left), Near(top), Near(right), Near(bottom)});
        Advance(ch, inc);
        left += step;
        top += step;
        right -= step;
        bottom -= step;
    }
}

} // namespace zet::diagram
