#pragma once

#include "zet/ui/Action.h"

#include <QAction>
#include <QPointer>
#include <QString>

#include <functional>

namespace zet::mainwindow {

// A menu item or tool button linked to an action but with a caption or hint
// of its own. It shows the action's image and its Enabled, Visible and
// Checked flags; clicking it executes the action (nothing while the action is
// disabled), or runs `onClick` in its place when one is given.
class MenuItemLink : public QAction {
    Q_OBJECT
public:
    struct Options {
        QString caption; // empty: the action's caption
        QString hint;    // empty: the action's hint
        // The item starts hidden and follows the action's flags from the
        // action's next change on.
        bool startHidden = false;
        std::function<void()> onClick;
    };

    MenuItemLink(ui::Action& action, Options options, QObject* parent);

    ui::Action* linkedAction() const { return action_; }

private:
    void follow();

    QPointer<ui::Action> action_;
    Options options_;
};

} // namespace zet::mainwindow
