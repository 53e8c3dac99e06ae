#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// Base of the branch elements: a main pipe of the element's pipe size with
// legs of their own size, laid out by a direction of the element's kind.
// Instantiated for TThreeWayBranchDirection and TFourWayBranchDirection.
template <class Orientation> class TBranchPipe : public TCustomPipe {
public:
    Orientation BranchDirection() const { return branchDirection_; }
    void SetBranchDirection(Orientation value) { Assign(branchDirection_, value); }
    TPipeSize BranchPipeSize() const { return branchPipeSize_; }
    void SetBranchPipeSize(TPipeSize value) { Assign(branchPipeSize_, value); }

protected:
    TBranchPipe(int height, Orientation direction);

    // The pipe's properties, then MediaType, BranchDirection (of the type
    // named `directionType`) and BranchPipeSize, the order the diagram file
    // stores them in.
    static PropertyTable BranchProperties(const char* directionType);

    // What a branch is drawn by: the main pipe's measures (A, B) and the
    // legs' (a, b), the element's size and its middle (M, N).
    struct Measures {
        int A, B, a, b;
        int w, h, M, N;
    };
    Measures Measure() const;

    Orientation branchDirection_;
    TPipeSize branchPipeSize_ = TPipeSize::psSmall;
};

extern template class TBranchPipe<TThreeWayBranchDirection>;
extern template class TBranchPipe<TFourWayBranchDirection>;

} // namespace zet::diagram
