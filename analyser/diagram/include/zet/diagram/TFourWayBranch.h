#pragma once

#include "zet/diagram/TCustomPipe.h"

namespace zet::diagram {

// Cross branch: a main pipe through the middle and two legs.
class TFourWayBranch : public TCustomPipe {
public:
    TFourWayBranch();
    QString ClassName() const override { return QStringLiteral("TFourWayBranch"); }
    const PropertyTable& Properties() const override;

    TFourWayBranchDirection BranchDirection() const { return branchDirection_; }
    void SetBranchDirection(TFourWayBranchDirection value) { Assign(branchDirection_, value); }
    TPipeSize BranchPipeSize() const { return branchPipeSize_; }
    void SetBranchPipeSize(TPipeSize value) { Assign(branchPipeSize_, value); }

    void Paint(DiagramCanvas& canvas) const override;

private:
    TFourWayBranchDirection branchDirection_ = TFourWayBranchDirection::bdUpDown;
    TPipeSize branchPipeSize_ = TPipeSize::psSmall;
};

} // namespace zet::diagram
