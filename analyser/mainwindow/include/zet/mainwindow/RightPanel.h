#pragma once

#include <QFrame>

class QLabel;
class QTableView;

namespace zet::mainwindow {

// `Panel_Right`: the plant-operation summary and details (results) and the
// data-status legend (input pages). The grid is bound by the results view.
class RightPanel : public QFrame {
    Q_OBJECT
public:
    explicit RightPanel(QWidget* parent = nullptr);

    QFrame* summaryPanel() const { return summary_; }
    QTableView* summaryGrid() const { return grid_; }
    QFrame* detailsPanel() const { return details_; }
    QFrame* legendPanel() const { return legend_; }
    // The three hidden glyph sources (OK, range error, missing).
    QLabel* glyph(int status) const;

private:
    QFrame* summary_;
    QTableView* grid_;
    QFrame* details_;
    QFrame* legend_;
    QLabel* glyphs_[3];
};

} // namespace zet::mainwindow
