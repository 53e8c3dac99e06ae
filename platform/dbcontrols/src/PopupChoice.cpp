/*
 * Tracks which row the user took in a combo box's open list, so that the box's hidePopup can
 * report that row after the list has hidden, and tells the box's later repeat of that row apart
 * from a new activation. watch() runs as the list opens and hooks the line edit, the list view,
 * its viewport and the popup frame. eventFilter then keeps in row_ the row under Enter or under a
 * mouse release on an item. close() takes row_, hides the list and keeps the taken row in echo_.
 * The activated handler from onActivated uses up echo_, and a key, click or wheel on the box
 * clears it.
 */
#include "PopupChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <utility>

namespace zet::dbcontrols {

// Parented to the combo, so it is freed with it; the filter on the combo itself only clears a
// pending repeat.
PopupChoice::PopupChoice(QComboBox* combo) : QObject(combo), combo_(combo)
{
    combo->installEventFilter(this);
}

void PopupChoice::watch()
{
    // Each opening starts with no row taken and no repeat awaited.
    row_ = -1;
    echo_ = -1;
    // Hooks each line edit only once: edit_ remembers the one already filtered.
    if (QLineEdit* edit = combo_->lineEdit(); edit && edit != edit_) {
        edit_ = edit;
        edit->installEventFilter(this);
    }
    QAbstractItemView* view = combo_->view();
    // The same view is hooked already; returning here keeps its filters from being installed
    // twice.
    if (!view || view == view_)
        return;
    view_ = view;
    // Installed after the box's own watcher of its list, so seen first.
    view->installEventFilter(this);
    // Mouse releases on items arrive at the viewport, which is where eventFilter judges a click.
    view->viewport()->installEventFilter(this);
    if (QWidget* frame = view->parentWidget())
        frame->installEventFilter(this);
}

int PopupChoice::close(bool wasOpen, const int& shown, const std::function<void(int)>& choose)
{
    // A row counts only if the list was open; the exchange also resets row_, so a row is handed on
    // at most once.
    const int taken = wasOpen ? std::exchange(row_, -1) : -1;
    // The qualified call runs QComboBox's own hidePopup rather than any override of it.
    combo_->QComboBox::hidePopup();
    if (taken >= 0)
        echo_ = taken;
    // Example: shown 2, taken 5 gives choose(5); taken 2 or -1 falls through, and choose runs only
    // if the box's current index moved, e.g. to 3.
    if (taken >= 0 && taken != shown)
        choose(taken);
    else if (combo_->currentIndex() != shown)
        choose(combo_->currentIndex());
    return taken;
}

void PopupChoice::onActivated(const std::function<void(int)>& choose, const std::function<void()>& reshow)
{
    connect(combo_, &QComboBox::activated, this, [this, choose, reshow](int index) {
        // The exchange always clears echo_. Example: echo_ 5 then activated(5) calls reshow;
        // activated(3) calls choose(3).
        if (std::exchange(echo_, -1) == index && index >= 0)
            reshow();
        else
            choose(index);
    });
}

bool PopupChoice::eventFilter(QObject* watched, QEvent* event)
{
    // Events on the box or its edit are never consumed.
    if (watched == combo_ || (edit_ && watched == edit_)) {
        // A key, a click or the wheel on the box itself comes after the
        // repeat of an earlier list's row, or there was none.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            echo_ = -1;
            break;
        default:
            break;
        }
        return false;
    }
    if (!view_)
        return false;
    switch (event->type()) {
    // Any key other than Return or Enter clears row_, so a row is kept only when the last key was
    // Enter on a valid current item.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        row_ = enter && view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
        break;
    }
    // A press starts a new click; only its release may take a row.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        row_ = -1;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts only on the viewport, inside its rectangle and with a valid current
        // item; a drag released outside the list gives -1.
        const bool onItem = watched == view_->viewport() && view_->viewport()->rect().contains(mouse->position().toPoint()) &&
                            view_->currentIndex().isValid();
        row_ = onItem ? view_->currentIndex().row() : -1;
        break;
    }
    default:
        break;
    }
    // Never consumes an event, so the list behaves as it would without the filter.
    return false;
}

} // namespace zet::dbcontrols
