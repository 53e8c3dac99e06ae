/*
 * Drives the application under test as a user would. Clicks, wheel turns and keys go to a
 * top-level QWindow at a mapped position, and Qt routes them on to the widget there as it does
 * real input. Dialogs and message boxes are answered from 5 ms poll timers, which also fire inside
 * whatever event loop is running, a modal dialog's own exec() included. Each poll watches
 * QApplication::activeModalWidget() for a window other than the one that was modal at the call.
 * whenModal keeps its open waits in a shared list, so a later call or cancelPendingDialogs can end
 * them, and waitUntil underlies the bounded waits by running events in short slices.
 */
#include "UserInput.h"

#include "zet/common/Messages.h"
#include "zet/ui/MessageBoxSink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zet::test {

namespace {

// The waits of whenModal whose dialog has not come up yet.
struct PendingDialog {
    // The wait's own timer. It is null once deleted and inactive once stopped, and either state
    // marks an entry that is over.
    QPointer<QTimer> poll;
    // The modal widget current at the call. It is null both when none was up and when that widget
    // has since been deleted, and both then match a later call made with no modal up.
    QPointer<QWidget> outer;
    // Label for the failure message. The pointer is kept, not the text, so the string must outlive
    // the wait.
    const char* what;
};
std::vector<PendingDialog>& pendingDialogs()
{
    // A function-local static, so the list exists before its first use and is shared by every
    // call.
    static std::vector<PendingDialog> pending;
    return pending;
}

// Ends the waits above `outer` (or all), each a failure.
void cancelPending(bool all, QWidget* outer)
{
    auto& pending = pendingDialogs();
    for (auto it = pending.begin(); it != pending.end();) {
        // Entries whose poll already found its dialog or timed out are dropped silently; only live
        // waits are reported.
        if (!it->poll || !it->poll->isActive()) {
            it = pending.erase(it);
        } else if (all || it->outer == outer) {
            ADD_FAILURE() << "no dialog came up: " << it->what;
            it->poll->stop();
            // The lambda and its captured body go with the timer, so a late dialog can no longer
            // run that body.
            it->poll->deleteLater();
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

QWindow* keyWindow()
{
    // An open list or menu never takes the focus on X11: the server hands
    // its keys to the window it opened over, and the toolkit passes them on
    // to it. The offscreen platform gives the popup the focus instead.
    if (QWidget* popup = QApplication::activePopupWidget())
        if (QWidget* owner = popup->parentWidget())
            if (QWindow* under = owner->window()->windowHandle())
                return under;
    // Without a popup, the order is the focus window, then the active widget's top-level window,
    // whose native handle may not exist yet and so also gives null.
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    if (QWidget* active = QApplication::activeWindow())
        return active->window()->windowHandle();
    return nullptr;
}

bool activate(QWidget* widget, int ms)
{
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    if (!handle)
        return false;
    const auto ready = [top, handle] {
        return QGuiApplication::focusWindow() == handle && handle->isExposed() &&
               QApplication::activeWindow() == top;
    };
    // Returns at once, without asking for activation again, when all three conditions already
    // hold.
    if (ready())
        return true;
    // Asks the window system and also sets Qt's active window directly. ready() still waits for
    // the focus window and the exposure, which only the platform grants.
    top->activateWindow();
    QApplication::setActiveWindow(top);
    return waitUntil(ready, ms);
}

void clickAt(QWidget* widget, QPoint pos)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName();
    // (-1,-1) is the default of the declaration; any other point, even one outside the rect, is
    // used as given.
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr) << widget->objectName();
    // The point is mapped into the top-level widget because the event goes to its QWindow. Qt then
    // delivers it to whichever child is under that point, as for a real click.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), pos));
}

void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        // The key window is looked up again for each character, since a key can open or close a
        // popup or dialog and move the focus.
        QWindow* focus = keyWindow();
        ASSERT_NE(focus, nullptr);
        // Each character goes as its Latin-1 value; a character outside Latin-1 becomes 0.
        QTest::keyClick(focus, c.toLatin1());
    }
}

void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWindow* focus = keyWindow();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers)
{
    // Goes to w's own top-level window, whatever holds the focus. w's window must already have a
    // native handle.
    QTest::keyClick(w->window()->windowHandle(), Qt::Key(key), modifiers);
}

