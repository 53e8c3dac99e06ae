#pragma once

#include "zet/diagram/DiagramTypes.h"

namespace zet::diagram {

// Tube half-thickness A, flange half-height B (also the distance from an
// edge to the centre line of a pipe along it) and flange thickness C.
struct PipeMetrics {
    int a;
    int b;
    int c;
};

struct ArrowMetrics {
    int inset;
    int headLength;
    int headHalfWidth;
    int tailLength;
    int tailWidth;
};

// Valve body half-height V across the pipe, stem half-width K1, stem length
// K2 and handle half-size K3.
struct ValveMetrics {
    int v;
    int k1;
    int k2;
    int k3;
};

PipeMetrics GetPipeMetrics(TPipeSize size);
ArrowMetrics GetArrowMetrics(TPipeSize size);
ValveMetrics GetValveMetrics(TPipeSize size);

} // namespace zet::diagram
