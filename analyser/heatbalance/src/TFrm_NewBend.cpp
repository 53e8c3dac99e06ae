/*
 * A dialog for a new bend, built by ElementPropertiesDialog from a list of control descriptions,
 * each of which ties an object name and caption to a TBend getter and setter, plus a factory that
 * makes a fresh TBend. Once the base has built the controls, the constructor finds them again by
 * object name and keeps typed pointers to them.
 */
#include "zet/heatbalance/TFrm_NewBend.h"

#include "zet/diagram/TBend.h"
#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_NewBend::TFrm_NewBend(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_NewBend"), QStringLiteral("Set properties for a new bend object"),
          {
              EnumList<TBend, TBendDirection>("Cmb_Direction", "Direction", &TBend::BendDirection,
                                              &TBend::SetBendDirection),
              EnumList<TBend, TMediaType>("Cmb_MediaType", "Media Type", &TBend::MediaType,
                                          &TBend::SetMediaType),
              EnumList<TBend, TPipeSize>("Cmb_Size", "Pipe Size", &TBend::PipeSize, &TBend::SetPipeSize),
              CheckBox<TBend>("Chk_HasFlanges", "Has Flanges", &TBend::HasFlanges, &TBend::SetHasFlanges),
          },
          [] { return std::make_unique<TBend>(); }, parent)
{
    // Each cast relies on the name matching the kind of control declared above, a combo box for an
    // EnumList and a check box for a CheckBox; renaming only one side breaks the lookup.
    Cmb_Direction = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Direction")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
}

} // namespace zet::heatbalance
