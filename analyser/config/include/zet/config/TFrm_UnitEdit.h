#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zet::dbcontrols {
class DataComboBox;
class DataEdit;
class DataNavigator;
} // namespace zet::dbcontrols

namespace zet::config {

// "Add" from the moment the units list starts an addition until the details
// dialog it opens has been activated; empty otherwise.
extern QString UnitEditMode;

// "Unit details": the row on which Tab_Units of DM_System stands, edited
// through DS_Units (a new row when UnitEditMode is "Add" at activation).
// OK stays disabled until a key is pressed in a field or the Internal list
// is used, and is disabled again by the navigator. OK posts; a refused post
// (a unit name that exists) is reported and the row's changes cancelled.
// Cancel, Esc and the window frame cancel the row's pending changes.
class TFrm_UnitEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_UnitEdit(QWidget* parent = nullptr);
    ~TFrm_UnitEdit() override;

    // Runs once, when the dialog is first shown.
    void FormActivate();
    void Cmd_OKClick();
    void Cmd_CancelClick();
    void Cmd_HelpClick();
    void DBTxt_UnitNameKeyPress();
    void DBCmb_InternalClick();
    void DBNav_UnitClick();

    void reject() override;

    QLabel* Lbl_Header;
    dbcontrols::DataEdit* DBTxt_UnitName;
    dbcontrols::DataEdit* DBTxt_Displayed;
    dbcontrols::DataComboBox* DBCmb_Internal;
    dbcontrols::DataEdit* DBTxt_FaktorPos;
    dbcontrols::DataEdit* DBTxt_FactorNeg;
    dbcontrols::DataEdit* DBTxt_Offset;
    dbcontrols::DataNavigator* DBNav_Unit;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool activated_ = false;
};

} // namespace zet::config
