#pragma once

#include "zet/diagram/TBranchPipe.h"

namespace zet::diagram {

// T-branch: a main pipe along one edge and a leg in BranchDirection.
class TThreeWayBranch : public TBranchPipe<TThreeWayBranchDirection> {
public:
    TThreeWayBranch();
    QString ClassName() const override { return QStringLiteral("TThreeWayBranch"); }
    const PropertyTable& Properties() const override;

    void Paint(DiagramCanvas& canvas) const override;
};

} // namespace zet::diagram
