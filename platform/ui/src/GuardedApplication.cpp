#include "zet/ui/GuardedApplication.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/ui/FormScale.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace zet::ui {

void showException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const zet::Error& e) {
        msg::error(e.message());
    } catch (const std::exception& e) {
        msg::error(QString::fromUtf8(e.what()));
    } catch (...) {
        msg::error(QStringLiteral("An unknown error occurred."));
    }
}

bool guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// A drop-down list closes as the shortcut check of Esc, Enter or F4 reaches
// it, before the key is pressed. The press then finds no list open and goes
// to the window under it, where Esc is the dialog's Cancel and Enter its
// OK: Esc meant for the list would drop the whole dialog, Enter on a row
// would take the row and close the dialog. The key that closed a list ends
// there. On X11 every key of an open list comes this way, as the list
// never has the focus.
bool GuardedApplication::endsWithTheList(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        const QPointer<QWidget> popup = QApplication::activePopupWidget();
        const bool listOpen = popup && qobject_cast<QComboBox*>(popup->parentWidget());
        const bool done = QApplication::notify(receiver, event);
        if (listOpen && (!popup || !popup->isVisible()))
            keyThatClosedAList_ = static_cast<QKeyEvent*>(event)->key();
        return done;
    }
    case QEvent::KeyPress: {
        const int closing = std::exchange(keyThatClosedAList_, 0);
        auto* key = static_cast<QKeyEvent*>(event);
        if (closing == 0 || key->key() != closing || QApplication::activePopupWidget())
            return QApplication::notify(receiver, event);
        key->accept();
        return true;
    }
    default:
        keyThatClosedAList_ = 0;
        return QApplication::notify(receiver, event);
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress ||
            event->type() == QEvent::KeyRelease)
            return endsWithTheList(receiver, event);
        // A window's design geometry becomes the geometry of its font as it
        // is first shown: at its polish on the way to the screen, or, when
        // something polished it before (a size hint asked early), at its
        // first show. A widget only drawn off the screen (a chart for a
        // report) keeps the size it was given.
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget->isWindow() &&
                (event->type() == QEvent::Show || widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                ScaleFormToFont(widget);
        }
        const bool done = QApplication::notify(receiver, event);
        if (event->type() == QEvent::FontChange && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget->isWindow())
                FollowFontChange(widget);
        }
        return done;
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}

} // namespace zet::ui
