#pragma once

#include <QAction>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zet::ui {

// A command of a window with the class library's semantics:
// - Enabled, Visible and Checked are three independent flags (a hidden action
//   keeps its Enabled flag);
// - execute() does nothing while Enabled is false;
// - Checked changes only when the program sets it, never by being run.
// The QAction returned by qaction() mirrors the flags for menus and tool bars
// and runs execute() when triggered.
class Action : public QObject {
    Q_OBJECT
public:
    explicit Action(const QString& name, QObject* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString hint() const { return hint_; }
    void setHint(const QString& hint);
    int imageIndex() const { return imageIndex_; }
    void setImageIndex(int index, const QIcon& icon = {});

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    bool checked() const { return checked_; }
    void setChecked(bool on);

    // What the action does when executed.
    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

    // Runs the handler when enabled; returns whether it ran.
    bool execute();

    // The Qt side of the action, owned by this object.
    QAction* qaction() const { return qaction_; }

signals:
    void changed();
    void executed();

private:
    void sync();

    QString caption_;
    QString hint_;
    int imageIndex_ = -1;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::function<void()> handler_;
    QAction* qaction_;
};

// Runs an action even when it is disabled, restoring its Enabled flag after.
bool executeEvenIfDisabled(Action& action);

} // namespace zet::ui
