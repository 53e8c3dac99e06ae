#pragma once

#include "zet/diagram/TBend.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// "Set properties for a new bend object": the property dialog of a bend.
class TFrm_NewBend : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_NewBend(QWidget* parent = nullptr);

    bool Execute(diagram::TBend& element) { return ExecuteOn(element); }

    QComboBox* Cmb_Direction;
    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Size;
    QCheckBox* Chk_HasFlanges;
};

} // namespace zet::heatbalance
