#pragma once

#include "zet/diagram/TBranchPipe.h"

namespace zet::diagram {

// Cross branch: a main pipe through the middle and two legs.
class TFourWayBranch : public TBranchPipe<TFourWayBranchDirection> {
public:
    TFourWayBranch();
    QString ClassName() const override { return QStringLiteral("TFourWayBranch"); }
    const PropertyTable& Properties() const override;

    void Paint(DiagramCanvas& canvas) const override;
};

} // namespace zet::diagram
