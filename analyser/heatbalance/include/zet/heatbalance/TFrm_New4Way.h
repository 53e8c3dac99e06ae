#pragma once

#include "zet/diagram/TFourWayBranch.h"
#include "zet/heatbalance/BranchPropertiesDialog.h"

namespace zet::heatbalance {

// "4-Way Branch Properties.": the property dialog of a four-way branch.
class TFrm_New4Way : public BranchPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_New4Way(QWidget* parent = nullptr);

    bool Execute(diagram::TFourWayBranch& element) { return ExecuteOn(element); }
};

} // namespace zet::heatbalance
