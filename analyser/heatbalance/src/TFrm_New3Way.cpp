#include "zet/heatbalance/TFrm_New3Way.h"

#include "zet/diagram/TThreeWayBranch.h"
#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

TFrm_New3Way::TFrm_New3Way(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_New3Way"), QStringLiteral("Set properties for a new 3-way branch object"),
          {
              EnumList<TThreeWayBranch, TThreeWayBranchDirection>("Cmb_BranchDirection", "Branch Direction",
                                                                  &TThreeWayBranch::BranchDirection,
                                                                  &TThreeWayBranch::SetBranchDirection),
              EnumList<TThreeWayBranch, TPipeSize>("Cmb_BranchSize", "Branch Pipe Size",
                                                   &TThreeWayBranch::BranchPipeSize,
                                                   &TThreeWayBranch::SetBranchPipeSize),
              EnumList<TThreeWayBranch, TMediaType>(
                  "Cmb_MediaType", "Media Type", &TThreeWayBranch::MediaType, &TThreeWayBranch::SetMediaType),
              EnumList<TThreeWayBranch, TPipeSize>("Cmb_Size", "Pipe Size", &TThreeWayBranch::PipeSize,
                                                   &TThreeWayBranch::SetPipeSize),
              CheckBox<TThreeWayBranch>("Chk_HasFlanges", "Has Flanges", &TThreeWayBranch::HasFlanges,
                                        &TThreeWayBranch::SetHasFlanges),
          },
          [] { return std::make_unique<TThreeWayBranch>(); }, parent)
{
    Cmb_BranchDirection = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BranchDirection")));
    Cmb_BranchSize = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BranchSize")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
}

} // namespace zet::heatbalance
