#include "zet/ui/GuardedApplication.h"

#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/ui/FormScale.h"

#include <QWidget>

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

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // A window is polished once, just before it is first shown: its design
        // geometry becomes the geometry of its font then.
        if (event->type() == QEvent::Polish && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget->isWindow())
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
