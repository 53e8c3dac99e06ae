/*
 * Shared base for the three-way and four-way branch fittings, parameterised by the enum that names
 * the branch direction. It fixes the default width and flags and builds the property list both
 * fittings use. It also bundles the main and branch pipe metrics with the control's size and
 * centre for their Paint code.
 */
#include "zet/diagram/TBranchPipe.h"

#include "zet/diagram/PipeMetrics.h"

#include "PropertyBuilders.h"

namespace zet::diagram {

template <class Orientation>
TBranchPipe<Orientation>::TBranchPipe(int height, Orientation direction) : branchDirection_(direction)
{
    SetWidth(50);
    SetHeight(height);
    SetHasFlanges(true);
}

// Builds a fresh table on each call; each fitting keeps the result in its own static, so the
// direction enum's type name can differ per fitting.
template <class Orientation>
PropertyTable TBranchPipe<Orientation>::BranchProperties(const char* directionType)
{
    using C = TBranchPipe<Orientation>;
    PropertyTable t;
    AppendPipeProperties(t);
    t.push_back(props::Enumeration<TCylinder, TMediaType>("MediaType", "TMediaType", &TCylinder::MediaType,
                                                          &TCylinder::SetMediaType));
    t.push_back(props::Enumeration<C, Orientation>("BranchDirection", QString::fromLatin1(directionType),
                                                   &C::BranchDirection, &C::SetBranchDirection));
    t.push_back(props::Enumeration<C, TPipeSize>("BranchPipeSize", "TPipeSize", &C::BranchPipeSize,
                                                 &C::SetBranchPipeSize));
    return t;
}

// The order is main a, main b, branch a, branch b, width, height, then the integer centre; callers
// unpack it positionally, so their bindings depend on this field order.
template <class Orientation>
typename TBranchPipe<Orientation>::Measures TBranchPipe<Orientation>::Measure() const
{
    const PipeMetrics main = GetPipeMetrics(PipeSize());
    const PipeMetrics leg = GetPipeMetrics(branchPipeSize_);
    const int w = Width();
    const int h = Height();
    return {main.a, main.b, leg.a, leg.b, w, h, w / 2, h / 2};
}

// Explicit instantiation emits the member definitions above for both direction enums; the fittings
// need this to link, because the definitions exist only in this file.
template class TBranchPipe<TThreeWayBranchDirection>;
template class TBranchPipe<TFourWayBranchDirection>;

} // namespace zet::diagram
