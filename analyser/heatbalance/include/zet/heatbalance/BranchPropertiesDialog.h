/*
 * Declares the property dialog of a branch element: five controls are described as ElementControl
 * entries, each bound to a getter and setter of the element class. The protected template
 * constructor builds that list with Controls and adds a factory that makes a default element, then
 * hands both to the private constructor, which takes no element type.
 */
#pragma once

#include "zet/heatbalance/ElementPropertiesDialog.h"

#include <memory>

class QCheckBox;
class QComboBox;

namespace zet::heatbalance {

// The property dialog of a branch (three-way or four-way): its direction,
// branch pipe size, media, pipe size and flanges, over branch class E whose
// direction type is Direction.
class BranchPropertiesDialog : public ElementPropertiesDialog {
    Q_OBJECT
public:
    // The object names here are the same as those given to the entries in Controls.
    QComboBox* Cmb_BranchDirection;
    QComboBox* Cmb_BranchSize;
    QComboBox* Cmb_MediaType;
    QComboBox* Cmb_Size;
    QCheckBox* Chk_HasFlanges;

protected:
    // The two pointer arguments only carry the types E and Direction; their values are never read.
    template <class E, class Direction>
    BranchPropertiesDialog(const QString& objectName, const QString& caption, E*, Direction*, QWidget* parent)
        : BranchPropertiesDialog(
              objectName, caption, Controls<E, Direction>(), [] { return std::make_unique<E>(); }, parent)
    {
    }

private:
    BranchPropertiesDialog(const QString& objectName, const QString& caption,
                           std::vector<ElementControl> controls, BackupFactory makeBackup, QWidget* parent);

    // The list order is the control order. E must provide all five getter and setter pairs, with
    // the direction of type Direction and both sizes of type TPipeSize.
    template <class E, class Direction> static std::vector<ElementControl> Controls()
    {
        return {
            EnumList<E, Direction>("Cmb_BranchDirection", "Branch Direction", &E::BranchDirection,
                                   &E::SetBranchDirection),
            EnumList<E, diagram::TPipeSize>("Cmb_BranchSize", "Branch Pipe Size", &E::BranchPipeSize,
                                   &E::SetBranchPipeSize),
            EnumList<E, diagram::TMediaType>("Cmb_MediaType", "Media Type", &E::MediaType, &E::SetMediaType),
            EnumList<E, diagram::TPipeSize>("Cmb_Size", "Pipe Size", &E::PipeSize, &E::SetPipeSize),
            CheckBox<E>("Chk_HasFlanges", "Has Flanges", &E::HasFlanges, &E::SetHasFlanges),
        };
    }
};

} // namespace zet::heatbalance
