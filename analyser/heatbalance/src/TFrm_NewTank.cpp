/*
 * A dialog for a new tank, built by ElementPropertiesDialog from control descriptions bound to
 * TTank getters and setters, including a multi-line text field, plus a factory for a fresh TTank.
 * The constructor then finds each created control by its object name and keeps a typed pointer to
 * it.
 */
#include "zet/heatbalance/TFrm_NewTank.h"

#include "zet/diagram/TTank.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_NewTank::TFrm_NewTank(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_NewTank"), QStringLiteral("Set properties for a new tank object"),
          {
              EnumList<TTank, TMediaType>("Cmb_MediaType", "Media Type", &TTank::MediaType,
                                          &TTank::SetMediaType),
              EnumList<TTank, TTankShape>("Cmb_Shape", "Shape", &TTank::Shape, &TTank::SetShape),
              EnumList<TTank, TTankSprayDirection>("Cmb_SprayDirection", "Inlet Spray Direction",
                                                   &TTank::SprayDirection, &TTank::SetSprayDirection),
              CheckBox<TTank>("Chk_HasLegs", "Has Legs", &TTank::HasLegs, &TTank::SetHasLegs),
              MemoLines<TTank>("Memo_Lines", "Text String", &TTank::Lines, &TTank::SetLines),
          },
          [] { return std::make_unique<TTank>(); }, parent)
{
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Cmb_Shape = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Shape")));
    Cmb_SprayDirection = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_SprayDirection")));
    Chk_HasLegs = static_cast<QCheckBox*>(ControlWidget(QStringLiteral("Chk_HasLegs")));
    // The memo description is looked up as a QPlainTextEdit, so the base has to create that widget
    // type for Memo_Lines.
    Memo_Lines = static_cast<QPlainTextEdit*>(ControlWidget(QStringLiteral("Memo_Lines")));
}

} // namespace zet::heatbalance
