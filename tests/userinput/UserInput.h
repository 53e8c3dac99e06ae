#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <ostream>

// Texts in failure messages.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

class QWidget;

namespace zet::test {

// Input as the window system delivers it: to a top-level window at a
// position, or as keys to the window that has the focus.

// A left click at `pos` of `widget` (its centre when none), delivered to
// the widget's top-level window.
void clickAt(QWidget* widget, QPoint pos = QPoint(-1, -1));
// Keys to the focus window, one character after the other.
void typeKeys(const QString& text);
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Runs `body` on the next modal dialog that comes up; one that never comes
// up, or that `body` leaves open, is a failure (the dialog is closed).
void whenModal(std::function<void(QWidget*)> body, const char* what);
// Runs events until `done` holds; false after `ms`.
bool waitUntil(const std::function<bool()>& done, int ms = 20000);

} // namespace zet::test
