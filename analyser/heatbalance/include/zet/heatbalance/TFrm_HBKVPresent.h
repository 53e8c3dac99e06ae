#pragma once

#include <QDialog>

class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::heatbalance {

// "Heat Balance Key Values": the diagram's legend, the report units of
// Tab_HBUnits and the key values, refreshed from the calculation library
// when the window is created.
class TFrm_HBKVPresent : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate; the refresh's errors (no library export) pass on.
    explicit TFrm_HBKVPresent(QWidget* parent = nullptr);

    void FormCreate();

    dbcontrols::DataGrid* DBGrid_KeyValues;
    QPushButton* Cmd_OK;
};

} // namespace zet::heatbalance
