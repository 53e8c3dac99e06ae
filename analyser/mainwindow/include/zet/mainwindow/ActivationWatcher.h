#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace zet::mainwindow {

// Tells when a window becomes the program's active window again: at its
// first activation, after a modal dialog or another window of the program,
// but not when the user comes back to it from another program.
class ActivationWatcher : public QObject {
    Q_OBJECT
public:
    explicit ActivationWatcher(QWidget* window);

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusWindowChanged(QWindow* window);
    void onApplicationStateChanged(Qt::ApplicationState state);

    QWidget* window_;
    QPointer<QWindow> lastFocus_;
    bool leftToOtherProgram_ = false;
};

} // namespace zet::mainwindow
