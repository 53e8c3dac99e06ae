#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace zet::ui {

// Shows an exception the way the class library's application exception box
// did: one error box with the exception's message; the program goes on.
void showException(const std::exception_ptr& error);

// Runs `body`; an exception that leaves it is shown with showException and
// swallowed. Returns false when that happened. Use it in slots and handlers
// that Qt calls, so no exception ever unwinds through the event loop.
bool guarded(const std::function<void()>& body);

// A QApplication whose notify() catches every exception that leaves an event
// handler and shows it, so the program keeps running. It also scales every
// window's design geometry to the window's font as the window is first
// polished (ScaleFormToFont). A key that closes an open drop-down list
// ends with the list (see notify).
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Delivers a key event; the press of a key that closed a list ends here.
    bool endsWithTheList(QObject* receiver, QEvent* event);

    // The key whose shortcut check closed a drop-down list, until its press
    // or its release has come.
    int keyThatClosedAList_ = 0;
};

} // namespace zet::ui
