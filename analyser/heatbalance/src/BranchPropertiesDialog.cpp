/*
 * Builds a property dialog for branch-like elements. It passes its control specs to
 * ElementPropertiesDialog, then fetches five of the created widgets by object name into typed
 * members so callers can reach them directly.
 */
#include "zet/heatbalance/BranchPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

BranchPropertiesDialog::BranchPropertiesDialog(const QString& objectName, const QString& caption,
                                               std::vector<ElementControl> controls, BackupFactory makeBackup,
                                               QWidget* parent)
    : ElementPropertiesDialog(objectName, caption, std::move(controls), std::move(makeBackup), parent)
{
    // Each lookup matches a spec name from the controls, and a name with no spec leaves its member
    // null.
    Cmb_BranchDirection = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BranchDirection")));
    Cmb_BranchSize = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_BranchSize")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
}

} // namespace zet::heatbalance
