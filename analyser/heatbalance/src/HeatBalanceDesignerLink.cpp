/*
 * Creates the editor window's run-time designer and configures it. It snaps to an 8 by 8 grid with
 * proportional sizing, uses high-contrast grab handles and keeps up to 255 undo steps. Ctrl works
 * with A, C, N, V, X and Z, and Del and Ins are active. Double clicks go to the window's handler,
 * the designer's own popup menu is suppressed, and it is attached to Frame21 in edit mode. The
 * HeatBalanceDesigner calls are passed to it unchanged.
 */
#include "zet/heatbalance/HeatBalanceDesigner.h"

// The editor window's designer: the run-time designer attached to Frame21.

#include "zet/designer/TRTDesigner.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/heatbalance/TFrm_HeatBalance.h"

#include <QPointer>

namespace zet::heatbalance {

using namespace zet::designer;
using namespace zet::diagram;

namespace {

class EditorDesigner : public HeatBalanceDesigner {
public:
    explicit EditorDesigner(TFrm_HeatBalance& window) : RTDesigner1(new TRTDesigner(&window))
    {
        RTDesigner1->setObjectName(QStringLiteral("RTDesigner1"));
        RTDesigner1->GrabHandleKind = TGrabHandleKind::gkHighContrast;
        RTDesigner1->GridX = 8;
        RTDesigner1->GridY = 8;
        TKeySupportObject keys;
        keys.A = keys.C = keys.N = keys.V = keys.X = keys.Z = TKeySupportOptions::ksoCtrl;
        keys.Del = keys.Ins = TKeySupportOptions::ksoActive;
        RTDesigner1->KeySupportOptions = keys;
        RTDesigner1->Options = TRTDOptions{TRTDOption::rtdProportionalSizing, TRTDOption::rtdSnapToGrid};
        RTDesigner1->UndoLimit = 255;
        // The window is captured by reference, so it must outlive the designer.
        RTDesigner1->OnDblClick = [&window](DiagramControl& control) {
            window.RTDesigner1DblClick(&control);
        };
        // No menu of the designer's own: the window's context-menu handling
        // shows the element or background menu after the right press.
        RTDesigner1->OnGetPopupMenu = [](QMenu*& menu) { menu = nullptr; };
        RTDesigner1->AttachView(window.Frame21);
        RTDesigner1->SetEditMode(true);
    }
    ~EditorDesigner() override
    {
        // The QPointer becomes null once the designer has been destroyed elsewhere. Detaching and
        // deleting happen only while it still exists.
        if (RTDesigner1) {
            RTDesigner1->AttachView(nullptr);
            delete RTDesigner1.data();
        }
    }

    void SetBaseControl(DiagramScrollBox* box) override { RTDesigner1->SetBaseControl(box); }
    void CopySelectionToClipboard() override { RTDesigner1->CopySelectionToClipboard(); }
    void DeleteSelection() override { RTDesigner1->DeleteSelection(); }
    void PasteFromClipboard() override { RTDesigner1->PasteFromClipboard(); }
    void BringSelectionToFront() override { RTDesigner1->BringSelectionToFront(); }
    void SendSelectionToBack() override { RTDesigner1->SendSelectionToBack(); }

    QPointer<TRTDesigner> RTDesigner1;
};

} // namespace

std::unique_ptr<HeatBalanceDesigner> CreateHeatBalanceDesigner(TFrm_HeatBalance& window)
{
    return std::make_unique<EditorDesigner>(window);
}

} // namespace zet::heatbalance
