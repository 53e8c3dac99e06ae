/*
 * A dialog for a new 3-way branch, built wholly by BranchPropertiesDialog; the null pointers are
 * cast only so that they carry the 3-way branch and direction types to the base constructor.
 */
#include "zet/heatbalance/TFrm_New3Way.h"

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_New3Way::TFrm_New3Way(QWidget* parent)
    : BranchPropertiesDialog(
          QStringLiteral("Frm_New3Way"), QStringLiteral("Set properties for a new 3-way branch object"),
          static_cast<TThreeWayBranch*>(nullptr), static_cast<TThreeWayBranchDirection*>(nullptr), parent)
{
}

} // namespace zet::heatbalance
