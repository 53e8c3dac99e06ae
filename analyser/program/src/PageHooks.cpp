/*
 * Installs the page action hooks and decides whether a value typed into the focused page edit can
 * be stored before the window closes or a dialog opens. PendingInputStored commits the edit and
 * detects a refusal by a change in the data module's refusal count. On a refusal it puts the typed
 * text back, marks it modified and returns the focus to the edit.
 */
#include "zet/program/PageHooks.h"

#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataLink.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_LoadData.h"

#include <memory>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::trial;

void InstallPageHooks()
{
    MainActionHooks& hooks = mainActionHooks();
    hooks.trialTableOpen = [] { return data::DM_System && data::DM_System->Tab_TrialData.active(); };
    hooks.postTrialRow = [] {
        if (!data::DM_System)
            return;
        db::Table& trial = data::DM_System->Tab_TrialData;
        // An inactive or empty trial table is left alone, so edit() is never called without a row.
        if (!trial.active() || trial.isEmpty())
            return;
        // Pending control values go into the record first; edit then post writes the current row
        // back.
        dbcontrols::DataLink::updateRecord(trial);
        trial.edit();
        trial.post();
    };
    hooks.loadData = [] {
        const auto dialog = std::make_unique<TFrm_LoadData>(Frm_Main);
        dialog->exec();
    };
    hooks.viewInputForm = [] { ShowCurrentDataSet(); };
}

bool PagesAllowClose()
{
    return PendingInputStored();
}

bool PendingInputStored()
{
    if (!Frm_Main || !data::DM_System)
        return true;
    // Only the edit with the focus can hold a typed text: leaving an edit
    // stores its text.
    auto* edit = qobject_cast<PageValueEdit*>(Frm_Main->focusWidget());
    if (!edit || !edit->link().modified())
        return true;
    const QString typed = edit->text();
    const int refusals = data::DM_System->trialTextRefusals();
    edit->commit();
    // Example: a count of 4 before and 4 after means the text was accepted, while 5 after means it
    // was refused.
    if (data::DM_System->trialTextRefusals() == refusals)
        return true;
    edit->setText(typed);
    edit->link().setModified(true);
    edit->setFocus();
    return false;
}

} // namespace zet::program
