/*
 * Wizard dialog that gathers what a new measurement needs and hands it to StartMeasurement. Four
 * pages in a QStackedWidget (mode choice, manual info, trial info and print-out) are stepped
 * through with Back and Next. showPage switches the page and, on the last page, swaps Next for
 * Finish. allowManual_, read once from the options table, decides whether the mode page is offered
 * at all. Next checks the current page's inputs before moving on. Finish packs the inputs into a
 * MeasurementRequest, reports a refusal or error, and closes with Accepted either way.
 */
#include "zet/trial/TFrm_NewMeasurement.h"

#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataMemo.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/trial/TrialRun.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zet::trial {

using namespace zet::mainwindow;

// Set by the newMeasurement hook only while the dialog runs modally; QPointer nulls it if the
// dialog is destroyed first.
QPointer<TFrm_NewMeasurement> Frm_NewMeasurement;

namespace {

// Page indexes must match the order in which the constructor adds the pages to PageControl.
constexpr int PageMode = 0;
constexpr int PageManual = 1;
constexpr int PageTrial = 2;
constexpr int PagePrintOut = 3;

// Length limit of both sea-state memos, the number the "(max 50 char.)" labels show.
constexpr int SeaStateLength = 50;

const char* const DescriptionHint = "Identifies the trial set by a description";
const char* const SeaStateHint =
    "Add information about sea state. Will only be displayed on the Performance Trial report.";

// Manual mode is allowed only if the first options row says so. A missing module, or an options
// table that is closed or empty, gives false.
bool allowManualMeasurement()
{
    if (!data::DM_System || !data::DM_System->Tab_Options.active() || data::DM_System->Tab_Options.isEmpty())
        return false;
    db::Table& options = data::DM_System->Tab_Options;
    options.first();
    return options.fieldByName(QStringLiteral("AllowManualMeasurement")).asBoolean();
}

QLineEdit* descriptionEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Matches the "(max 30 char.)" hint; appendTrialRow also cuts the stored description to 30
    // characters.
    edit->setMaxLength(30);
    edit->setToolTip(QString::fromLatin1(DescriptionHint));
    return edit;
}

dbcontrols::DataMemo* seaStateMemo(QWidget* parent, const char* name)
{
    auto* memo = new dbcontrols::DataMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setToolTip(QString::fromLatin1(SeaStateHint));
    memo->setMaximumHeight(60);
    memo->setMaxLength(SeaStateLength);
    // Both memos edit the SeaState field of the same general-report data source, so the manual and
    // trial pages show and change one value. Without a data module the memo stays unbound.
    if (data::DM_System) {
        memo->setDataSource(&data::DM_System->DS_QUBTrialReportGeneral);
        memo->setDataField(QStringLiteral("SeaState"));
    }
    return memo;
}

// A trial-period field shows two digits whatever its range, and no layout
// squeezes it below them.
void fitTwoDigits(QSpinBox* box)
{
    // Polishing first makes the style, font and frame final, so the sizes measured below are the
    // ones shown.
    box->ensurePolished();
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    // The style is asked for the whole spin box around a two-digit text area, so it adds its own
    // arrows and frame.
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                         QStyle::SC_SpinBoxDown;
    // The digits, the room the edit keeps for its cursor, and its margins.
    const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 2 + 4;
    const QSize size = box->style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                                      QSize(text, box->sizeHint().height()), box);
    // Never narrower than Qt's own hint. The Minimum policy lets a layout widen the box but not
    // shrink it below this width.
    box->setMinimumWidth(std::max(size.width(), box->sizeHint().width()));
    box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
}

} // namespace

