#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QFlags>
#include <QWidget>

#include <array>

class QToolButton;

namespace zet::dbcontrols {

// A row of buttons that moves and edits a table: First, Prior, Next, Last,
// Insert, Delete, Edit, Post, Cancel, Refresh (setVisibleButtons picks the
// ones shown). Pending control values are written first
// (DataLink::updateRecord), then the action runs: moves post a changed row
// (the table's own rule), Delete asks "Delete record?" first when
// confirmDelete is set. Errors are shown. clicked() follows each press.
// Buttons enable by position and state.
class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(Button)
    static constexpr int buttonCount = 10;

    explicit DataNavigator(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setVisibleButtons(std::initializer_list<Button> buttons);
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    QToolButton* button(Button which) const { return buttons_[std::size_t(which)]; }

    // Runs a button's action as a press does.
    void press(Button which);

signals:
    void clicked(zet::dbcontrols::DataNavigator::Button button);

private:
    void updateButtons();

    DataLink link_;
    std::array<QToolButton*, buttonCount> buttons_{};
    bool confirmDelete_ = true;
};

} // namespace zet::dbcontrols
