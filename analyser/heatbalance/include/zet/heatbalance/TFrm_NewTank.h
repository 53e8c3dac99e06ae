#pragma once

#include "zet/diagram/TTank.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace zet::heatbalance {

// "Set properties for a new tank object": the property dialog of a tank.
class TFrm_NewTank : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_NewTank(QWidget* parent = nullptr);

    bool Execute(diagram::TTank& element) { return ExecuteOn(element); }

    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Shape;
    QComboBox* Cmb_SprayDirection;
    QCheckBox* Chk_HasLegs;
    QPlainTextEdit* Memo_Lines;
};

} // namespace zet::heatbalance
