#include "UserInput.h"

#include <QApplication>
#include <QDialog>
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
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWindow* window = windowOf(widget);
    ASSERT_NE(window, nullptr) << widget->objectName();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, widget->mapTo(widget->window(), pos));
}

void typeKeys(const QString& text)
{
    for (const QChar c : text) {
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
    QPointer<QWidget> outer = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(5);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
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
        QPointer<QWidget> dialog = modal;
        modal->activateWindow();
        QApplication::setActiveWindow(modal);
        (void)QTest::qWaitForWindowActive(modal, 5000);
        try {
            body(modal);
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": exception " << e.what();
        }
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
        QTest::qWait(10);
    }
    return true;
}

} // namespace zet::test
