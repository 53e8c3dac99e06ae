#pragma once

#include <QString>


namespace zet::data {

// What the data module changes in the main window for the program mode: the
// visibility of actions, one menu item and the two status bars, named as the
// main window names them ("Action_ConfigVessels", "Mnu_TransferToOffice",
// "StatusBar1", ...), and the office status refresh.
class ProgramModeView {
public:
    virtual ~ProgramModeView() = default;
    // Unknown names change nothing.
    virtual void setComponentVisible(const QString& name, bool visible) = 0;
    virtual void refreshOfficeStatus() = 0;

    // Office mode: the main window's side of opening a vessel and importing
    // data. By default they change nothing.
    // Back to the start screen: pages, plot, right panel, trend and diagram
    // hidden, the heading shown.
    virtual void showStartScreen() {}
    // An action's Enabled flag, by name; unknown names change nothing.
    virtual void setActionEnabled(const QString& name, bool enabled) { Q_UNUSED(name) Q_UNUSED(enabled) }
    // Executes an action by name (a disabled action does nothing).
    virtual void executeAction(const QString& name) { Q_UNUSED(name) }
};

} // namespace zet::data
