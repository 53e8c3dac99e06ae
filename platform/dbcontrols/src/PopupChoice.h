#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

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

    // The box's hidePopup: hides the list and hands `choose` the row taken
    // in it, or else the entry the box itself moved to, when that is not
    // the entry `shown` (read after the list hid). Only a list that was
    // open hands on a row taken: hidePopup also runs as the window closes,
    // when what the list last saw is long handled. Returns the row taken,
    // -1 when the list closed otherwise (Esc, a click outside).
    int close(bool wasOpen, const int& shown, const std::function<void(int)>& choose);

    // The box repeats a row taken in its list after the list has closed:
    // it shows that row again and tells it as activated. By then the row
    // was handed on and the close-up handled, and the handler may have
    // refused it. Activations go to `choose`, except that repeat, which goes
    // to `reshow` (show the field as the close-up left it).
    void onActivated(const std::function<void(int)>& choose, const std::function<void()>& reshow);
    // True from a row handed on until its repeat came or the user did
    // something else with the box.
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
