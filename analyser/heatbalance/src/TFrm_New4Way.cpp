/*
 * A dialog for 4-way branch properties, built wholly by BranchPropertiesDialog; the null pointers
 * are cast only so that they carry the 4-way branch and direction types to the base constructor.
 */
#include "zet/heatbalance/TFrm_New4Way.h"

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_New4Way::TFrm_New4Way(QWidget* parent)
    : BranchPropertiesDialog(QStringLiteral("Frm_New4Way"), QStringLiteral("4-Way Branch Properties."),
                             static_cast<TFourWayBranch*>(nullptr),
                             static_cast<TFourWayBranchDirection*>(nullptr), parent)
{
}

} // namespace zet::heatbalance
