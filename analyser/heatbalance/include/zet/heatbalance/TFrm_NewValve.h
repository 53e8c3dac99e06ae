#pragma once

#include "zet/diagram/TValve.h"
#include "zet/heatbalance/ElementPropertiesDialog.h"

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// The VarName of every row of the variable table, in table order.
QStringList VariableNames();

// "Set properties for a new valve object": the property dialog of a valve.
class TFrm_NewValve : public ElementPropertiesDialog {
    Q_OBJECT
public:
    explicit TFrm_NewValve(QWidget* parent = nullptr);

    bool Execute(diagram::TValve& element) { return ExecuteOn(element); }

    QComboBox* Cmb_HandleStyle;
    QComboBox* Cmb_ValveVar;
    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Size;
    QComboBox* Cmb_ValveDirection;
    QCheckBox* Chk_HasFlanges;
};

} // namespace zet::heatbalance
