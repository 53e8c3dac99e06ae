/*
 * Installs the heat-balance editor hook. It opens the heat-balance dialog modally over the main
 * window, with its errors handled by ui::guarded, but only when the main window exists and its
 * administration mode is present and active.
 */
#include "zet/program/HeatBalanceEditorHooks.h"

#include "zet/heatbalance/TFrm_HeatBalance.h"
#include "zet/mainwindow/AdministrationMode.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/ModalDialog.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/ui/GuardedApplication.h"

#include <QPointer>

namespace zet::program {

using namespace zet::heatbalance;
using namespace zet::mainwindow;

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

} // namespace zet::program
