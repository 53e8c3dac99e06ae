#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>

// Texts in failure messages.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

class QComboBox;
class QWidget;

namespace zet {
class MessageSink;
}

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

// The program's own message boxes (real modal windows that take the focus)
// for the life of this object, in place of the sink installed before.
class RealMessageBoxes {
public:
    RealMessageBoxes();
    ~RealMessageBoxes();
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

private:
    std::shared_ptr<MessageSink> previous_;
};

// Runs `action` (input that brings up a message box, at once or later), then
// answers the first box that comes up by `key` sent to it as a user presses
// it, and returns the box's text once the box has gone. No box is a failure
// (and an empty text); a second box before the first has gone is closed by
// Esc and is a failure.
QString answerNextBox(const std::function<void()>& action, int key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Opens the list of `combo` by a click on it.
void openList(QComboBox* combo);
// Opens the list of `combo` by a click and clicks its item `text`.
void chooseByClick(QComboBox* combo, const QString& text);

} // namespace zet::test
