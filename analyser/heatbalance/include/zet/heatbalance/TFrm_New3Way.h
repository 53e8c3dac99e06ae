#pragma once

#include "zet/diagram/TThreeWayBranch.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// "Set properties for a new 3-way branch object": the property dialog of a three-way branch.
class TFrm_New3Way : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_New3Way(QWidget* parent = nullptr);

    bool Execute(TThreeWayBranch& element) { return ExecuteOn(element); }

    QComboBox* Cmb_BranchDirection;
    QComboBox* Cmb_BranchSize;
    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Size;
    QCheckBox* Chk_HasFlanges;
};

} // namespace zet::heatbalance
