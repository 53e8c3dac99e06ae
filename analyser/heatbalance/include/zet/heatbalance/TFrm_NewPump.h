#pragma once

#include "zet/diagram/TPump.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// "Set properties for a new pump object": the property dialog of a pump.
class TFrm_NewPump : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_NewPump(QWidget* parent = nullptr);

    bool Execute(diagram::TPump& element) { return ExecuteOn(element); }

    QComboBox* Cmb_BodyMediaType;
    QComboBox* Cmb_PipeMediaType;
    QComboBox* Cmb_Direction;
    QComboBox* Cmb_Size;
    QCheckBox* Chk_HasFlanges;
    QCheckBox* Chk_HasLegs;
};

} // namespace zet::heatbalance
