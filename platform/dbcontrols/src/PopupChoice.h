#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QComboBox;
class QLineEdit;

namespace zet::dbcontrols {

// The row a user takes in a drop-down's open list (a click on it, Enter in
// the list), known when the list closes: the list hides itself first and
// only then hands the row to its box, so what the box shows while it closes
// is still the entry shown before.
class PopupChoice : public QObject {
public:
    explicit PopupChoice(QComboBox* combo);

    // Called as the list opens: watches the box's list as it is now.
    void watch();
    // The row being taken as the list closes, -1 when it closes otherwise
    // (Esc, a click outside); forgotten once asked.
    int take();

    // The box repeats a row taken in its list after the list has closed:
    // it shows that row again and tells it as activated. By then the row
    // was handed on and the close-up handled, and the handler may have
    // refused it. handedOn() notes the row handed on; takeEcho() says
    // whether an activated row is that repeat (once); echoPending() is true
    // until it came or the user did something else with the box.
    void handedOn(int row) { echo_ = row; }
    bool takeEcho(int row);
    bool echoPending() const { return echo_ >= 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* combo_;
    QPointer<QAbstractItemView> view_;
    QPointer<QLineEdit> edit_;
    int row_ = -1;
    int echo_ = -1;
};

} // namespace zet::dbcontrols
