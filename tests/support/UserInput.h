#pragma once

// Input as a user gives it, delivered as the window system delivers it: to a
// top-level window at a position, or as keys to the window that has the
// focus. Dialogs and message boxes come up for real and are answered by
// keys; every wait polls for a window or a state and runs events meanwhile.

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

class QAbstractItemView;
class QComboBox;
class QPushButton;
class QWidget;
class QWindow;

namespace zet {
class MessageSink;
}

namespace zet::test {

// Where the window system sends keys: the focus window, else the active
// window's; null when there is neither.
QWindow* keyWindow();
// What the window system does for a window that comes up: the window that
// holds `widget` takes the activation and the keyboard focus. False when it
// had not within `ms`.
bool activate(QWidget* widget, int ms = 5000);

// A left click at `pos` of `widget` (its centre when none), delivered to
// the widget's top-level window.
void clickAt(QWidget* widget, QPoint pos = QPoint(-1, -1));
// Keys to the focus window, one character after the other.
void typeKeys(const QString& text);
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Keys to the window that holds `w` (offscreen, the focus window can still be
// the one under a box that just closed), one character after the other.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeKeys(QWidget* w, const QString& text);

// Runs the events that are due, deferred deletions included, a few passes
// over (what a step has set off has then run).
void settle();
// Runs events until `done` holds; false after `ms`.
bool waitUntil(const std::function<bool()>& done, int ms = 20000);
// Runs events until `widget` is hidden or deleted; false after `ms`.
bool waitGone(QWidget* widget, int ms = 5000);

// Runs `body` on the next modal dialog that comes up above the modal widget
// of the time of the call, once it has the focus. One that never comes up,
// or that `body` leaves open, is a failure (the dialog is closed). A second
// call above the same widget ends the wait of the first as a failure.
void whenModal(std::function<void(QWidget*)> body, const char* what);
// Ends every wait of whenModal whose dialog has not come up, each a
// failure: for the end of a program run, so that no late dialog runs a body
// whose caller has gone.
void cancelPendingDialogs();

// Runs `body` once from the main event loop itself (not from a modal
// dialog's loop nor from a nested pass of events), as soon as no modal
// widget is up.
void atMainLoop(std::function<void()> body);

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

// The wheel turned by `notches` (positive: away from the user, up) with the
// pointer at `pos` of `widget` (its centre when none), delivered to the
// widget's top-level window, which hands it to the widget under the pointer.
void turnWheel(QWidget* widget, int notches, QPoint pos = QPoint(-1, -1));
// Tab (Shift+Tab when `backwards`) pressed until `widget` has the keyboard
// focus; false when it never came there.
bool tabTo(QWidget* widget, bool backwards = false);

// The column of `grid` whose title is `title`; when none, a failure and
// column 0.
int columnTitled(QAbstractItemView* grid, const QString& title);
// A click on the cell of row `row` under the title, scrolled into view first.
void clickCell(QAbstractItemView* grid, int row, const QString& title);
// Alt+`key`, the accelerator of `button`; returns once the button is shown
// released again (its click has then run).
void accelerator(QPushButton* button, Qt::Key key);

// Opens the list of `combo` by a click on it.
void openList(QComboBox* combo);
// Opens the list of `combo` by a click and clicks its item `text`.
void chooseByClick(QComboBox* combo, const QString& text);

} // namespace zet::test
