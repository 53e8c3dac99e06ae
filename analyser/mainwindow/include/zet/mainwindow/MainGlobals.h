#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace zet {
class InstanceLock;
}

namespace zet::help {
class HelpSystem;
}

namespace zet::mainwindow {

using zet::InstanceLock;
class TFrm_Main;

// The flags and references that the main window's parts share. All start
// false or empty and are used on the user-interface thread only.

extern TFrm_Main* Frm_Main; // the one main window while it exists

// Held from the program entry to the main window's close (single instance).
extern std::unique_ptr<InstanceLock> InstanceMutex;
// Context help of the whole program; none when the help file was missing.
extern std::unique_ptr<help::HelpSystem> HelpHook;

extern bool ResultsComputed;
extern bool PrintingInputForm;
extern bool ExportToPDF;
extern QString NumericReportKind; // "InputGroups" or "Results"
extern bool TransferToOfficeFlag;
extern QPointer<QWidget> HeatBalanceFrame; // the diagram frame while it is shown

// Opens the help topic of a context number (help buttons of dialogs); does
// nothing and returns false without context help.
bool ShowHelpContext(int context);

} // namespace zet::mainwindow
