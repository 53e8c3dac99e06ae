#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zet::heatbalance {

// Up and down buttons bound to a line edit that holds an integer. A click
// first emits changing() (the dialogs apply the values as they are before
// the step), then steps the edit's number by one within [minimum, maximum],
// without wrapping. An edit whose text is not an integer steps from the
// control's last position. The edit stays a plain line edit, so any text
// can be typed into it.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int position() const { return position_; }
    // Sets the position without touching the edit.
    void setPosition(int position);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void changing();

private:
    void step(int delta);

    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int position_;
};

} // namespace zet::heatbalance
