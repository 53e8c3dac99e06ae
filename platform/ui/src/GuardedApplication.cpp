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
