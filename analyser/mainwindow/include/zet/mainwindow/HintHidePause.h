#pragma once

#include <QObject>

namespace zet::mainwindow {

// Keeps every tool tip of the program on screen for a fixed time. Install it
// on the application; it ends with its parent.
class HintHidePause : public QObject {
    Q_OBJECT
public:
    HintHidePause(int milliseconds, QObject* parent);
    int milliseconds() const { return milliseconds_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int milliseconds_;
};

} // namespace zet::mainwindow
