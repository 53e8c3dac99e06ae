/*
 * Program-wide context help. An application-wide filter turns F1 into showContext for the focused
 * widget's help context, read from a dynamic property on it or a parent. Requests open the help
 * file lazily and show topics in one HelpWindow, owned here and destroyed by quit or with this
 * object.
 */
#include "zet/help/HelpSystem.h"

#include "zet/help/HelpBrowser.h"
#include "zet/help/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace zet::help {

namespace {
// Dynamic property holding a widget's context number.
const char* const ContextProperty = "helpContext";
}

HelpSystem::HelpSystem(QString helpFilePath, Routing routing, QObject* parent)
    : QObject(parent), path_(std::move(helpFilePath))
{
    // Only ContextHelp routing with an existing application filters F1; TopicsOnly leaves the key
    // alone.
    if (routing == Routing::ContextHelp && qApp)
        qApp->installEventFilter(this);
}

HelpSystem::~HelpSystem() = default;

HelpBrowser* HelpSystem::window() const
{
    return window_ ? window_->browser() : nullptr;
}

bool HelpSystem::openTopic(const QString& objectPath, const QString& windowType, bool choosePane)
{
    // A file that failed to open stays null, so the next request tries again.
    if (!file_)
        file_ = HelpFile::open(path_);
    if (!file_)
        return false;
    if (!window_) {
        // The window has no parent and belongs to window_; without the attribute, closing it as
        // the last window would quit the application.
        window_ = std::make_unique<HelpWindow>(file_);
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (!window_->showTopic(objectPath))
        return false;
    // showContext passes false, keeping whatever pane the user had open.
    if (choosePane)
        window_->showPane(HelpWindow::paneOfWindowType(windowType));
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

bool HelpSystem::showContext(int context)
{
    // Zero means no context, as helpContext returns when none is set.
    if (context <= 0)
        return false;
    if (!file_)
        file_ = HelpFile::open(path_);
    if (!file_)
        return false;
    const auto topic = file_->contextTopic(static_cast<std::uint32_t>(context));
    return topic && openTopic(*topic, QString(), false);
}

bool HelpSystem::showTopic(const QString& address)
{
    const HelpAddress parts = SplitHelpAddress(address);
    // Absolute paths are compared, so "other.chm::/a.htm" is refused, while a relative name of
    // this same file is accepted.
    if (!parts.file.isEmpty() &&
        QFileInfo(parts.file).absoluteFilePath() != QFileInfo(path_).absoluteFilePath())
        return false;
    return openTopic(parts.topic, parts.windowType, true);
}

void HelpSystem::quit()
{
    // A later topic creates a new window, with default size and place.
    window_.reset();
}

void HelpSystem::setHelpContext(QWidget* widget, int context)
{
    widget->setProperty(ContextProperty, context);
}

int HelpSystem::helpContext(const QWidget* widget)
{
    // The first positive context found while walking up the parent chain wins.
    for (; widget; widget = widget->parentWidget()) {
        const int context = widget->property(ContextProperty).toInt();
        if (context > 0)
            return context;
    }
    return 0;
}

bool HelpSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        // F1 inside the help window is ignored; a shown topic consumes the key, otherwise the key
        // passes on as usual.
        if ((!window_ || widget->window() != window_.get()) && showContext(helpContext(widget)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zet::help
