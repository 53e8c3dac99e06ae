#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::trial {

// "Load Data": the stored trials of the trial table in a read-only grid;
// the selected row is the trial table's current row (also after Cancel).
// OK (and a double click) shows that data set on the input pages; Delete
// removes it after a question.
class TFrm_LoadData : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_LoadData(QWidget* parent = nullptr);
    ~TFrm_LoadData() override;

    void FormCreate();
    void Cmd_DeleteClick();
    // Shows the current data set (ShowCurrentDataSet), then closes with OK.
    void Cmd_OKClick();
    void DBGrid_LoadDataDblClick();

    dbcontrols::DataGrid* DBGrid_LoadData;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;
    QPushButton* Cmd_Delete;

private:
    void enableButtons();
    QString savedTimeFormat_;
};

// The dialog while it is shown.
extern QPointer<TFrm_LoadData> Frm_LoadData;

// Shows the trial table's current row on the input pages of the main
// window (the OK routine of Load Data and the Input Form action): pages,
// status bar, action flags, DataSetLoaded and the input check. Does nothing
// when the trial table is closed or empty.
void ShowCurrentDataSet();

} // namespace zet::trial
