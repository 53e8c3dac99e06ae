#pragma once

#include "zet/diagram/DiagramScrollBox.h"

#include <memory>

namespace zet::heatbalance {

class TFrm_HeatBalance;

// What the heat-balance editor window asks of the run-time designer that
// works on its diagram: the element menu's commands and the surface the
// designer works on. The designer selects on the right press and leaves the
// context-menu event to the window; it reports double clicks on an element
// through the window's RTDesigner1DblClick.
class HeatBalanceDesigner {
public:
    virtual ~HeatBalanceDesigner() = default;

    // The scroll box the designer works on (its base control); null for none.
    // Called whenever the window's diagram is replaced.
    virtual void SetBaseControl(diagram::DiagramScrollBox* box) = 0;

    virtual void CopySelectionToClipboard() = 0;
    virtual void DeleteSelection() = 0;
    virtual void PasteFromClipboard() = 0;
    virtual void BringSelectionToFront() = 0;
    virtual void SendSelectionToBack() = 0;
};

// The designer for the window's Frame21, set up as the window wants it (edit
// mode, high-contrast grab handles, an 8-pixel grid with snapping,
// proportional sizing, the Ctrl+A/C/N/V/X/Z, Del and Ins keys, 255 undo
// steps); null when the program is built without a designer.
std::unique_ptr<HeatBalanceDesigner> CreateHeatBalanceDesigner(TFrm_HeatBalance& window);

} // namespace zet::heatbalance
