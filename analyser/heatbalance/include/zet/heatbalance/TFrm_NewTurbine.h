#pragma once

#include "zet/diagram/TTurbine.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QComboBox;
class QPlainTextEdit;

namespace zet::heatbalance {

// "Set properties for a new turbine object": the property dialog of a turbine.
class TFrm_NewTurbine : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_NewTurbine(QWidget* parent = nullptr);

    bool Execute(diagram::TTurbine& element) { return ExecuteOn(element); }

    QComboBox* Cmb_Direction;
    QComboBox* Cmb_MediaType;
    QPlainTextEdit* Memo_Lines;
};

} // namespace zet::heatbalance
