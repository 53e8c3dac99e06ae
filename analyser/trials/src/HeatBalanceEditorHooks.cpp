/*
 * Installs the heat balance editor action, which opens the heat balance dialog over the main
 * window only while that window exists and its administration mode is active, running the dialog
 * inside ui::guarded.
 */
#include "zet/trials/HeatBalanceEditorHooks.h"

#include "zet/heatbalance/TFrm_HeatBalance.h"
#include "zet/trials/AdministrationMode.h"
#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/ModalDialog.h"
#include "zet/trials/TFrm_Main.h"
#include "zet/ui/GuardedApplication.h"

#include <QPointer>

namespace zet::trials {

namespace {

QPointer<heatbalance::TFrm_HeatBalance> Frm_HeatBalance;

} // namespace

void InstallHeatBalanceEditorHooks()
{
    mainActionHooks().heatBalanceEditor = [] {
        if (!Frm_Main || !Frm_Main->administrationMode() || !Frm_Main->administrationMode()->active())
            return;
        ui::guarded([] { ShowModalDialog(Frm_HeatBalance, Frm_Main); });
    };
}

} // namespace zet::trials