void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(w->window()->windowHandle(), c.toLatin1());
}

void whenModal(std::function<void(QWidget*)> body, const char* what)
{
    // Taken before cancelPending, so this call ends an earlier wait above the same widget. The
    // QPointer turns null rather than dangling if that widget is deleted.
    QPointer<QWidget> outer = QApplication::activeModalWidget();
    cancelPending(false, outer);
    // Has no parent. It is deleted through deleteLater when the dialog comes, when 30 s pass, or
    // when cancelPending ends it.
    auto* poll = new QTimer;
    pendingDialogs().push_back({poll, outer, what});
    poll->setInterval(5);
    // Shared, so the copy in the lambda keeps the clock alive. Time counts from this call, not
    // from the first timeout.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, outer, clock, body = std::move(body), what] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == outer || !modal->isVisible()) {
            // After 30 s the wait fails once and ends; its list entry then reads as inactive and
            // is dropped on the next cancel.
            if (clock->elapsed() > 30000) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no dialog came up: " << what;
            }
            return;
        }
        // Stopped before the body runs, because the body may run nested event loops in which this
        // timer would otherwise fire again on the same dialog.
        poll->stop();
        poll->deleteLater();
        // Guarded, so the check after the body sees null if the body deleted the dialog.
        QPointer<QWidget> dialog = modal;
        (void)activate(modal);
        try {
            body(modal);
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": exception " << e.what();
        }
        // A body must leave the dialog closed. One still visible is a failure and is rejected, or
        // closed when it is not a QDialog, so that the caller's loop can go on.
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open: " << what;
            if (auto* d = qobject_cast<QDialog*>(dialog.data()))
                d->reject();
            else
                dialog->close();
        }
    });
    poll->start();
}

void settle()
{
    // A single pass runs only what is already queued. Events posted during it, and the deletions
    // those request, run on a later pass, so chains longer than three passes can still be pending.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletions are sent explicitly, so objects given to deleteLater, such as
        // finished poll timers, are really gone after settle.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void cancelPendingDialogs()
{
    cancelPending(true, nullptr);
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // done is checked first, so a condition that already holds returns without running events.
    // Otherwise events run in 5 ms slices, and the limit is checked only between slices, so the
    // wait can pass ms by up to one slice.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

bool waitGone(QWidget* widget, int ms)
{
    // The guard lets a deleted widget count as gone instead of being read after deletion.
    const QPointer<QWidget> guard = widget;
    return waitUntil([guard] { return !guard || !guard->isVisible(); }, ms);
}

void atMainLoop(std::function<void()> body)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, body = std::move(body)]() mutable {
        // Runs only at event-loop depth 1, the outermost exec(), with no modal widget up. From a
        // deeper loop the timer just fires again 5 ms later.
        if (QThread::currentThread()->loopLevel() != 1 || QApplication::activeModalWidget())
            return;
        poll->stop();
        // The timer goes with this function object; the body runs from here.
        const std::function<void()> run = std::move(body);
        poll->deleteLater();
        run();
    });
    poll->start();
}

// setMessageSink returns the sink it replaces, and this is kept for the destructor to put back.
// Nested objects therefore restore in reverse order of creation.
RealMessageBoxes::RealMessageBoxes() : previous_(setMessageSink(std::make_shared<ui::MessageBoxSink>())) {}

RealMessageBoxes::~RealMessageBoxes()
{
    setMessageSink(previous_);
}

