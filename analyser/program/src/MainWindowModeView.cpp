/*
 * Gives the data module a program-mode view of the main window. Every call goes through a QPointer
 * and does nothing once the window is deleted. Names are looked up first as window actions; for
 * visibility only, they are also looked up as child widgets.
 */
#include "zet/program/MainWindowModeView.h"

#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/office/OfficeStatus.h"
#include "zet/ui/Action.h"

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::office;

MainWindowModeView::MainWindowModeView(TFrm_Main* window, std::function<void()> refreshOfficeStatus)
    : window_(window), refresh_(std::move(refreshOfficeStatus))
{
}

void MainWindowModeView::setComponentVisible(const QString& name, bool visible)
{
    if (!window_)
        return;
    // An action wins over a widget of the same name, and a name that matches neither is ignored.
    if (ui::Action* action = window_->action(name)) {
        action->setVisible(visible);
        return;
    }
    if (auto* widget = window_->findChild<QWidget*>(name))
        widget->setVisible(visible);
}

void MainWindowModeView::refreshOfficeStatus()
{
    // An injected refresh function replaces the default and runs even after the window is gone.
    if (refresh_)
        refresh_();
    else if (window_)
        RefreshOfficeStatus(*window_);
}

void MainWindowModeView::showStartScreen()
{
    if (window_)
        window_->views()->showStartScreen();
}

void MainWindowModeView::setActionEnabled(const QString& name, bool enabled)
{
    if (!window_)
        return;
    if (ui::Action* action = window_->action(name))
        action->setEnabled(enabled);
}

void MainWindowModeView::executeAction(const QString& name)
{
    if (!window_)
        return;
    if (ui::Action* action = window_->action(name))
        action->execute();
}

} // namespace zet::program
