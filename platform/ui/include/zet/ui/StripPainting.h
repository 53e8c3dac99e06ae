#pragma once

#include <QRect>

#include <functional>

class QPainter;

namespace zet::ui {

// Qt's raster engine shares a blending fill of 96 spans or more (a span is a
// run of pixels of one row with one coverage) among a pool of threads, which
// it starts at the first such fill, up to one per core. At a program's start
// those threads cost more than the fill: each one is started, given its
// stack and its own heap, and waited for. A translucent line along a tool bar
// (a span per pixel) or an antialiased translucent shape of some size is such
// a fill.
//
// Calls `paint` once for each strip of `area`, with the painter clipped to
// the strip: columns `size` pixels wide for Qt::Vertical, rows `size` pixels
// high for Qt::Horizontal. `area` is in the device's pixels, without the
// painter's transformations (map a rectangle with combinedTransform(), which
// includes the device's pixel ratio); they apply to what `paint` draws, as
// without strips. Fills and lines of one pixel come
// out as the same pixels as one call without a clip (a line wider than a
// device pixel, as every line is on a device of a pixel ratio above one, may
// differ at the strips' edges); narrow enough strips
// keep every fill on the painting thread.
void PaintInStrips(QPainter& painter, const QRect& area, Qt::Orientation orientation, int size,
                   const std::function<void()>& paint);

} // namespace zet::ui
