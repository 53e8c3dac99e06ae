#pragma once

#include "zet/data/ProgramModeView.h"
#include "zet/mainwindow/TFrm_Main.h"

#include <QPointer>

#include <functional>

namespace zet::program {

// The main window as the data module sees it when it applies the program
// mode: actions (and menu items with handlers of their own) are shown or
// hidden through their Visible flag, which leaves Enabled alone; the status
// bars by name. A window that is gone changes nothing. Without a refresh
// function of its own, the office status refresh is RefreshOfficeStatus.
class MainWindowModeView : public data::ProgramModeView {
public:
    explicit MainWindowModeView(mainwindow::TFrm_Main* window, std::function<void()> refreshOfficeStatus = {});
    void setComponentVisible(const QString& name, bool visible) override;
    void refreshOfficeStatus() override;
    void showStartScreen() override;
    void setActionEnabled(const QString& name, bool enabled) override;
    void executeAction(const QString& name) override;

private:
    QPointer<mainwindow::TFrm_Main> window_;
    std::function<void()> refresh_;
};

} // namespace zet::program
