#pragma once

#include <QDialog>

class QPrinter;
class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::config {

class TFrm_UnitEdit;

// "Unit Maintenance": the units table (Tab_Units of DM_System, through
// DS_Units) in a read-only grid, with Add, Edit and Delete of units and the
// printout "List of Units". Add and Edit open TFrm_UnitEdit on the table's
// row; every change is stored at once. Deleting does not look at who uses
// the unit.
class TFrm_Units : public QDialog {
    Q_OBJECT
public:
    // `printer` is the program's current printer, used when Print is
    // clicked; none: Print prints nothing.
    explicit TFrm_Units(QPrinter* printer, QWidget* parent = nullptr);
    ~TFrm_Units() override;

    void Cmd_AddClick();
    void Cmd_EditClick();
    // Asks "Are you sure you want to delete the unit : <UnitName>" first.
    void Cmd_DeleteClick();
    void Cmd_PrintClick();
    void Cmd_OKClick();

    // The details dialog while Add or Edit shows it (for tests), else none.
    TFrm_UnitEdit* unitEdit() const { return unitEdit_; }

    dbcontrols::DataGrid* DBGrid_Units;
    QPushButton* Cmd_Print;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Add;
    QPushButton* Cmd_Delete;
    QPushButton* Cmd_Edit;

private:
    void showDetails(const QString& heading, bool adding);

    QPrinter* printer_;
    TFrm_UnitEdit* unitEdit_ = nullptr;
};

} // namespace zet::config
