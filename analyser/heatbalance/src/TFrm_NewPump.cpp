/*
 * A dialog for a new pump, built by ElementPropertiesDialog from control descriptions bound to
 * TPump getters and setters, plus a factory for a fresh TPump. The constructor then finds each
 * created control by its object name and stores a typed pointer to it.
 */
#include "zet/heatbalance/TFrm_NewPump.h"

#include "zet/diagram/TPump.h"
#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_NewPump::TFrm_NewPump(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_NewPump"), QStringLiteral("Set properties for a new pump object"),
          {
              EnumList<TPump, TMediaType>("Cmb_BodyMediaType", "Body Media Type", &TPump::BodyMediaType,
                                          &TPump::SetBodyMediaType),
              EnumList<TPump, TMediaType>("Cmb_PipeMediaType", "Pipe Media Type", &TPump::MediaType,
                                          &TPump::SetMediaType),
              EnumList<TPump, TDischargeDirection>("Cmb_Direction", "Direction", &TPump::DiscargeDirection,
                                                   &TPump::SetDiscargeDirection),
              EnumList<TPump, TPipeSize>("Cmb_Size", "Pipe Size", &TPump::PipeSize, &TPump::SetPipeSize),
              CheckBox<TPump>("Chk_HasFlanges", "Has Flanges", &TPump::HasFlanges, &TPump::SetHasFlanges),
              CheckBox<TPump>("Chk_HasLegs", "Has Legs", &TPump::HasLegs, &TPump::SetHasLegs),
          },
          [] { return std::make_unique<TPump>(); }, parent)
{
    // The lookups depend on these names matching the descriptions above; a mismatch, or a cast to
    // the wrong widget type, breaks the stored pointer.
    Cmb_BodyMediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BodyMediaType")));
    Cmb_PipeMediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_PipeMediaType")));
    Cmb_Direction = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Direction")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
    Chk_HasLegs = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasLegs")));
}

} // namespace zet::heatbalance
