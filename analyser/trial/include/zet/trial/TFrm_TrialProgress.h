#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

namespace zet::trial {

// "Performance Trial Status": the share of the running trial that is done
// and the time left. Made hidden at the start of a logged trial and freed at
// its end; the tick updates it only while it is visible.
class TFrm_TrialProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_TrialProgress(QWidget* parent = nullptr);

    QProgressBar* OvcMeter_Trial;
    QLabel* Lbl_TrialTime;
};

extern QPointer<TFrm_TrialProgress> Frm_TrialProgress;

} // namespace zet::trial