TFrm_NewMeasurement::TFrm_NewMeasurement(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_NewMeasurement"));
    setWindowTitle(QStringLiteral("New Measurement"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    layout->addWidget(PageControl);

    // Mode
    auto* mode = new QGroupBox(QStringLiteral("Select mode for calculation"));
    auto* modeLayout = new QVBoxLayout(mode);
    Rb_Manual = new QRadioButton(QStringLiteral("Manual"), mode);
    Rb_Manual->setObjectName(QStringLiteral("Rb_Manual"));
    modeLayout->addWidget(Rb_Manual);
    modeLayout->addWidget(new QLabel(
        QStringLiteral("Input manually all data to do a total steam plant and vessel calculation"), mode));
    Rb_Trial = new QRadioButton(QStringLiteral("Trial"), mode);
    Rb_Trial->setObjectName(QStringLiteral("Rb_Trial"));
    // Trial is preselected, so Next on the mode page leads to the trial page unless Manual is
    // picked.
    Rb_Trial->setChecked(true);
    modeLayout->addWidget(Rb_Trial);
    modeLayout->addWidget(
        new QLabel(QStringLiteral("Start a performance trial which reads online values. "), mode));
    PageControl->addWidget(mode);

    // Manual Mode
    auto* manual = new QGroupBox(QStringLiteral("Manual Info"));
    auto* manualLayout = new QGridLayout(manual);
    manualLayout->addWidget(new QLabel(QStringLiteral("Description"), manual), 0, 0);
    Txt_ManualDescription = descriptionEdit(manual, "Txt_ManualDescription");
    manualLayout->addWidget(Txt_ManualDescription, 0, 1);
    manualLayout->addWidget(new QLabel(QStringLiteral("(max 30 char.)"), manual), 0, 2);
    manualLayout->addWidget(new QLabel(QStringLiteral("Sea state"), manual), 1, 0);
    Memo_ManualSeaState = seaStateMemo(manual, "Memo_ManualSeaState");
    manualLayout->addWidget(Memo_ManualSeaState, 1, 1);
    manualLayout->addWidget(new QLabel(QStringLiteral("(max 50 char.)"), manual), 1, 2);
    PageControl->addWidget(manual);

    // Trial Mode
    auto* trial = new QGroupBox(QStringLiteral("Trial Info"));
    auto* trialLayout = new QGridLayout(trial);
    trialLayout->addWidget(new QLabel(QStringLiteral("Trial period"), trial), 0, 0);
    auto* period = new QHBoxLayout;
    Txt_OvcHours = new QSpinBox(trial);
    Txt_OvcHours->setObjectName(QStringLiteral("Txt_OvcHours"));
    // Hours stop at 0 and 5, while minutes wrap from 59 to 0. With both at 0, Next refuses to
    // leave the trial page.
    Txt_OvcHours->setRange(0, 5);
    Txt_OvcHours->setWrapping(false);
    period->addWidget(Txt_OvcHours);
    period->addWidget(new QLabel(QStringLiteral("hours"), trial));
    Txt_OvcMins = new QSpinBox(trial);
    Txt_OvcMins->setObjectName(QStringLiteral("Txt_OvcMins"));
    Txt_OvcMins->setRange(0, 59);
    Txt_OvcMins->setWrapping(true);
    period->addWidget(Txt_OvcMins);
    period->addWidget(new QLabel(QStringLiteral("minutes"), trial));
    // Sized after the ranges are set, because a spin box's size hint follows its range.
    fitTwoDigits(Txt_OvcHours);
    fitTwoDigits(Txt_OvcMins);
    trialLayout->addLayout(period, 0, 1);
    trialLayout->addWidget(new QLabel(QStringLiteral("Description"), trial), 1, 0);
    Txt_TrialDescription = descriptionEdit(trial, "Txt_TrialDescription");
    trialLayout->addWidget(Txt_TrialDescription, 1, 1);
    trialLayout->addWidget(new QLabel(QStringLiteral("(max 30 char.)"), trial), 1, 2);
    trialLayout->addWidget(new QLabel(QStringLiteral("Sea state"), trial), 2, 0);
    Memo_TrialSeaState = seaStateMemo(trial, "Memo_TrialSeaState");
    trialLayout->addWidget(Memo_TrialSeaState, 2, 1);
    trialLayout->addWidget(new QLabel(QStringLiteral("(max 50 char.)"), trial), 2, 2);
    PageControl->addWidget(trial);

    // PrintOut
    auto* print = new QGroupBox(QStringLiteral("Print Input Form"));
    auto* printLayout = new QVBoxLayout(print);
    Lbl_PrintOut = new QLabel(print);
    Lbl_PrintOut->setObjectName(QStringLiteral("Lbl_PrintOut"));
    Lbl_PrintOut->setWordWrap(true);
    printLayout->addWidget(Lbl_PrintOut);
    Chk_PrintInputForm = new QCheckBox(QStringLiteral("Print Input Form"), print);
    Chk_PrintInputForm->setObjectName(QStringLiteral("Chk_PrintInputForm"));
    printLayout->addWidget(Chk_PrintInputForm);
    PageControl->addWidget(print);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Cmd_Back = new QPushButton(QStringLiteral("&Back"), this);
    Cmd_Next = new QPushButton(QStringLiteral("&Next"), this);
    Cmd_Finish = new QPushButton(QStringLiteral("&Finish"), this);
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cmd_Help = new QPushButton(QStringLiteral("Help"), this);
    // None of the wizard buttons is auto-default and none is made default, so Enter presses none
    // of them.
    for (QPushButton* b : {Cmd_Back, Cmd_Next, Cmd_Finish, Cmd_Cancel, Cmd_Help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(Cmd_Back, &QPushButton::clicked, this, &TFrm_NewMeasurement::Cmd_BackClick);
    connect(Cmd_Next, &QPushButton::clicked, this, &TFrm_NewMeasurement::Cmd_NextClick);
    connect(Cmd_Finish, &QPushButton::clicked, this, &TFrm_NewMeasurement::Cmd_FinishClick);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &TFrm_NewMeasurement::Cmd_CancelClick);
    connect(Cmd_Help, &QPushButton::clicked, this, [] { ShowHelpContext(101); });

    // Read once, so a change to the option while the dialog is open has no effect on it.
    allowManual_ = allowManualMeasurement();
    // Finish appears only on the print-out page. Without manual mode the wizard opens on the trial
    // page with Back disabled, since no page comes before it.
    Cmd_Finish->hide();
    Cmd_Next->show();
    showPage(allowManual_ ? PageMode : PageTrial);
    Cmd_Back->setEnabled(false);
}

int TFrm_NewMeasurement::currentPage() const
{
    return PageControl->currentIndex();
}

// Only the print-out page swaps Next for Finish; Cmd_BackClick swaps them back. The mode page
// disables Back, and each info page puts the focus on its description field.
void TFrm_NewMeasurement::showPage(int page)
{
    PageControl->setCurrentIndex(page);
    if (page == PagePrintOut) {
        Cmd_Finish->show();
        Cmd_Next->hide();
    } else if (page == PageMode) {
        Cmd_Back->setEnabled(false);
    } else if (page == PageManual) {
        Txt_ManualDescription->setFocus();
    } else if (page == PageTrial) {
        Txt_TrialDescription->setFocus();
    }
}

void TFrm_NewMeasurement::Cmd_NextClick()
{
    const int page = currentPage();
    // Back is enabled before the page changes: always when manual mode is allowed, and otherwise
    // only when leaving the trial page.
    Cmd_Back->setEnabled(allowManual_ || page == PageTrial);
    switch (page) {
    case PageMode:
        if (Rb_Manual->isChecked())
            showPage(PageManual);
        else if (Rb_Trial->isChecked())
            showPage(PageTrial);
        break;
    case PageManual:
        if (Txt_ManualDescription->text().isEmpty()) {
            msg::warning(QString::fromLatin1(DescriptionMissingText));
            Txt_ManualDescription->setFocus();
            return;
        }
        Lbl_PrintOut->setText(
            QStringLiteral("You have choosen to do a manual measurement. You need to printout the "
                           "input form, and manually record the values."));
        showPage(PagePrintOut);
        break;
    case PageTrial:
        // StartMeasurement applies the same rule again: the period must be at least one minute.
        // For example, 0 h 0 min is refused, while 0 h 1 min and 1 h 0 min pass.
        if (Txt_OvcHours->value() == 0 && Txt_OvcMins->value() < 1) {
            msg::warning(TrialPeriodWarningText());
            return;
        }
        if (Txt_TrialDescription->text().isEmpty()) {
            msg::warning(QString::fromLatin1(DescriptionMissingText));
            Txt_TrialDescription->setFocus();
            return;
        }
        Lbl_PrintOut->setText(
            QStringLiteral("You have choosen to start a measurement in trial mode. If not all input "
                           "variables are online, you "
                           "need to printout the input form, and manually record the missing values."));
        showPage(PagePrintOut);
        break;
    default:
        break;
    }
}

void TFrm_NewMeasurement::Cmd_BackClick()
{
    // With manual mode, Back stays usable, and showPage disables it again on the mode page.
    // Without manual mode, Back leads from the print-out page to the trial page, which has no
    // earlier page, so Back is disabled there.
    Cmd_Back->setEnabled(allowManual_);
    const int page = currentPage();
    if (page == PageManual || page == PageTrial) {
        showPage(PageMode);
    } else if (page == PagePrintOut) {
        // Returns to the info page of the chosen mode and restores Next in place of Finish, which
        // showPage does not do.
        showPage(Rb_Trial->isChecked() ? PageTrial : PageManual);
        Cmd_Finish->hide();
        Cmd_Next->show();
    }
}

void TFrm_NewMeasurement::Cmd_FinishClick()
{
    MeasurementRequest request;
    request.manual = Rb_Manual->isChecked();
    request.description = request.manual ? Txt_ManualDescription->text() : Txt_TrialDescription->text();
    // Both period boxes are read even for a manual request; startManual does not use them.
    request.hours = Txt_OvcHours->value();
    request.minutes = Txt_OvcMins->value();
    request.printInputForm = Chk_PrintInputForm->isChecked();
    try {
        // A refusal is shown as a warning or as an error, as its warning() flag says; any other
        // Error is shown as an error. The dialog closes with Accepted in every case.
        StartMeasurement(request);
    } catch (const TrialStartRefused& e) {
        if (e.warning())
            msg::warning(e.message());
        else
            msg::error(e.message());
    } catch (const Error& e) {
        msg::error(e.message());
    }
    accept();
}

void TFrm_NewMeasurement::Cmd_CancelClick()
{
    reject();
}

// Overrides QDialog::reject. Cancel, Escape and the window's close button all arrive here.
void TFrm_NewMeasurement::reject()
{
    // The sea state typed into the memos is dropped with the dialog.
    if (data::DM_System && data::DM_System->Tab_QUBTrialReportGeneral.active())
        data::DM_System->Tab_QUBTrialReportGeneral.cancel();
    QDialog::reject();
}

} // namespace zet::trial
