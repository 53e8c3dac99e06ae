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
};

} // namespace zet::data
