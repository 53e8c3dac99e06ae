#pragma once

#include <QColor>
#include <QItemSelectionModel>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

#include "zet/dbcontrols/DataGrid.h"
#include "zet/mainwindow/TFrm_Main.h"

namespace zet::dbcontrols {
class DataLabel;
class DataMemo;
} // namespace zet::dbcontrols

namespace zet::results {

// The calculation run of the main window's Results action: commits the
// typed input, loads the trial into the calculation library, runs its three
// calculation steps, evaluates the plant-operation checks and fills their
// report table, stores the trend row, builds the result pages and the XY
// plot bar, and leaves the window in the results state. An error stops the
// run at its step (the steps before keep their effects, the action flags
// stay as they were) and is passed on to the caller's error box.
void Action_ViewResultsExecute();

// Connects the run to mainActionHooks().viewResults and the plant-operation
// dialog to mainActionHooks().plantOperation.
void InstallResultsHooks();

// The text colour of a summary grid cell: white in the selected row while
// the grid has the focus, else green for "OK" and "N/A", red otherwise.
QColor PlantOpCellColor(const QString& result, bool selectedRow, bool gridFocused);

// The plant-operation summary of the main window's right panel: the grid
// `DBGrid_POSummary` over DS_PlantOp and the details of its current check in
// `Panel_PODetails`. Made on first use; one per main window.
class PlantOpSummary : public QObject {
    Q_OBJECT
public:
    explicit PlantOpSummary(mainwindow::TFrm_Main& window);
    static PlantOpSummary* of(mainwindow::TFrm_Main* window);

    // Binds the grid, memo and result text to the current data module's
    // DS_PlantOp (none without a module).
    void bind();
    // Shows the details of the current check. A check value that cannot be
    // read leaves its line empty; nothing here throws.
    void RefreshDetails();

    dbcontrols::DataGrid* grid() const { return gridObject_ ? grid_ : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Line {
        QLabel* caption;
        QLabel* value;
        QLabel* text;
        QLabel* unit;
    };
    void buildDetails();
    void bindSelection();
    void fillLine(const Line& line, const QString& prefix);

    mainwindow::TFrm_Main& window_;
    // The grid, and a guard that empties as soon as its destruction starts.
    dbcontrols::DataGrid* grid_ = nullptr;
    QPointer<QObject> gridObject_;
    QPointer<QItemSelectionModel> selection_;
    QLabel* top2_ = nullptr;
    QLabel* condition_ = nullptr;
    dbcontrols::DataLabel* result_ = nullptr;
    QLabel* heading_ = nullptr;
    dbcontrols::DataMemo* memo_ = nullptr;
    Line lines_[3]{};
};

} // namespace zet::results
