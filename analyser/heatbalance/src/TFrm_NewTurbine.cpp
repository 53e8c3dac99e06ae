/*
 * Builds the property dialog for a new turbine. The base dialog gets three control descriptors and
 * a lambda that creates a new TTurbine. Each descriptor pairs a widget name and caption with a
 * TTurbine getter and setter: direction, media type and text lines. The constructor then looks up
 * those widgets by name and stores them in typed fields.
 */
#include "zet/heatbalance/TFrm_NewTurbine.h"

#include "zet/diagram/TTurbine.h"
#include <QComboBox>
#include <QPlainTextEdit>

namespace zet::heatbalance {

using namespace zet::diagram;

TFrm_NewTurbine::TFrm_NewTurbine(QWidget* parent)
    : ElementPropertiesDialog(
          QStringLiteral("Frm_NewTurbine"), QStringLiteral("Set properties for a new turbine object"),
          {
              EnumList<TTurbine, TTurbineDirection>("Cmb_Direction", "Direction", &TTurbine::Direction,
                                                    &TTurbine::SetDirection),
              EnumList<TTurbine, TMediaType>("Cmb_MediaType", "Media Type", &TTurbine::MediaType,
                                             &TTurbine::SetMediaType),
              MemoLines<TTurbine>("Memo_Lines", "Text String", &TTurbine::Lines, &TTurbine::SetLines),
          },
          [] { return std::make_unique<TTurbine>(); }, parent)
{
    // static_cast does no check, so each name here must match a descriptor above whose kind
    // creates that widget type.
    Cmb_Direction = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_Direction")));
    Cmb_MediaType = static_cast<QComboBox*>(ControlWidget(QStringLiteral("Cmb_MediaType")));
    Memo_Lines = static_cast<QPlainTextEdit*>(ControlWidget(QStringLiteral("Memo_Lines")));
}

} // namespace zet::heatbalance
