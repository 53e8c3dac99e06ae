#pragma once

#include "zet/data/VarSelection.h"

#include <QDialog>

class QCloseEvent;
class QLabel;
class QPushButton;

namespace zet::dbcontrols {
class DataComboBox;
class DataEdit;
class DataLookupComboBox;
class DataMemo;
class DataNavigator;
class DataRadioGroup;
} // namespace zet::dbcontrols

namespace zet::config {

// "Plant Operation Edit": the current check of Tab_PlantOp, every control
// bound to DS_PlantOp. Each of the blocks Actual, Normal and Limit chooses
// "Text" (stored 0: the text edit is shown) or "Variable" (stored 1, or no
// choice yet: group list, variable list and column are shown). Closing a
// group list narrows the variable table to that group's variables (exact
// match, any name); closing a variable list and every way out of the dialog
// show every variable again. OK stores the row; Cancel drops the pending
// changes of the row, which itself stays stored.
class TFrm_PlantOpEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 0;

    explicit TFrm_PlantOpEdit(QWidget* parent = nullptr);
    ~TFrm_PlantOpEdit() override;

    // One "... Based On" block.
    struct Block {
        dbcontrols::DataRadioGroup* option;
        dbcontrols::DataEdit* text;
        dbcontrols::DataLookupComboBox* group;
        dbcontrols::DataLookupComboBox* name;
        dbcontrols::DataEdit* column;
        QLabel* groupLabel;
        QLabel* nameLabel;
        QLabel* columnLabel;
    };

    void DBOpt_ActualChange() { showBlock(Actual); }
    void DBOpt_NormalChange() { showBlock(Normal); }
    void DBOpt_LimitChange() { showBlock(Limit); }
    void DBLookup_ActualVarGroupCloseUp() { filterGroup(Actual); }
    void DBLookup_NormalVarGroupCloseUp() { filterGroup(Normal); }
    void DBLookup_LimitVarGroupCloseUp() { filterGroup(Limit); }
    void DBLookup_LimitVarNameCloseUp();
    void Cmd_OKClick();
    void FormClose();

    void done(int result) override;

    enum BlockIndex { Actual = 0, Normal = 1, Limit = 2 };

    dbcontrols::DataEdit* DBTxt_Description;
    dbcontrols::DataComboBox* DBCmb_CalcRefArray;
    dbcontrols::DataEdit* DBTxt_CalcRefIndex;
    dbcontrols::DataMemo* DBMemo_CheckList;
    dbcontrols::DataNavigator* DBNav_PlantOp;
    Block blocks[3];
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

signals:
    void helpRequested(int context);

private:
    void showBlock(int index);
    void filterGroup(int index);

    data::VariableSelectionGuard selection_;
};

} // namespace zet::config
