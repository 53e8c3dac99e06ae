#pragma once

#include <QDialog>

class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::config {

// "Plant Operation": the checks of Tab_PlantOp (DS_PlantOp) in a read-only
// grid, with Insert, Edit, Delete and Append. Every change is stored at
// once: a row inserted or appended is stored empty before its editor opens
// and stays when that editor is cancelled; Delete asks nothing.
class TFrm_PlantOp : public QDialog {
    Q_OBJECT
public:
    // Help opens no particular topic.
    static constexpr int HelpContext = 0;

    explicit TFrm_PlantOp(QWidget* parent = nullptr);
    ~TFrm_PlantOp() override;

    void Cmd_AddClick();
    void Cmd_AppendClick();
    void Cmd_EditClick();
    void Cmd_DeleteClick();

    dbcontrols::DataGrid* DBGrid_PlantOp;
    QPushButton* Cmd_Add;
    QPushButton* Cmd_Edit;
    QPushButton* Cmd_Delete;
    QPushButton* Cmd_Append;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

signals:
    void helpRequested(int context);

private:
    // Stores an empty row (before the current one, or at the end) and edits it.
    void addRow(bool atEnd);
    void runEditor();
};

} // namespace zet::config
