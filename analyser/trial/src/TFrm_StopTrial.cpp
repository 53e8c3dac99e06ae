/*
 * Modal dialog opened during a performance trial that counts down the time left and lets the user
 * keep the data, discard it or let the trial go on. A one-second timer redraws the countdown from
 * TrialSecondsLeft, which TrialTick lowers. Once the count reaches zero, the keep and discard
 * buttons are disabled. ShowStopTrial and InstallTrialHooks open this dialog and the
 * new-measurement wizard from the main window's action hooks, and keep each Frm_ global set only
 * while its dialog runs.
 */
#include "zet/trial/TFrm_StopTrial.h"

#include "zet/common/ExceptionName.h"
#include "zet/common/Messages.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/TFrm_NewMeasurement.h"
#include "zet/trial/TrialRun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace zet::trial {

using namespace zet::mainwindow;

QPointer<TFrm_StopTrial> Frm_StopTrial;

TFrm_StopTrial::TFrm_StopTrial(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Frm_StopTrial"));
    setWindowTitle(QStringLiteral("Stop Performance Trial"));
    auto* layout = new QVBoxLayout(this);
    Lbl_Heading = new QLabel(QStringLiteral("The performance trial will automatically stop in"), this);
    Lbl_Heading->setObjectName(QStringLiteral("Lbl_Heading"));
    QFont bold = Lbl_Heading->font();
    bold.setBold(true);
    Lbl_Heading->setFont(bold);
    layout->addWidget(Lbl_Heading);
    for (const char* text : {"Pressing 'Keep Data' will terminate the performance trial immediately, and the "
                             "report will be saved to "
                             "file.",
                             "Pressing 'Discard Data' will terminate the performance trial immediately, but "
                             "the data will not be "
                             "saved."}) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    Cmd_KeepData = new QPushButton(QStringLiteral("&Keep data"), this);
    Cmd_KeepData->setToolTip(QStringLiteral("Terminates the trial report and saves the data."));
    Cmd_DiscardData = new QPushButton(QStringLiteral("&Discard data"), this);
    Cmd_DiscardData->setToolTip(QStringLiteral("Terminates the trial report and dischards the data."));
    Cmd_Continue = new QPushButton(QStringLiteral("&Continue Trial"), this);
    Cmd_Continue->setToolTip(QStringLiteral("Continumes the trial report."));
    Cmd_Help = new QPushButton(QStringLiteral("Help"), this);
    for (QPushButton* b : {Cmd_KeepData, Cmd_DiscardData, Cmd_Continue, Cmd_Help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(Cmd_KeepData, &QPushButton::clicked, this, &TFrm_StopTrial::Cmd_KeepDataClick);
    connect(Cmd_DiscardData, &QPushButton::clicked, this, &TFrm_StopTrial::Cmd_DiscardDataClick);
    connect(Cmd_Continue, &QPushButton::clicked, this, &TFrm_StopTrial::Cmd_ContinueClick);
    connect(Cmd_Help, &QPushButton::clicked, this, [] { ShowHelpContext(111); });
    // The first redraw comes after one second, so until then the heading shows its constructor
    // text.
    Timer_TrialStops.setInterval(1000);
    connect(&Timer_TrialStops, &QTimer::timeout, this, &TFrm_StopTrial::Timer_TrialStopsTimer);
    Timer_TrialStops.start();
}

void TFrm_StopTrial::Timer_TrialStopsTimer()
{
    // For example, 3725 seconds left shows 01:02:05 (3725/3600 = 1, 3725/60 % 60 = 2, 3725 % 60 =
    // 5).
    if (TrialSecondsLeft > 0) {
        const int s = TrialSecondsLeft;
        Lbl_Heading->setText(QStringLiteral("Trial report will automatically stop in ") +
                             QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0')));
    } else {
        // Clamped so no negative time is shown. Ending the trial is TrialTick's work; this only
        // disables the stop buttons.
        TrialSecondsLeft = 0;
        Lbl_Heading->setText(QStringLiteral("Trial report is completed."));
        Cmd_KeepData->setEnabled(false);
        Cmd_DiscardData->setEnabled(false);
    }
}

void TFrm_StopTrial::Cmd_KeepDataClick()
{
    // A trial that ended while the dialog was open can no longer be stopped.
    if (!TrialRunning() || TrialSecondsLeft <= 0)
        return;
    StopTrialKeep();
    accept();
}

void TFrm_StopTrial::Cmd_DiscardDataClick()
{
    if (!TrialRunning() || TrialSecondsLeft <= 0)
        return;
    // The confirmation is placed a third across and two thirds down the main window; without a
    // main window a default QPoint is passed.
    QPoint at;
    if (Frm_Main) {
        const QWidget* client = Frm_Main;
        at = client->mapToGlobal(QPoint(client->width() / 3, (client->height() / 3) * 2));
    }
    const bool discard = msg::confirmAt(QStringLiteral("Are you sure you want to discard the data ?"), at);
    // The trial may have ended while the question was open.
    if (!TrialRunning() || TrialSecondsLeft <= 0) {
        // Redraws so that the dialog shows the completed state with both stop buttons disabled.
        Timer_TrialStopsTimer();
        return;
    }
    // Answering no still stops the trial the way Keep does, but keeps its row; answering yes also
    // deletes the row. The dialog closes in both cases.
    StopTrialDiscard(discard);
    accept();
}

void TFrm_StopTrial::Cmd_ContinueClick()
{
    // Only the dialog closes; the trial and the data module's timer go on.
    reject();
}

// The unique_ptr deletes the dialog when exec returns. Frm_StopTrial is cleared on both the normal
// path and the exception path.
void ShowStopTrial(int seconds)
{
    try {
        TrialSecondsLeft = seconds;
        auto dialog = std::make_unique<TFrm_StopTrial>(Frm_Main);
        Frm_StopTrial = dialog.get();
        dialog->exec();
        Frm_StopTrial = nullptr;
    } catch (const std::exception& e) {
        Frm_StopTrial = nullptr;
        msg::warning(QStringLiteral("An ") + ExceptionClassName(e) +
                     QStringLiteral(" occured in Stop Trial"));
    }
}

void InstallTrialHooks()
{
    // Connects TrialTick to the data module's one-second blinker timer.
    InstallTrialRunHooks();
    // The wizard is run modally and deleted on return; Frm_NewMeasurement names it only meanwhile.
    mainActionHooks().newMeasurement = [] {
        auto dialog = std::make_unique<TFrm_NewMeasurement>(Frm_Main);
        Frm_NewMeasurement = dialog.get();
        dialog->exec();
        Frm_NewMeasurement = nullptr;
    };
    mainActionHooks().stopTrial = [] { ShowStopTrial(TrialSecondsLeft); };
}

} // namespace zet::trial
