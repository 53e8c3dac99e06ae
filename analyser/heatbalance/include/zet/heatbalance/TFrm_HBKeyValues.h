#pragma once

#include <QDialog>

class QPushButton;

namespace zet::dbcontrols {
class DataEdit;
class DataGrid;
} // namespace zet::dbcontrols

namespace zet::heatbalance {

// "Heat Balance Key Values & Units": the rows of Tab_HBKeyValues (description,
// group and variable of each key value) in a grid over DS_HBKeyValues, and the
// four unit captions of the one row of Tab_HBUnits. The grid edits its table
// directly; the current key-value row is posted at every column change and
// on every close. OK also stores the unit row; every other way out drops the
// unit row's pending edits.
class TFrm_HBKeyValues : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_HBKeyValues(QWidget* parent = nullptr);
    ~TFrm_HBKeyValues() override;

    static constexpr int VariableNameColumn = 2;

    // Entering "Variable Name": the variable table shows only the current
    // row's group.
    void DBGrid_KeyValuesColEnter(int column);
    // Leaving any column: the variable table's filter goes; the current row
    // is put in edit state (an empty table begins a new row), its variable
    // look-up refreshed from VarName, and posted.
    void DBGrid_KeyValuesColExit(int column);
    void Cmd_OKClick();
    void FormClose();

    void done(int result) override;

    dbcontrols::DataGrid* DBGrid_KeyValues;
    dbcontrols::DataEdit* DBEdit_UnitPressure;
    dbcontrols::DataEdit* DBEdit_UnitTemp;
    dbcontrols::DataEdit* DBEdit_UnitEnt;
    dbcontrols::DataEdit* DBEdit_UnitFlow;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

private:
    void removeVariableFilter();
    bool closing_ = false;
    bool filtering_ = false;
};

} // namespace zet::heatbalance
