/*
 * Fixture for main-window tests. The constructor saves ZET_REGISTRY, points it at registry.ini in
 * the fixture's temporary folder, stores the administrator password there, and clears the global
 * hooks and flags so that no state leaks in from another test. The destructor clears the hooks and
 * mode again and restores the variable. WhenShown polls for a modal dialog so that a test can act
 * on it while the call that opened it is still blocked.
 */
#include "ActionsFixture.h"

#include "zet/data/AdministratorPassword.h"
#include "zet/data/Globals.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"

#include <QTimer>

namespace zet::test {

// Both the value and whether it was set are kept, so the destructor can tell an empty variable
// from an absent one.
ActionsFixture::ActionsFixture()
    : savedRegistry_(qgetenv("ZET_REGISTRY")), hadRegistry_(qEnvironmentVariableIsSet("ZET_REGISTRY"))
{
    qputenv("ZET_REGISTRY", registryFile().toLocal8Bit());
    // The lowest count the check accepts keeps the suite quick.
    data::WriteAdministratorPassword(registryFile(), data::AdministratorPasswordSpellings("kelvin"),
                                     data::AdminPasswordMinIterations);
    // The hook objects are global and returned by reference, so assigning {} resets whatever an
    // earlier test installed.
    mainwindow::mainWindowHooks() = {};
    mainwindow::mainActionHooks() = {};
    data::ProgramMode = data::ModeNormal;
    mainwindow::ResultsComputed = false;
    mainwindow::PrintingInputForm = false;
    mainwindow::TransferToOfficeFlag = false;
}

ActionsFixture::~ActionsFixture()
{
    mainwindow::mainWindowHooks() = {};
    mainwindow::mainActionHooks() = {};
    data::ProgramMode = data::ModeNormal;
    if (hadRegistry_)
        qputenv("ZET_REGISTRY", savedRegistry_);
    else
        qunsetenv("ZET_REGISTRY");
}

std::unique_ptr<mainwindow::TFrm_Main> ActionsFixture::makeWindow()
{
    // No help file in the folder: the window says so once; tests look at
    // the messages that come after.
    auto window = std::make_unique<mainwindow::TFrm_Main>(folder.path());
    // Drops the missing-help-file message so that tests see only their own messages.
    messages->messages.clear();
    return window;
}

void WhenShown(const std::function<QWidget*()>& reference, std::function<void(QWidget*)> act)
{
    // The timer has no parent and deletes itself once the dialog is found. Polling every 10 ms
    // runs inside the dialog's modal event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, reference, act] {
        if (QWidget* dialog = reference(); dialog && dialog->isVisible()) {
            // Stopped before act, so a nested event loop started inside act cannot fire the timer
            // again.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

} // namespace zet::test
