#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// T-branch: a main pipe along one edge and a leg in BranchDirection.
class TThreeWayBranch : public TCustomPipe {
public:
    TThreeWayBranch();
    QString ClassName() const override { return QStringLiteral("TThreeWayBranch"); }
    const PropertyTable& Properties() const override;

    TThreeWayBranchDirection BranchDirection() const { return branchDirection_; }
    void SetBranchDirection(TThreeWayBranchDirection value) { Assign(branchDirection_, value); }
    TPipeSize BranchPipeSize() const { return branchPipeSize_; }
    void SetBranchPipeSize(TPipeSize value) { Assign(branchPipeSize_, value); }

    void Paint(DiagramCanvas& canvas) const override;

private:
    TThreeWayBranchDirection branchDirection_ = TThreeWayBranchDirection::bdDown;
    TPipeSize branchPipeSize_ = TPipeSize::psSmall;
};

} // namespace zet::diagram
