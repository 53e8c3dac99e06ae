/*
 * Declares the New Measurement wizard: a stacked widget of pages stepped through with Back and
 * Next and ended with Finish or Cancel. Its public controls carry the choice between a manual set
 * and a logged trial, the description, the planned hours and minutes, the sea-state memos and the
 * print choice.
 */
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace zet::dbcontrols {
class DataMemo;
}

namespace zet::trial {

// "New Measurement": the wizard that starts a manual data set or a logged
// performance trial (pages Mode, Manual Mode, Trial Mode, PrintOut).
class TFrm_NewMeasurement : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_NewMeasurement(QWidget* parent = nullptr);

    void Cmd_NextClick();
    void Cmd_BackClick();
    void Cmd_FinishClick();
    void Cmd_CancelClick();

    int currentPage() const;

    QStackedWidget* PageControl;
    QRadioButton* Rb_Manual;
    QRadioButton* Rb_Trial;
    QLineEdit* Txt_ManualDescription;
    QLineEdit* Txt_TrialDescription;
    QSpinBox* Txt_OvcHours;
    QSpinBox* Txt_OvcMins;
    dbcontrols::DataMemo* Memo_ManualSeaState;
    dbcontrols::DataMemo* Memo_TrialSeaState;
    QLabel* Lbl_PrintOut;
    QCheckBox* Chk_PrintInputForm;
    QPushButton* Cmd_Back;
    QPushButton* Cmd_Next;
    QPushButton* Cmd_Finish;
    QPushButton* Cmd_Cancel;
    QPushButton* Cmd_Help;

protected:
    // Overridden, so Escape and the window's close button, which both call reject, go through this
    // dialog's own handling.
    void reject() override;

private:
    void showPage(int page);
    bool allowManual_ = false;
};

extern QPointer<TFrm_NewMeasurement> Frm_NewMeasurement;

} // namespace zet::trial
