#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::office {

class DataModuleBinding;

// "Import Log": the current vessel's rows of the import log; Clear Log
// deletes them (other vessels' rows stay). Help topic 124 through
// helpRequested(). The log is left filtered on the vessel when the dialog
// closes; the next office status refresh removes the filter.
class TFrm_ImportLog : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 124;

    explicit TFrm_ImportLog(QWidget* parent = nullptr);
    ~TFrm_ImportLog() override;

    void FormCreate();
    void FormActivate();
    void Cmd_ClearClick();

    QLabel* Lbl_VesselName;
    dbcontrols::DataGrid* DB_ImportLog;
    QPushButton* Cmd_Ok;
    QPushButton* Cmd_Help;
    QPushButton* Cmd_Clear;

signals:
    void helpRequested(int context);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bindGrid();
    DataModuleBinding* binding_;
};

} // namespace zet::office
