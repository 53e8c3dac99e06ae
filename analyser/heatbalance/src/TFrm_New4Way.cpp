#include "zet/heatbalance/TFrm_New4Way.h"

#include "zet/diagram/TFourWayBranch.h"
#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

TFrm_New4Way::TFrm_New4Way(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_New4Way"), QStringLiteral("4-Way Branch Properties."),
          {
              EnumList<TFourWayBranch, TFourWayBranchDirection>("Cmb_BranchDirection", "Branch Direction",
                                                                &TFourWayBranch::BranchDirection,
                                                                &TFourWayBranch::SetBranchDirection),
              EnumList<TFourWayBranch, TPipeSize>("Cmb_BranchSize", "Branch Pipe Size",
                                                  &TFourWayBranch::BranchPipeSize,
                                                  &TFourWayBranch::SetBranchPipeSize),
              EnumList<TFourWayBranch, TMediaType>("Cmb_MediaType", "Media Type", &TFourWayBranch::MediaType,
                                                   &TFourWayBranch::SetMediaType),
              EnumList<TFourWayBranch, TPipeSize>("Cmb_Size", "Pipe Size", &TFourWayBranch::PipeSize,
                                                  &TFourWayBranch::SetPipeSize),
              CheckBox<TFourWayBranch>("Chk_HasFlanges", "Has Flanges", &TFourWayBranch::HasFlanges,
                                       &TFourWayBranch::SetHasFlanges),
          },
          [] { return std::make_unique<TFourWayBranch>(); }, parent)
{
    Cmb_BranchDirection = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BranchDirection")));
    Cmb_BranchSize = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BranchSize")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
}

} // namespace zet::heatbalance
