#pragma once

#include <QDialog>

class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::office {

class DataModuleBinding;

// "Orvel Steam Analyzer - Select Vessel": the vessel list, read-only; OK (or
// a double click on a row) opens the vessel of the current row and closes
// the dialog, Cancel closes it and opens nothing. Help topic 127 through
// helpRequested().
class TFrm_SelectVessel : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 127;

    explicit TFrm_SelectVessel(QWidget* parent = nullptr);
    ~TFrm_SelectVessel() override;

    void Cmd_OkClick();

    dbcontrols::DataGrid* DBGridSelectVessel;
    QPushButton* Cmd_Ok;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

signals:
    void helpRequested(int context);

private:
    void bindGrid();
    DataModuleBinding* binding_;
};

} // namespace zet::office
