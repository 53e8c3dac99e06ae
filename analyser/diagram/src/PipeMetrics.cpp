/*
 * Maps each pipe size to fixed metric sets for pipes, arrows and valves. A value outside the
 * listed enumerators falls through the switch and gets the same set as psMedium.
 */
#include "zet/diagram/PipeMetrics.h"

namespace zet::diagram {

PipeMetrics GetPipeMetrics(TPipeSize size)
{
    switch (size) {
    case TPipeSize::psTiny:
        return {1, 3, 2};
    case TPipeSize::psSmall:
        return {2, 5, 3};
    case TPipeSize::psMedium:
        return {4, 6, 3};
    case TPipeSize::psLarge:
        return {6, 9, 4};
    case TPipeSize::psHuge:
        return {8, 12, 5};
    }
    return {4, 6, 3};
}

ArrowMetrics GetArrowMetrics(TPipeSize size)
{
    switch (size) {
    case TPipeSize::psTiny:
        return {15, 6, 3, 0, 0};
    case TPipeSize::psSmall:
        return {15, 8, 4, 0, 0};
    case TPipeSize::psMedium:
    case TPipeSize::psLarge:
        // psMedium and psLarge share one arrow set.
        return {15, 6, 3, 15, 1};
    case TPipeSize::psHuge:
        return {15, 10, 5, 15, 2};
    }
    return {15, 6, 3, 15, 1};
}

ValveMetrics GetValveMetrics(TPipeSize size)
{
    switch (size) {
    case TPipeSize::psTiny:
        return {4, 1, 10, 5};
    case TPipeSize::psSmall:
        return {6, 1, 12, 7};
    case TPipeSize::psMedium:
        return {8, 2, 15, 9};
    case TPipeSize::psLarge:
        return {9, 2, 20, 11};
    case TPipeSize::psHuge:
        return {12, 2, 24, 13};
    }
    return {8, 2, 15, 9};
}

} // namespace zet::diagram
