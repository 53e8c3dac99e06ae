#pragma once

#include "zet/disks/ConfigDiskRun.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace zet::dbcontrols {
class DataLabel;
}

namespace zet::disks {

// "Create Configuration / Backup Discs": packs the configuration, a backup
// or a transfer-to-office set of the installation into "ZET_Data.ZIP" in
// the target folder (ConfigDiskRun does the work). Opens on the transfer tab
// when `transferToOffice`, else on the first tab. The target folder comes
// from the options row's TargetDirectory; Browse changes it and stores it
// there; a folder longer than the field is refused. Help topic 110 on the Help button, 201 with
// F1; both through helpRequested().
class TFrm_ConfigDisk : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 201;
    static constexpr int HelpButtonContext = 110;
    // Characters the options row keeps of TargetDirectory.
    static constexpr int TargetDirectorySize = 20;

    explicit TFrm_ConfigDisk(bool transferToOffice, QWidget* parent = nullptr);
    ~TFrm_ConfigDisk() override;

    void FormCreate();
    void TabCtrlChange();
    void Chk_ConfigFilesClick();
    void Chk_TrialDataClick();
    void Chk_TrendDataClick();
    void Chk_LibShipClick();
    void Cmd_BrowseTargetClick();
    void Cmd_CreateDiskClick();

    // Shows the kilobytes of the files matching `mask` in `folder` (and in
    // `second` when given) in `label`.
    static void ShowGroupSize(const QString& folder, const QString& second, const QString& mask,
                              QLabel* label);
    void ShowTotalSize();

    // The folder that receives the archive (empty: none chosen yet).
    const QString& targetFolder() const { return target_; }
    // Bytes per disk for the writer; 0 uses the medium's free space.
    void setVolumeCapacity(qint64 bytes) { capacity_ = bytes; }

    QTabBar* TabCtrl;
    QGroupBox* Grp_Target;
    QLabel* Lbl_TargetPath;
    QPushButton* Cmd_BrowseTarget;
    QGroupBox* RadioGroup_DataSelection;
    QRadioButton* Rb_Incremental;
    QRadioButton* Rb_Full;
    QLabel* Lbl_SizeHeading;
    QLabel* Lbl_LastTransfer;
    QCheckBox* Chk_ConfigFiles;
    QCheckBox* Chk_TrialData;
    QCheckBox* Chk_TrendData;
    QCheckBox* Chk_LibShip;
    QLabel* Lbl_ConfigFiles;
    QLabel* Lbl_TrialData;
    QLabel* Lbl_TrendData;
    QLabel* Lbl_LibShip;
    QLabel* Lbl_ConfigFilesSize;
    QLabel* Lbl_TrialDataSize;
    QLabel* Lbl_TrendDataSize;
    QLabel* Lbl_LibShipSize;
    dbcontrols::DataLabel* DBLbl_TrialLastTransfer;
    dbcontrols::DataLabel* DBLbl_TrendLastTransfer;
    QLabel* Lbl_NumTrial;
    QLabel* Lbl_NumTrend;
    QLabel* Lbl_TotSizeCaption;
    QLabel* Lbl_TotSize;
    QPushButton* Cmd_CreateDisk;
    QProgressBar* ProgressBar;
    QLabel* Lbl_Status;
    QLabel* Lbl_FTC;
    QLabel* Lbl_FC;
    QLabel* Lbl_BTC;
    QLabel* Lbl_BC;
    QLabel* Lbl_FilesTotal;
    QLabel* Lbl_FilesProcessed;
    QLabel* Lbl_BytesTotal;
    QLabel* Lbl_BytesProcessed;
    QPushButton* Cmd_Done;
    QPushButton* Cmd_Help;

signals:
    void helpRequested(int context);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTarget();
    // Makes `folder` the target; stores it when it fits the options field.
    // Stores a chosen folder as the target; refuses (says why, returns
    // false) one the options field cannot hold.
    bool takeTarget(const QString& folder);
    bool chooseTarget();
    void groupChanged(QCheckBox* box, QLabel* size, QLabel* lastTransfer, QLabel* count);
    void setBusy(bool busy);
    void showCounters(const QString& filesTotal, const QString& filesDone, const QString& bytesTotal,
                      const QString& bytesDone);

    bool transferToOffice_;
    QString target_;
    qint64 capacity_ = 0;
};

} // namespace zet::disks
