#pragma once

#include <QDialog>

class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::trend {

// "Trend Configuration": the rows of Tab_TrendConfig, edited in a grid over
// DS_TrendConfig of DM_System. Rows go into the table as the grid posts
// them. "&OK" stays disabled until the first key press in the grid (also in
// its cell editors); it posts the row being edited and closes. "&Cancel"
// drops the pending change of the current row only and closes. Neither
// undoes rows already posted.
class TFrm_TrendConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_TrendConfig(QWidget* parent = nullptr);
    ~TFrm_TrendConfig() override;

    void Cmd_OKClick();
    void Cmd_CancelClick();
    // "This feature is not a part of this version. Please refer to installation manual!"
    void Cmd_HelpClick();
    void DBGrid_TrendConfigKeyPress();

    void reject() override;

    dbcontrols::DataGrid* DBGrid_TrendConfig;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zet::trend
