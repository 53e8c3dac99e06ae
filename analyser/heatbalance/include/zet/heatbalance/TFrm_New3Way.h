#pragma once

#include "zet/diagram/TThreeWayBranch.h"
#include "zet/heatbalance/BranchPropertiesDialog.h"

namespace zet::heatbalance {

// "Set properties for a new 3-way branch object": the property dialog of a three-way branch.
class TFrm_New3Way : public BranchPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_New3Way(QWidget* parent = nullptr);

    bool Execute(diagram::TThreeWayBranch& element) { return ExecuteOn(element); }
};

} // namespace zet::heatbalance
