/*
 * Sets the action that views heat balance key values to open that dialog modally over the main
 * window, held between uses in a file-scope QPointer.
 */
#include "zet/trials/HeatBalanceHooks.h"

#include "zet/heatbalance/TFrm_HBKVPresent.h"
#include "zet/trials/MainActionHooks.h"
#include "zet/trials/MainGlobals.h"
#include "zet/trials/ModalDialog.h"
#include "zet/trials/TFrm_Main.h"

#include <QPointer>

namespace zet::trials {

namespace {

QPointer<heatbalance::TFrm_HBKVPresent> Frm_HBKVPresent;

} // namespace

void InstallHeatBalanceHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.viewHeatBalanceKeyValues = [] { ShowModalDialog(Frm_HBKVPresent, Frm_Main); };
}

} // namespace zet::trials
