/*
 * Status window for a running performance trial, flagged to stay on top with a title bar and no
 * window buttons. It holds a 0 to 100 progress bar and a remaining-time label. It only lays the
 * widgets out: updateProgress in TrialRun fills both while the window is visible, and the trial's
 * start and end create and delete it.
 */
#include "zet/trial/TFrm_TrialProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zet::trial {

QPointer<TFrm_TrialProgress> Frm_TrialProgress;

TFrm_TrialProgress::TFrm_TrialProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_TrialProgress"));
    setWindowTitle(QStringLiteral("Performance Trial Status"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("A performance trial is currently running !"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    OvcMeter_Trial = new QProgressBar(this);
    OvcMeter_Trial->setObjectName(QStringLiteral("OvcMeter_Trial"));
    OvcMeter_Trial->setRange(0, 100);
    OvcMeter_Trial->setTextVisible(true);
    layout->addWidget(OvcMeter_Trial);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Remaining time :"), this));
    // "N/A" stays until updateProgress first writes the time.
    Lbl_TrialTime = new QLabel(QStringLiteral("N/A"), this);
    Lbl_TrialTime->setObjectName(QStringLiteral("Lbl_TrialTime"));
    row->addWidget(Lbl_TrialTime);
    row->addStretch();
    layout->addLayout(row);
}

} // namespace zet::trial
