#pragma once

#include "zet/diagram/DiagramCanvas.h"

namespace zet::diagram {

// The shading helpers that give the symbols their lit-metal look.

// Horizontal bands from colour `from` to `to`, starting at row y and running
// over `extent` rows (upward when negative), each band `width` wide from x.
// Per band x moves by near(step x shift) and the width by near(step x grow).
void FillGradientH(DiagramCanvas& canvas, TColor from, TColor to, int x, int y, int width, int extent,
                   int shift = 0, int grow = 0);

// The same with the axes exchanged; y and height change by near(|step| x
// shift) and near(|step| x grow).
void FillGradientV(DiagramCanvas& canvas, TColor from, TColor to, int x, int y, int extent, int height,
                   int shift = 0, int grow = 0);

// Concentric ellipses from the outer to the inner radius.
void FillRadialGradient(DiagramCanvas& canvas, TColor from, TColor to, int cx, int cy, int outer, int inner);

// Rounds to the nearest integer, halves to even; saturates at the int range.
int Near(double value);

} // namespace zet::diagram
