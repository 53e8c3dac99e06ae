/*
 * Mirrors a ui::Action onto a separate QAction, optionally under its own caption or hint. It
 * refreshes whenever the action emits changed and runs the action through ui::guarded when
 * triggered.
 */
#include "zet/mainwindow/MenuItemLink.h"

#include "zet/ui/Action.h"
#include "zet/ui/GuardedApplication.h"

namespace zet::mainwindow {

MenuItemLink::MenuItemLink(ui::Action& action, Options options, QObject* parent)
    : QAction(parent), action_(&action), options_(std::move(options))
{
    follow();
    // startHidden applies only until the action next changes, because follow then copies the
    // action's visibility.
    if (options_.startHidden)
        setVisible(false);
    connect(&action, &ui::Action::changed, this, &MenuItemLink::follow);
    connect(this, &QAction::triggered, this, [this] {
        // Qt may have flipped the check mark; the action's flag decides.
        follow();
        if (!action_ || !action_->enabled())
            return;
        ui::guarded([this] {
            if (options_.onClick)
                options_.onClick();
            else
                action_->execute();
        });
    });
}

void MenuItemLink::follow()
{
    if (!action_)
        return;
    const QAction* source = action_->qaction();
    // An empty caption or hint falls back to the action's own; a given hint replaces both the
    // tooltip and the status tip.
    setText(options_.caption.isEmpty() ? source->text() : options_.caption);
    const QString hint = options_.hint.isEmpty() ? source->toolTip() : options_.hint;
    setToolTip(hint);
    setStatusTip(options_.hint.isEmpty() ? source->statusTip() : options_.hint);
    setIcon(source->icon());
    setVisible(action_->visible());
    setEnabled(action_->enabled());
    setCheckable(action_->checked());
    setChecked(action_->checked());
}

} // namespace zet::mainwindow
