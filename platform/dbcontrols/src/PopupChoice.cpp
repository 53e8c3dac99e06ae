#include "PopupChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace zet::dbcontrols {

PopupChoice::PopupChoice(QComboBox* combo) : QObject(combo), combo_(combo) {}

void PopupChoice::watch()
{
    row_ = -1;
    QAbstractItemView* view = combo_->view();
    if (!view || view == view_)
        return;
    view_ = view;
    // Installed after the box's own watcher of its list, so seen first.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    if (QWidget* frame = view->parentWidget())
        frame->installEventFilter(this);
}

int PopupChoice::take()
{
    return std::exchange(row_, -1);
}

bool PopupChoice::eventFilter(QObject* watched, QEvent* event)
{
    if (!view_)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        row_ = enter && view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        row_ = -1;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool onItem = watched == view_->viewport() && view_->viewport()->rect().contains(mouse->position().toPoint()) &&
                            view_->currentIndex().isValid();
        row_ = onItem ? view_->currentIndex().row() : -1;
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace zet::dbcontrols
