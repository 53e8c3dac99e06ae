#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QComboBox;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* combo_;
    QPointer<QAbstractItemView> view_;
    int row_ = -1;
};

} // namespace zet::dbcontrols
