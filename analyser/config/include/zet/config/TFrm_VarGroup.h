#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QSpinBox;

namespace zet::db {
class Table;
}

namespace zet::dbcontrols {
class DataComboBox;
class DataEdit;
class DataLookupComboBox;
} // namespace zet::dbcontrols

namespace zet::config {

// "Variable Group": the row on which Tab_VarGroup of DM_System stands,
// edited through DS_VarGroup: name, number of columns (1 to 4, a wrapping
// spinner), the column captions and the activity criterion. A change of
// the number of columns stores the row at once. A name longer than the
// trial table's flag fields allow, an empty name and the name of another
// group are refused with the reason and never stored: OK keeps the dialog
// open on the name. A row without a valid column count gets the one shown.
// OK posts the row (a refused post is reported and the dialog stays open);
// Cancel, Esc and the window frame cancel the row's pending changes.
// However it closes, the variable table is left selecting the group's
// variables.
class TFrm_VarGroup : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_VarGroup(QWidget* parent = nullptr);
    ~TFrm_VarGroup() override;

    void DBTxt_NumColChange();
    // Stores the row's pending changes and shows the column captions up to
    // NumColumns (any other count leaves them as they are).
    void ShowGroupColumns();
    void DBLookupCmb_CriterionVarNameCloseUp();
    void Cmd_ClearClick();
    void Cmd_OKClick();
    void Cmd_CancelClick();

    void reject() override;
    void done(int result) override;

    dbcontrols::DataEdit* DBTxt_VarGoup;
    QSpinBox* DBTxt_NumCol;
    std::array<QLabel*, 4> Lbl_Col{};
    std::array<dbcontrols::DataEdit*, 4> DBTxt_Col{};
    QLabel* Lbl_Criterion;
    dbcontrols::DataLookupComboBox* DBLookupCmb_CriterionVarName;
    dbcontrols::DataComboBox* DBCmb_CritrionOperator;
    dbcontrols::DataEdit* DBTxt_CriterionLimit;
    dbcontrols::DataEdit* DBTxt_CriterionUnit;
    QPushButton* Cmd_Clear;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;

private:
    void loadNumColumns();
    void numColumnsEdited(int value);
    bool pendingNameRefused(db::Table& groups, bool sayAgain = false);
    QString nameProblem(db::Table& groups);

    QString refusedName_;
    bool loading_ = false;
    bool closed_ = false;
};

} // namespace zet::config
