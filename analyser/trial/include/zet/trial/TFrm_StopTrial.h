#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QPushButton;

namespace zet::trial {

// "Stop Performance Trial": shows the time left of the running trial and
// lets the user stop it, keeping or discarding its data.
class TFrm_StopTrial : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_StopTrial(QWidget* parent = nullptr);

    void Timer_TrialStopsTimer();
    void Cmd_KeepDataClick();
    void Cmd_DiscardDataClick();
    void Cmd_ContinueClick();

    QLabel* Lbl_Heading;
    QPushButton* Cmd_KeepData;
    QPushButton* Cmd_DiscardData;
    QPushButton* Cmd_Continue;
    QPushButton* Cmd_Help;
    QTimer Timer_TrialStops;
};

extern QPointer<TFrm_StopTrial> Frm_StopTrial;

// Sets TrialSecondsLeft, then shows the stop dialog modally and frees it.
void ShowStopTrial(int seconds);

// The wizard and the stop dialog on the main window's actions, and the trial
// tick on the data module.
void InstallTrialHooks();

} // namespace zet::trial
