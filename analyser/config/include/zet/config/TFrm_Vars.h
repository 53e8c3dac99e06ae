#pragma once

#include "zet/data/VarSelection.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::config {

// The group selected when the variable details dialog was opened for an
// edit; that dialog selects this group again when it closes.
extern QString CurrentVarGroup;

// "Variable Maintenance": the groups of Tab_VarGroup (DS_VarGroup) on the
// left and the variables of Tab_VarConfig (DS_VarConfig) on the right, with
// Add, Delete and Edit for each list, the choice of which variables the
// right list shows (the selected group's, all, or the unattached ones) and
// the printout TQR_Variables. Every change is stored at once. The variable
// table's selection is removed when the dialog closes or is destroyed,
// however that happens.
class TFrm_Vars : public QDialog {
    Q_OBJECT
public:
    // `printer` is the program's current printer, used when Print is
    // clicked; none: Print prints nothing.
    explicit TFrm_Vars(QPrinter* printer, QWidget* parent = nullptr);
    ~TFrm_Vars() override;

    void FormCreate();
    void FormClose();
    void Cmd_AddVarClick();
    void Cmd_DeleteVarClick();
    void Cmd_EditVarClick();
    void Cmd_AddVarGroupClick();
    void Cmd_DeleteVarGroupClick();
    void Cmd_EditVarGroupClick();
    void ChkBx_ShowallClick();
    void ChkBx_ShowUnassignedClick();
    void DBGrid_VarGroupCellClick();
    void DBGrid_VarGroupKeyUp();
    void Cmd_PrintClick();
    void Cmd_OKClick();

    void done(int result) override;

    QLabel* Lbl_VarGroup;
    dbcontrols::DataGrid* DBGrid_VarGroup;
    QPushButton* Cmd_AddVarGroup;
    QPushButton* Cmd_DeleteVarGroup;
    QPushButton* Cmd_EditVarGroup;
    QCheckBox* ChkBx_Showall;
    QCheckBox* ChkBx_ShowUnassigned;
    QLabel* Lbl_VarName;
    dbcontrols::DataGrid* DBGrid_Vars;
    QPushButton* Cmd_AddVar;
    QPushButton* Cmd_DeleteVar;
    QPushButton* Cmd_EditVar;
    QPushButton* Cmd_Print;
    QPushButton* Cmd_OK;

private:
    QString currentGroup() const;
    void selectCurrentGroup();
    void clearCheckBoxes();

    QPrinter* printer_;
    data::VariableSelectionGuard selection_;
};

// Enables the variable Delete and Edit buttons of the open TFrm_Vars when
// its variable list shows at least one row, disables them otherwise.
void UpdateVarButtons();

} // namespace zet::config
