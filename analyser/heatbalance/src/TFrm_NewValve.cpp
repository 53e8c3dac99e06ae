/*
 * Builds the property dialog for a new valve in the same way as the turbine one. Six control
 * descriptors bind named widgets to TValve getter and setter pairs, and a lambda creates the
 * TValve to edit. The valve-variable combo is editable, and its choices come from VariableNames,
 * which reads the VarName column of the system variable table.
 */
#include "zet/heatbalance/TFrm_NewValve.h"

#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/diagram/TValve.h"
#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

using namespace zet::diagram;

// Returns every VarName in table order, or an empty list when the data module is absent or the
// table is closed. The loop leaves the shared table cursor past the last row, so code that relies
// on a current row of Tab_VarConfig must move it again.
QStringList VariableNames()
{
    QStringList names;
    if (!data::DM_System)
        return names;
    db::Table& variables = data::DM_System->Tab_VarConfig;
    if (!variables.active())
        return names;
    for (variables.first(); !variables.eof(); variables.next())
        names << variables.fieldByName(QStringLiteral("VarName")).asString();
    return names;
}

TFrm_NewValve::TFrm_NewValve(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_NewValve"), QStringLiteral("Set properties for a new valve object"),
          {
              EnumList<TValve, THandleStyle>("Cmb_HandleStyle", "Handle Style", &TValve::HandleStyle,
                                             &TValve::SetHandleStyle),
              EditableList<TValve>("Cmb_ValveVar", "Valve Variable", &VariableNames, &TValve::ValveVar,
                                   &TValve::SetValveVar),
              EnumList<TValve, TMediaType>("Cmb_MediaType", "Media Type", &TValve::MediaType,
                                           &TValve::SetMediaType),
              EnumList<TValve, TPipeSize>("Cmb_Size", "Pipe Size", &TValve::PipeSize, &TValve::SetPipeSize),
              EnumList<TValve, TValveDirection>("Cmb_ValveDirection", "Valve Direction",
                                                &TValve::ValveDirection, &TValve::SetValveDirection),
              CheckBox<TValve>("Chk_HasFlanges", "Has Flanges", &TValve::HasFlanges, &TValve::SetHasFlanges),
          },
          [] { return std::make_unique<TValve>(); }, parent)
{
    // static_cast does no check, so each name must match a descriptor above whose kind creates
    // that widget type.
    Cmb_HandleStyle = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_HandleStyle")));
    Cmb_ValveVar = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_ValveVar")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Cmb_ValveDirection = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_ValveDirection")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
}

} // namespace zet::heatbalance
