#pragma once

#include <QDialog>

class QPrinter;
class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::config {

// "System Constants": the rows of Tab_SystemConst, edited in a grid over
// DS_SystemConst of DM_System and printed as TQR_SystemConstants. Every post
// is stored at once; OK posts the current row, Cancel (also Esc and closing
// the window) discards the pending change of the current row only.
class TFrm_SystemConst : public QDialog {
    Q_OBJECT
public:
    // `printer` is the program's current printer, read when Print is
    // clicked; none: Print prints nothing.
    explicit TFrm_SystemConst(QPrinter* printer, QWidget* parent = nullptr);
    ~TFrm_SystemConst() override;

    // Runs whenever the dialog becomes active: "&Delete Line" is enabled
    // only while the table holds rows.
    void FormActivate();
    void Cmd_OKClick();
    void Cmd_CancelClick();
    void Cmd_InsertLineClick();
    // Asks "Are you sure you want to delete the line : <Description>" first.
    void Cmd_DeleteLineClick();
    // Prints the constants at once on the printer. Running out of memory is
    // ignored; other exceptions are passed on, with the grid enabled again.
    void Cmd_PrintClick();

    void reject() override;

    dbcontrols::DataGrid* DBGrid_SystemConst;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_InsertLine;
    QPushButton* Cmd_DeleteLine;
    QPushButton* Cmd_Print;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPrinter* printer_;
};

} // namespace zet::config
