#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace zet::dbcontrols {
class DataComboBox;
class DataEdit;
class DataLookupComboBox;
class DataNavigator;
} // namespace zet::dbcontrols

namespace zet::config {

// "Variable details": the row on which Tab_VarConfig of DM_System stands,
// edited through DS_VarConfig (for an addition the caller has stored a new
// row with an empty name first). The per-column controls follow the
// NumColumns of the variable's group (Tab_VarGroup is moved to it). OK
// posts; a refused post (a name the group has) is reported, the changes
// cancelled and a nameless row deleted. Cancel and Esc cancel the changes
// and delete a row whose name is empty; the window frame only cancels the
// changes. The Clear buttons store at once. On closing, Tab_VarGroup is
// moved back to CurrentVarGroup.
class TFrm_VarsEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_VarsEdit(QWidget* parent = nullptr);
    ~TFrm_VarsEdit() override;

    // Runs once, when the dialog is first shown.
    void FormActivate();
    void FormClose();
    void Cmd_OKClick();
    void Cmd_CancelClick();
    void Cmd_HelpClick();
    void DBTxt_VarNameKeyPress();
    void DBTxt_VarNameClick();
    void DBNav_VarClick();
    void DBLookupCmb_VarGroupCloseUp();
    void DBCmb_UnitCloseUp();
    void Cmd_ClearRelClick();
    // Lays the dialog out for the current variable's group and enables OK.
    void ShowVarColumns();
    // Empties QUBRef<n> (n = 1..4) of the current variable and posts it.
    void ClearLoggerRef(int n);

    void reject() override;
    void done(int result) override;

    QLabel* Lbl_Header;
    dbcontrols::DataEdit* DBTxt_VarName;
    dbcontrols::DataComboBox* DBCmb_VarType;
    dbcontrols::DataLookupComboBox* DBLookupCmb_VarGroup;
    dbcontrols::DataLookupComboBox* DBCmb_Unit;
    dbcontrols::DataEdit* DBTxt_Decimals;
    std::array<dbcontrols::DataEdit*, 4> DBTxt_Col{};
    std::array<dbcontrols::DataEdit*, 4> DBTxt_Offset{};
    std::array<dbcontrols::DataEdit*, 4> DBTxt_Slope{};
    dbcontrols::DataComboBox* DBCmb_CalcRefArray;
    std::array<dbcontrols::DataEdit*, 3> DBTxt_CalcRefArray{}; // columns 2..4
    dbcontrols::DataEdit* DBTxt_CalcRefArrayMean;
    std::array<dbcontrols::DataEdit*, 4> DBTxt_VarCalcRef{};
    dbcontrols::DataEdit* DBTxt_VarCalcRefMean;
    QLabel* Lbl_Mean;
    QLabel* Lbl_MeanHelp;
    std::array<dbcontrols::DataLookupComboBox*, 4> DBLookupCmb_QUBRef{};
    std::array<QPushButton*, 4> Cmd_Clear{};
    dbcontrols::DataEdit* DBTxt_AbsMin;
    dbcontrols::DataEdit* DBTxt_AbsMax;
    QLabel* Lbl_AbsMinUnit;
    QLabel* Lbl_AbsMaxUnit;
    dbcontrols::DataLookupComboBox* DBLookupCmb_LimitMin;
    dbcontrols::DataLookupComboBox* DBLookupCmb_LimitMax;
    QPushButton* Cmd_ClearRel;
    dbcontrols::DataEdit* DBTxt_LimitMultMin;
    dbcontrols::DataEdit* DBTxt_LimitMultMax;
    dbcontrols::DataNavigator* DBNav_Var;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUnitLabels();
    // Cancels the pending changes; with `dropNameless`, deletes the row
    // when its stored name is empty.
    void cancelRow(bool dropNameless);

    bool activated_ = false;
    bool closed_ = false;
    bool frameClose_ = false;
};

} // namespace zet::config
