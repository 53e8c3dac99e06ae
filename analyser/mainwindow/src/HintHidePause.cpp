/*
 * Shows each widget's own non-empty tooltip with a fixed display time in milliseconds in place of
 * Qt's default timeout.
 */
#include "zet/mainwindow/HintHidePause.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace zet::mainwindow {

HintHidePause::HintHidePause(int milliseconds, QObject* parent) : QObject(parent), milliseconds_(milliseconds)
{
}

bool HintHidePause::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        // An empty tooltip falls through to the default handling.
        if (!tip.isEmpty()) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QToolTip::showText(help->globalPos(), tip, widget, QRect(), milliseconds_);
            // Handled here, so Qt does not show the tip a second time with its own timeout.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zet::mainwindow
