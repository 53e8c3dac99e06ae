#pragma once

#include "zet/diagram/TPipe.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// "Set properties for a new pipe object": the property dialog of a pipe.
class TFrm_NewPipe : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_NewPipe(QWidget* parent = nullptr);

    bool Execute(diagram::TPipe& element) { return ExecuteOn(element); }

    QComboBox* Cmb_ArrowStart;
    QComboBox* Cmb_ArrowEnd;
    QComboBox* Cmb_Direction;
    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Size;
    QCheckBox* Chk_HasFlanges;
};

} // namespace zet::heatbalance
