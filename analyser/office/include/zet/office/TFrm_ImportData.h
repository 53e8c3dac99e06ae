#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zet::dbcontrols {
class DataLabel;
}

namespace zet::office {

class DataModuleBinding;

// "Import New Vessel Data": unpacks the current vessel's archive (its row's
// SourceDirName + SourceFileName, chosen with Browse) into the vessel's
// folder and merges its trial and trend tables (ImportVesselArchive). Every
// Start Import ends with the imported files removed and a new data module,
// whatever the answer or outcome. Help topic 123 through helpRequested().
class TFrm_ImportData : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 123;

    explicit TFrm_ImportData(QWidget* parent = nullptr);
    ~TFrm_ImportData() override;

    void FormCreate();
    void Cmd_BrowseClick();
    void Cmd_StartImportClick();
    // A disk of a spanned archive: true once the user has put it in.
    bool XceedZip_ImportInsertDisk(int diskNumber);

    QGroupBox* Grp_Source;
    dbcontrols::DataLabel* DBTxt_SourceDirName;
    QPushButton* Cmd_Browse;
    QLabel* Lbl_Status;
    QGroupBox* Grp_Imported;
    QLabel* Lbl_ST;
    QLabel* Lbl_LT;
    QLabel* Lbl_NumberOfTrial;
    QLabel* Lbl_NumberOfTrend;
    QProgressBar* ProgressBar_Import;
    QPushButton* Cmd_StartImport;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

signals:
    void helpRequested(int context);

private:
    void bindSource();
    void enableStart();
    void runImport();
    DataModuleBinding* binding_;
};

} // namespace zet::office
