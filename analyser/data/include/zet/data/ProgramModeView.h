#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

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

// A view over a window's object tree: components are found by object name
// among the window's descendants and shown or hidden through their "visible"
// property (actions and widgets alike). A window that is gone changes
// nothing.
class ObjectTreeModeView : public ProgramModeView {
public:
    explicit ObjectTreeModeView(QObject* window, std::function<void()> refreshOfficeStatus = {});
    void setComponentVisible(const QString& name, bool visible) override;
    void refreshOfficeStatus() override;

private:
    QPointer<QObject> window_;
    std::function<void()> refresh_;
};

} // namespace zet::data
