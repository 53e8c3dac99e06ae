/*
 * Emits activated() on each WindowActivate of the watched window, except the first one after the
 * user left this window for another program. The application's focus-window and application-state
 * signals track where focus went, so returning through another of the program's own windows still
 * counts as an activation.
 */
#include "zet/mainwindow/ActivationWatcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace zet::mainwindow {

ActivationWatcher::ActivationWatcher(QWidget* window) : QObject(window), window_(window)
{
    window_->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActivationWatcher::onFocusWindowChanged);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &ActivationWatcher::onApplicationStateChanged);
}

void ActivationWatcher::onFocusWindowChanged(QWindow* window)
{
    if (!window)
        return;
    // Back in the program through another of its windows.
    if (window != window_->windowHandle())
        leftToOtherProgram_ = false;
    lastFocus_ = window;
}

void ActivationWatcher::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Set only when the application goes inactive while the watched window held focus last.
    if (state != Qt::ApplicationActive && lastFocus_ && lastFocus_ == window_->windowHandle())
        leftToOtherProgram_ = true;
}

bool ActivationWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowActivate) {
        if (leftToOtherProgram_)
            leftToOtherProgram_ = false;
        else
            emit activated();
    }
    // The event is passed on in every case, so the window still gets its activation.
    return QObject::eventFilter(watched, event);
}

} // namespace zet::mainwindow
