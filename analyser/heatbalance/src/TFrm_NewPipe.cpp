/*
 * A dialog for a new pipe, built by ElementPropertiesDialog from control descriptions that bind
 * the two arrow types, direction, media type, pipe size and flanges to TPipe getters and setters,
 * plus a factory for a fresh TPipe. The constructor then finds each created control by its object
 * name and stores a typed pointer for later use.
 */
#include "zet/heatbalance/TFrm_NewPipe.h"

#include "zet/diagram/TPipe.h"
#include <QCheckBox>
#include <QComboBox>

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_NewPipe::TFrm_NewPipe(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_NewPipe"), QStringLiteral("Set properties for a new pipe object"),
          {
              EnumList<TPipe, TArrowType>("Cmb_ArrowStart", "Arrow at Start", &TPipe::ArrowStart,
                                          &TPipe::SetArrowStart),
              EnumList<TPipe, TArrowType>("Cmb_ArrowEnd", "Arrow at End", &TPipe::ArrowEnd,
                                          &TPipe::SetArrowEnd),
              EnumList<TPipe, TDirection>("Cmb_Direction", "Direction", &TPipe::Direction,
                                          &TPipe::SetDirection),
              EnumList<TPipe, TMediaType>("Cmb_MediaType", "Media Type", &TPipe::MediaType,
                                          &TPipe::SetMediaType),
              EnumList<TPipe, TPipeSize>("Cmb_Size", "Pipe Size", &TPipe::PipeSize, &TPipe::SetPipeSize),
              CheckBox<TPipe>("Chk_HasFlanges", "Has Flanges", &TPipe::HasFlanges, &TPipe::SetHasFlanges),
          },
          [] { return std::make_unique<TPipe>(); }, parent)
{
    // Each name must equal one declared above, and the cast type must match its kind, combo box
    // for EnumList and check box for CheckBox.
    Cmb_ArrowStart = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_ArrowStart")));
    Cmb_ArrowEnd = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_ArrowEnd")));
    Cmb_Direction = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Direction")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Size = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Size")));
    Chk_HasFlanges = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasFlanges")));
}

} // namespace zet::heatbalance
