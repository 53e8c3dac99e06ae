#include "zet/ui/Action.h"

#include "zet/ui/GuardedApplication.h"

namespace zet::ui {

Action::Action(const QString& name, QObject* parent) : QObject(parent), qaction_(new QAction(this))
{
    setObjectName(name);
    qaction_->setObjectName(name);
    // The check mark is shown but never toggled by Qt.
    qaction_->setCheckable(false);
    connect(qaction_, &QAction::triggered, this, [this] {
        // Qt flips a checkable action's mark before it reports the trigger;
        // put the program's flag back first.
        sync();
        guarded([this] { execute(); });
    });
}

void Action::setCaption(const QString& caption)
{
    caption_ = caption;
    sync();
}

void Action::setHint(const QString& hint)
{
    hint_ = hint;
    sync();
}

void Action::setImageIndex(int index, const QIcon& icon)
{
    imageIndex_ = index;
    qaction_->setIcon(icon);
    emit changed();
}

void Action::setEnabled(bool on)
{
    enabled_ = on;
    sync();
}

void Action::setVisible(bool on)
{
    visible_ = on;
    sync();
}

void Action::setChecked(bool on)
{
    checked_ = on;
    sync();
}

bool Action::execute()
{
    if (!enabled_)
        return false;
    if (handler_)
        handler_();
    emit executed();
    return true;
}

void Action::sync()
{
    qaction_->setText(caption_);
    qaction_->setToolTip(hint_.isEmpty() ? QString(caption_).remove('&') : hint_);
    qaction_->setStatusTip(hint_);
    qaction_->setVisible(visible_);
    qaction_->setEnabled(enabled_);
    // A checked action shows its mark; only then is the QAction checkable, so
    // a trigger can never flip the flag on its own.
    qaction_->setCheckable(checked_);
    qaction_->setChecked(checked_);
    emit changed();
}

bool executeEvenIfDisabled(Action& action)
{
    struct Restore {
        Action& action;
        bool wasEnabled;
        ~Restore() { action.setEnabled(wasEnabled); }
    } restore{action, action.enabled()};
    action.setEnabled(true);
    return action.execute();
}

} // namespace zet::ui
