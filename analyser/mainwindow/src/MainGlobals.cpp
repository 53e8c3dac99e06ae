/*
 * Defines the main window's shared global state and a help lookup.
 */
#include "zet/mainwindow/MainGlobals.h"

#include "zet/help/HelpSystem.h"
#include "zet/mainwindow/InstanceLock.h"

namespace zet::mainwindow {

TFrm_Main* Frm_Main = nullptr;
std::unique_ptr<InstanceLock> InstanceMutex;
std::unique_ptr<help::HelpSystem> HelpHook;
bool ResultsComputed = false;
bool PrintingInputForm = false;
bool ExportToPDF = false;
QString NumericReportKind;
bool TransferToOfficeFlag = false;
QPointer<QWidget> HeatBalanceFrame;

bool ShowHelpContext(int context)
{
    // Returns false when no help system is installed; otherwise returns whatever showContext
    // reports.
    return HelpHook && HelpHook->showContext(context);
}

} // namespace zet::mainwindow
