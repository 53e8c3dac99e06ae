#pragma once

#include "zet/diagram/DiagramControl.h"

namespace zet::diagram {

enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
template <> const QStringList& EnumIdentifiers<TAlign>();

// The container frame: root object of a stored diagram. Its one child is the
// diagram's scroll box.
class TFrame2 : public DiagramControl {
public:
    TFrame2();
    QString ClassName() const override { return QStringLiteral("TFrame2"); }
    const PropertyTable& Properties() const override;

    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value) { align_ = value; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value) { tabOrder_ = value; }

private:
    int helpContext_ = 105;
    TAlign align_ = TAlign::alNone;
    int tabOrder_ = 0;
};

} // namespace zet::diagram
