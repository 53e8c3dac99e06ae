#pragma once

namespace zet::program {

// Connects the numeric pages and stored data sets to the main window's
// actions: the hooks trialTableOpen, postTrialRow, loadData and
// viewInputForm of mainActionHooks().
void InstallPageHooks();

// At a close request of the main window: a value typed into an input page
// and not yet stored is stored now. When the data module refuses it (it
// says why), the window stays open with the text in its edit, to be mended
// or dropped with Esc; false then.
bool PagesAllowClose();

// Before a dialog opens over the input pages: a value typed into an input
// page and not yet stored is stored now, so the refusal of a text that is
// no number shows over the main window, not over the dialog. Refused, the
// text stays in its edit with the focus, and false tells the caller not to
// open the dialog.
bool PendingInputStored();

} // namespace zet::program
