#pragma once

#include "zet/diagram/TFourWayBranch.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// "4-Way Branch Properties.": the property dialog of a four-way branch.
class TFrm_New4Way : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_New4Way(QWidget* parent = nullptr);

    bool Execute(TFourWayBranch& element) { return ExecuteOn(element); }

    QComboBox* Cmb_BranchDirection;
    QComboBox* Cmb_BranchSize;
    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Size;
    QCheckBox* Chk_HasFlanges;
};

} // namespace zet::heatbalance