QString answerNextBox(const std::function<void()>& action, int key, Qt::KeyboardModifiers modifiers)
{
    struct Answer {
        QPointer<QMessageBox> box;
        QPointer<QWidget> owner; // the window the box was put up over
        QString text;
        bool answered = false;
    };
    auto answer = std::make_shared<Answer>();
    // A box already modal at the call is not taken as this action's answer.
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [answer, outer, key, modifiers] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The dynamic property marks the box itself as handled, so each box is acted on once,
        // however often the poll sees it while it closes.
        if (!box || box == outer || !box->isVisible() || box->property("zetAnswered").toBool())
            return;
        box->setProperty("zetAnswered", true);
        (void)activate(box);
        // answered never resets, so any later box within this call is refused by Esc and counted
        // as a failure.
        if (answer->answered) {
            ADD_FAILURE() << "a second box came up: " << box->text();
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            return;
        }
        answer->box = box;
        // The owner is remembered so the activation can be given back once the box is gone.
        answer->owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        answer->text = box->text();
        answer->answered = true;
        QTest::keyClick(box->windowHandle(), Qt::Key(key), modifiers);
    });
    poll->start();
    // The action runs after the poll has started. A box the action opens at once, inside its own
    // exec(), is therefore answered from that nested loop.
    action();
    const bool closed =
        waitUntil([answer] { return answer->answered && (!answer->box || !answer->box->isVisible()); });
    poll->stop();
    delete poll;
    // The window system gives the activation back to the window under the
    // box (the offscreen platform does not).
    if (QWidget* owner = answer->owner; owner && owner->isVisible() && !QApplication::activeWindow())
        (void)activate(owner);
    // When no box came, the returned text is an empty string.
    if (!answer->answered)
        ADD_FAILURE() << "no message box came up";
    else if (!closed)
        ADD_FAILURE() << "the box stayed open: " << answer->text;
    return answer->text;
}

void turnWheel(QWidget* widget, int notches, QPoint pos)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName();
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << widget->objectName();
    const QPointF local = widget->mapTo(top, pos);
    const QPointF global = widget->mapToGlobal(pos);
    // One event per notch, as a mouse with a notched wheel sends them.
    for (int i = 0; i < std::abs(notches); ++i) {
        // 120 is one notch in Qt's eighth-of-a-degree units (15 degrees), and the sign gives the
        // direction, so notches of -3 sends three events of -120.
        QWheelEvent wheel(local, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                          QPointingDevice::primaryPointingDevice());
        // Sent, not posted, so each event is handled before the next one is built.
        QCoreApplication::sendEvent(window, &wheel);
    }
}

bool tabTo(QWidget* widget, bool backwards)
{
    const QWidget* top = widget->window();
    // At most 100 presses, so a widget outside the tab chain cannot loop forever. The focus is
    // checked before each press, so a widget that already has it takes no press.
    for (int i = 0; i < 100; ++i) {
        if (widget->hasFocus())
            return true;
        QWindow* window = top->windowHandle();
        if (!window)
            return false;
        QTest::keyClick(window, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // Checks the result of the last press, since the loop checks only before pressing.
    return widget->hasFocus();
}

void openList(QComboBox* combo)
{
    ASSERT_NE(combo, nullptr);
    clickAt(combo);
    ASSERT_TRUE(waitUntil([combo] { return combo->view()->isVisible(); }, 5000))
        << "the list of " << combo->objectName() << " did not open";
}

void chooseByClick(QComboBox* combo, const QString& text)
{
    openList(combo);
    // An ASSERT inside openList returns only from openList, so this check keeps the helper from
    // going on after it failed.
    if (::testing::Test::HasFatalFailure())
        return;
    const int row = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(row, 0) << combo->objectName() << " offers no " << text;
    QAbstractItemView* view = combo->view();
    // The index uses the combo's model column and the view's root, as the list shows them,
    // matching the row that findText reports.
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    // visualRect is in viewport coordinates, so the click goes to the viewport after the item has
    // been scrolled into view.
    clickAt(view->viewport(), view->visualRect(index).center());
    ASSERT_TRUE(waitUntil([view] { return !view->isVisible(); }, 5000)) << "the list stayed open";
}

int columnTitled(QAbstractItemView* grid, const QString& title)
{
    const QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title)
            return c;
    ADD_FAILURE() << "no column " << title;
    // Column 0 is returned after the failure, so callers still get a usable column and the test
    // goes on.
    return 0;
}

void clickCell(QAbstractItemView* grid, int row, const QString& title)
{
    const QModelIndex index = grid->model()->index(row, columnTitled(grid, title));
    grid->scrollTo(index);
    clickAt(grid->viewport(), grid->visualRect(index).center());
    // Lets what the click set off run before the caller checks it.
    settle();
}

void accelerator(QPushButton* button, Qt::Key key)
{
    pressKey(key, Qt::AltModifier);
    // Waits up to 10 s. A button that was never shown pressed reads as released at once, and the
    // wait then ends immediately.
    ASSERT_TRUE(waitUntil([button] { return !button->isDown(); }, 10000));
    settle();
}

} // namespace zet::test
