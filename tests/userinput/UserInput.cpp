/*
 * Delivers clicks and keys the way the window system does, to a top-level QWindow rather than to a
 * widget, and waits on the event loop for dialogs and message boxes. whenModal and answerNextBox
 * arm a 5 ms polling timer that must be running before the input that opens the window. That input
 * may block in the dialog's own modal loop, and the timer keeps firing inside that loop. Each of
 * them remembers the modal widget active when it was armed, so a dialog already open is never
 * taken for the new one.
 */
#include "UserInput.h"

#include "zet/common/Messages.h"
#include "zet/ui/MessageBoxSink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace zet::test {

namespace {

QWindow* windowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}

// Where the window system sends keys: the focus window.
QWindow* keyWindow()
{
    // The focus window comes first; failing that, the active widget's window is used, and nullptr
    // makes callers fail.
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    if (QWidget* active = QApplication::activeWindow())
        return windowOf(active);
    return nullptr;
}

} // namespace

void clickAt(QWidget* widget, QPoint pos)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName();
    // (-1, -1) is the header's default and stands for the widget's centre.
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWindow* window = windowOf(widget);
    ASSERT_NE(window, nullptr) << widget->objectName();
    // The event goes to the top-level window, so the point is mapped into that window's
    // coordinates, as a real pointer would report it.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), pos));
}

void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        // The focus window is looked up again for each character, since a key such as Return may
        // close or open a window and send the next key elsewhere.
        QWindow* focus = keyWindow();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, c.toLatin1());
    }
}

void pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWindow* focus = keyWindow();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void whenModal(std::function<void(QWidget*)> body, const char* what)
{
    // A dialog already modal when this is armed, such as one that calls whenModal from its own
    // body, is skipped.
    QPointer<QWidget> outer = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The timer has no parent and deletes itself with deleteLater, either when a dialog comes up
    // or after 30 s of waiting.
    QObject::connect(poll, &QTimer::timeout, [poll, outer, clock, body = std::move(body), what] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == outer || !modal->isVisible()) {
            if (clock->elapsed() > 30000) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no dialog came up: " << what;
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        // Guarded, because `body` may close the dialog and so destroy it.
        QPointer<QWidget> dialog = modal;
        // Activation is forced so that keys sent to the focus window reach this dialog.
        modal->activateWindow();
        QApplication::setActiveWindow(modal);
        (void)QTest::qWaitForWindowActive(modal, 5000);
        try {
            body(modal);
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": exception " << e.what();
        }
        // A dialog `body` left open is a failure and is rejected or closed, so the test does not
        // hang in its modal loop.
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

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        // qWait runs events, so timers such as the polls above fire while this waits.
        QTest::qWait(10);
    }
    return true;
}

// Installs a MessageBoxSink and keeps the sink it replaced; the destructor puts that one back.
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
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [answer, outer, key, modifiers] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The zetAnswered property marks a box already handled, so a box still visible on the next
        // poll is not answered twice.
        if (!box || box == outer || !box->isVisible() || box->property("zetAnswered").toBool())
            return;
        box->setProperty("zetAnswered", true);
        box->activateWindow();
        QApplication::setActiveWindow(box);
        (void)QTest::qWaitForWindowActive(box, 5000);
        if (answer->answered) {
            ADD_FAILURE() << "a second box came up: " << box->text();
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            return;
        }
        answer->box = box;
        // Kept so that activation can be given back to this window after the box has gone.
        answer->owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        answer->text = box->text();
        answer->answered = true;
        QTest::keyClick(box->windowHandle(), Qt::Key(key), modifiers);
    });
    poll->start();
    action();
    const bool closed =
        waitUntil([answer] { return answer->answered && (!answer->box || !answer->box->isVisible()); });
    poll->stop();
    // The timer is owned here and already stopped, so it is deleted directly.
    delete poll;
    // The window system gives the activation back to the window under the
    // box (the offscreen platform does not).
    if (QWidget* owner = answer->owner; owner && owner->isVisible() && !QApplication::activeWindow()) {
        owner->activateWindow();
        QApplication::setActiveWindow(owner);
        (void)QTest::qWaitForWindowActive(owner, 5000);
    }
    if (!answer->answered)
        ADD_FAILURE() << "no message box came up";
    else if (!closed)
        ADD_FAILURE() << "the box stayed open: " << answer->text;
    return answer->text;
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
    if (::testing::Test::HasFatalFailure())
        return;
    // Only an exact match counts; -1 fails the test.
    const int row = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(row, 0) << combo->objectName() << " offers no " << text;
    QAbstractItemView* view = combo->view();
    // Built with the combo's model column and root index so it names the cell the list shows.
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    clickAt(view->viewport(), view->visualRect(index).center());
    ASSERT_TRUE(waitUntil([view] { return !view->isVisible(); }, 5000)) << "the list stayed open";
}

} // namespace zet::test
