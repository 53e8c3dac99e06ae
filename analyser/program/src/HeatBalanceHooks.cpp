#include "zet/program/HeatBalanceHooks.h"

#include "zet/heatbalance/HeatBalanceView.h"
#include "zet/heatbalance/TFrm_HBKVPresent.h"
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

QPointer<heatbalance::TFrm_HBKVPresent> Frm_HBKVPresent;

} // namespace

void InstallHeatBalanceHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.viewHeatBalanceKeyValues = [] { ShowModalDialog(Frm_HBKVPresent, Frm_Main); };
    // The view's and the print-out's errors (an unreadable diagram file, a
    // missing library export) go to the error box.
    hooks.viewHeatBalance = [] {
        if (Frm_Main)
            ui::guarded([] { Action_ViewHeatBalanceExecute(*Frm_Main); });
    };
    hooks.printHeatBalance = [] {
        if (Frm_Main)
            ui::guarded([] { Action_PrintHeatBalanceExecute(*Frm_Main); });
    };
}

} // namespace zet::program
