#pragma once

#include <QDialog>

class QPushButton;

namespace zet::dbcontrols {
class DataGrid;
}

namespace zet::office {

class DataModuleBinding;

// "Configurate Vessel": the vessel list with Add, Delete and Rename. Each
// vessel's folder is a direct child of VesselsDir(), named after the vessel
// without the characters a folder name cannot hold; a name that gives no
// folder of its own, or a folder another vessel uses, is refused. The grid
// follows the data module across its recreation by a rename. OK opens the
// vessel when the list holds exactly one. Help topic 122 through
// helpRequested().
class TFrm_ConfigVessel : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 122;

    explicit TFrm_ConfigVessel(QWidget* parent = nullptr);
    ~TFrm_ConfigVessel() override;

    void FormCreate();
    void Cmd_AddClick();
    void Cmd_DeleteClick();
    void Cmd_RenameClick();
    void Cmd_OkClick();

    dbcontrols::DataGrid* DBGrid_ConfigVessel;
    QPushButton* Cmd_Add;
    QPushButton* Cmd_Delete;
    QPushButton* Cmd_Rename;
    QPushButton* Cmd_Ok;
    QPushButton* Cmd_Help;

signals:
    void helpRequested(int context);

private:
    void bindGrid();
    void enableRowButtons();
    DataModuleBinding* binding_;
};

// The warning for a vessel name that gives no folder of its own.
QString UnusableVesselNameText(const QString& name);

} // namespace zet::office
