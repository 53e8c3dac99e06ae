#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace zet::trial {

// "Data Status Details": for the variable of DataStatusVariable and the
// status DataStatusState (1 range error, 2 data missing), one strip per
// column of its group with the stored and calibrated values, a status
// picture and the two limits, in the variable's displayed unit.
class TFrm_DataStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_DataStatus(QWidget* parent = nullptr);
    ~TFrm_DataStatus() override;

    void FormCreate();
    // Fills the column strips; reads the data module's tables.
    void DisplayForm();
    int helpContext() const { return helpContext_; }

    QLabel* Image_Error;
    QLabel* Lbl_Status;
    QLabel* Lbl_Variable;
    QLabel* Lbl_Unit;
    QLabel* Lbl_MinLimitType;
    QLabel* Lbl_MaxLimitType;
    QFrame* Bevel_HLine[5];
    QFrame* Bevel_VLine;
    QPushButton* Cmd_OK;
    QPushButton* Cmd_Help;

    // What DisplayForm made, strip by strip: title, value, calibrated,
    // status picture, min, max; and the separators.
    struct Strip {
        QLabel* title;
        QLabel* value;
        QLabel* calibrated;
        QLabel* status;
        QLabel* min;
        QLabel* max;
        QFrame* separator;
    };
    std::vector<Strip> strips;

private:
    int helpContext_ = 103;
};

// The dialog while it is shown (DataStatusOnClick).
extern QPointer<TFrm_DataStatus> Frm_DataStatus;

} // namespace zet::trial
