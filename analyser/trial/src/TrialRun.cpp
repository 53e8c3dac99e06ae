#include "zet/trial/TrialRun.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/common/InstanceLock.h"
#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/ActionStates.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_TrialProgress.h"
#include "zet/ui/Action.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cmath>
#include <utility>

namespace zet::trial {

using namespace zet::mainwindow;

std::int32_t TrialSecondsLeft = 0;
std::int32_t BlinkDots = 0;
int TrialEndWaitMs = 17000;

namespace {

std::optional<QDateTime> trialKey;
bool running = false;
bool ending = false;
int plannedSeconds = 0;
// The logger went away during the trial: the end does not wait for it, and
// the row gets the time that was logged.
bool loggerLost = false;
int tickedSeconds = 0; // of the running trial, when the logger was found gone
// The user chose to stop the trial and close the program: the main window
// closes once the trial's values are stored.
bool closeAfterEnd = false;

data::TDM_System& module()
{
    if (!data::DM_System)
        throw Error(QStringLiteral("The data module is not available."));
    return *data::DM_System;
}

void setStatus(int panel, const QString& text)
{
    if (Frm_Main)
        Frm_Main->statusBar1()->setPanelText(panel, text);
}

ui::Action* action(const char* name)
{
    return Frm_Main ? Frm_Main->actions()->find(QString::fromLatin1(name)) : nullptr;
}

void requireOpen(const db::Table& table)
{
    if (!table.active())
        throw TrialStartRefused(
            QStringLiteral("The table %1 is not open. No measurement was started.").arg(table.objectName()),
            false);
}

// A pending edit of the logger's general row (a sea state typed in the
// wizard) is dropped, so no later refresh or post carries it along.
void cancelGeneralEdit()
{
    if (data::DM_System) {
        db::Table& general = data::DM_System->Tab_QUBTrialReportGeneral;
        if (general.active())
            general.cancel();
    }
}

// Prints the blank input form. A print-out that fails does not hold up the
// measurement: the reason is returned, to be told once the start is done.
QString printInputForm()
{
    ui::Action* print = action("Action_PrintInputData");
    PrintingInputForm = true;
    QString failure;
    try {
        if (print) {
            print->setEnabled(true);
            print->execute();
        }
    } catch (const Error& e) {
        failure = e.message();
    }
    PrintingInputForm = false;
    return failure;
}

void tellPrintFailure(const QString& failure, bool started, bool manual)
{
    if (failure.isEmpty())
        return;
    QString text = failure;
    if (started)
        text += QLatin1Char('\r') +
                (manual ? QStringLiteral("The manual data set has been started without the print-out.")
                        : QStringLiteral("The performance trial has been started without the print-out.")) +
                QLatin1Char('\r') +
                QStringLiteral("Once a printer is chosen in File, Printer Setup, the form can be printed "
                               "with File, Print Empty Input Form.");
    msg::warning(text);
}

void appendTrialRow(db::Table& trial, const QString& description, const QString& mode,
                    const QString& duration)
{
    trial.append();
    trial.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(QDateTime::currentDateTime());
    trial.fieldByName(QStringLiteral("TrialDescription")).setAsString(description.left(30));
    trial.fieldByName(QStringLiteral("TrialMode")).setAsString(mode);
    trial.fieldByName(QStringLiteral("TrialDuration")).setAsString(duration);
    for (int i = 0; i < trial.fieldCount(); ++i)
        if (trial.field(i).dataType() == db::FieldType::Logical)
            trial.field(i).setAsBoolean(true);
    trial.post();
}

// Heading hidden, input pages, "Measured" and description of the current row.
void showNewDataSet()
{
    if (!Frm_Main || !data::DM_System)
        return;
    db::Table& trial = data::DM_System->Tab_TrialData;
    Frm_Main->views()->left()->heading()->hide();
    BuildNumericPage(QStringLiteral("InputGroups"));
    setStatus(0, QStringLiteral("Measured : ") +
                     FormatDateTime(QStringLiteral("dd mmm yyyy hh:nn"),
                                    trial.fieldByName(QStringLiteral("TrialDateTime")).asDateTime()));
    setStatus(1, trial.fieldByName(QStringLiteral("TrialDescription")).asString());
    // Results follow from the validation that the callers run next.
    ApplyNewDataSetFlags(*Frm_Main->actions(), false);
}

bool gotoTrialRow(db::Table& trial)
{
    if (!trialKey || !trial.active())
        return false;
    trial.checkBrowseMode();
    return trial.findKey({*trialKey});
}

void startLogged(const MeasurementRequest& request, QString& printFailure)
{
    ManualTrial = false;
    if (!LoggerRunning())
        throw TrialStartRefused(QString::fromLatin1(LoggerNotRunningText), false);
    data::TDM_System& dm = module();
    for (const db::Table* table :
         {&dm.Tab_TrialData, &dm.Tab_QUBTrialReportSetup, &dm.Tab_QUBTrialReportGeneral, &dm.Tab_QUBVarData})
        requireOpen(*table);
    if (request.printInputForm)
        printFailure = printInputForm();
    if (request.hours == 0 && request.minutes < 1)
        throw TrialStartRefused(TrialPeriodWarningText(), true);

    const int seconds = request.hours * 3600 + request.minutes * 60;
    db::Table& setup = dm.Tab_QUBTrialReportSetup;
    setup.refresh();
    setup.first();
    setup.edit();
    setup.fieldByName(QStringLiteral("NewTrial")).setAsBoolean(true);
    setup.fieldByName(QStringLiteral("ManualStopTrial")).setAsInteger(0);
    setup.post();
    db::Table& general = dm.Tab_QUBTrialReportGeneral;
    general.first();
    general.edit();
    general.fieldByName(QStringLiteral("Duration")).setAsInteger(seconds);
    general.fieldByName(QStringLiteral("FirstLogInTrial")).setAsBoolean(true);
    general.post();
    TrialSecondsLeft = seconds;
    plannedSeconds = seconds;
    loggerLost = false;
    closeAfterEnd = false;

    db::Table& sums = dm.Tab_QUBVarData;
    sums.refresh();
    for (sums.first(); !sums.eof(); sums.next()) {
        sums.edit();
        sums.fieldByName(QStringLiteral("AccTrial")).setAsFloat(0.0);
        sums.post();
    }

    db::Table& trial = dm.Tab_TrialData;
    appendTrialRow(trial, request.description, QStringLiteral("Trial"),
                   TrialDurationText(request.hours, request.minutes));
    trialKey = trial.fieldByName(QStringLiteral("TrialDateTime")).asDateTime();
    running = true;

    general.edit();
    general.fieldByName(QStringLiteral("Notes")).setAsString(request.description);
    general.post();

    if (ui::Action* close = action("Action_CloseDataset"))
        ui::executeEvenIfDisabled(*close);
    if (ui::Action* load = action("Action_LoadData"))
        load->setEnabled(false);
    if (ui::Action* stop = action("Action_StopTrial"))
        stop->setVisible(true);
    setStatus(2, QStringLiteral("Starting Performance Trial ..."));

    dm.Timer_TrialReportBlinker.setInterval(1000);
    dm.Timer_TrialReportBlinker.start();
    delete Frm_TrialProgress.data();
    Frm_TrialProgress = new TFrm_TrialProgress(Frm_Main);
}

void startManual(const MeasurementRequest& request, QString& printFailure)
{
    ManualTrial = true;
    data::TDM_System& dm = module();
    requireOpen(dm.Tab_TrialData);
    cancelGeneralEdit();
    if (request.printInputForm)
        printFailure = printInputForm();
    appendTrialRow(dm.Tab_TrialData, request.description, QStringLiteral("Manual"), QStringLiteral("N/A"));
    showNewDataSet();
    ValidateInputPage(true);
}

void updateProgress()
{
    if (!Frm_TrialProgress || !Frm_TrialProgress->isVisible() || !data::DM_System)
        return;
    int d = data::DM_System->Tab_QUBTrialReportGeneral.fieldByName(QStringLiteral("Duration")).asInteger();
    if (d == 0)
        d = 1;
    Frm_TrialProgress->Lbl_TrialTime->setText(
        QStringLiteral("%1 min. %2 sec.").arg(TrialSecondsLeft / 60).arg(TrialSecondsLeft % 60));
    Frm_TrialProgress->OvcMeter_Trial->setValue(
        100 - int(std::nearbyint(double(TrialSecondsLeft) / double(d) * 100.0)));
}

// Waits with user input held back; painting and timers go on.
void waitForLogger()
{
    if (TrialEndWaitMs <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(TrialEndWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The seconds the logger summed up ("Time Trial"), or the ticks counted
// when it left no time.
int loggedTrialSeconds(data::TDM_System& dm)
{
    db::Table& sums = dm.Tab_QUBVarData;
    if (sums.active()) {
        sums.refresh();
        if (sums.findKey({QStringLiteral("Time Trial")})) {
            const double t = sums.fieldByName(QStringLiteral("AccTrial")).asFloat();
            if (t > 0 && t < 1e9)
                return int(std::floor(t));
        }
    }
    return tickedSeconds;
}

void storeTrialDuration(data::TDM_System& dm, int seconds)
{
    db::Table& trial = dm.Tab_TrialData;
    if (!gotoTrialRow(trial))
        return;
    trial.edit();
    trial.fieldByName(QStringLiteral("TrialDuration"))
        .setAsString(TrialDurationText(seconds / 3600, seconds % 3600 / 60));
    trial.post();
}

QString loggerLostText(int seconds)
{
    return QStringLiteral("The QUB Log software has stopped during the performance trial, after %1 min. %2 "
                          "sec. of the %3 min. planned.\rThe values measured until then are kept, and the "
                          "trial is stored with the time that was logged.")
        .arg(seconds / 60)
        .arg(seconds % 60)
        .arg(plannedSeconds / 60);
}

void endTrial()
{
    ending = true;
    running = false;
    setStatus(2, QStringLiteral("Processing data, please wait ..."));
    TrialSecondsLeft = 0;
    if (Frm_Main)
        ApplyTrialEndedFlags(*Frm_Main->actions());
    if (data::DM_System)
        data::DM_System->Timer_TrialReportBlinker.stop();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A logger that is gone adds nothing more.
    const bool lost = std::exchange(loggerLost, false);
    if (!lost)
        waitForLogger();

    data::TDM_System* dm = data::DM_System;
    const bool rowThere = dm && gotoTrialRow(dm->Tab_TrialData);
    int loggedSeconds = 0;
    if (rowThere) {
        ComputeTrialAverages();
        if (lost) {
            loggedSeconds = loggedTrialSeconds(*dm);
            storeTrialDuration(*dm, loggedSeconds);
        }
    }
    setStatus(2, QString());
    delete Frm_TrialProgress.data();
    if (rowThere && gotoTrialRow(dm->Tab_TrialData)) {
        showNewDataSet();
        DataSetLoaded = false;
        ValidateInputPage(true);
    } else {
        // The trial was discarded: nothing to show, and no other stored
        // trial may take its place.
        DataSetLoaded = false;
        if (Frm_Main)
            Frm_Main->views()->showStartScreen();
    }
    if (ui::Action* load = action("Action_LoadData"))
        load->setEnabled(true);
    trialKey.reset();
    ending = false;
    if (lost)
        msg::warning(loggerLostText(loggedSeconds));
    if (std::exchange(closeAfterEnd, false) && Frm_Main)
        QTimer::singleShot(0, Frm_Main, [] {
            if (Frm_Main)
                Frm_Main->close();
        });
}

void postGeneralStopTime(data::TDM_System& dm)
{
    db::Table& general = dm.Tab_QUBTrialReportGeneral;
    general.refresh();
    general.first();
    general.edit();
    general.fieldByName(QStringLiteral("StopTime")).setAsDateTime(QDateTime::currentDateTime());
    general.post();
}

void postManualStop(data::TDM_System& dm, int how)
{
    db::Table& setup = dm.Tab_QUBTrialReportSetup;
    setup.refresh();
    setup.first();
    setup.edit();
    setup.fieldByName(QStringLiteral("ManualStopTrial")).setAsInteger(how);
    setup.post();
}

} // namespace

QString TrialPeriodWarningText()
{
    return QStringLiteral("You must specify a trial periode of minimum ") + QStringLiteral("1") +
           QStringLiteral(" minutes. Please try again.");
}

bool LoggerRunning()
{
    const auto lock = InstanceLock::acquire(QString::fromLatin1(LoggerLockName));
    return lock == nullptr;
}

QString TrialDurationText(int hours, int minutes)
{
    return QStringLiteral("%1hrs %2min.").arg(hours).arg(minutes);
}

void StartMeasurement(const MeasurementRequest& request)
{
    QString printFailure;
    try {
        if (request.manual)
            startManual(request, printFailure);
        else
            startLogged(request, printFailure);
    } catch (const TrialStartRefused&) {
        cancelGeneralEdit();
        tellPrintFailure(printFailure, false, request.manual);
        throw;
    }
    tellPrintFailure(printFailure, true, request.manual);
}

std::optional<QDateTime> RunningTrialKey()
{
    return trialKey;
}

bool TrialRunning()
{
    return running;
}

void TrialTick()
{
    if (ending)
        return;
    if (running && TrialSecondsLeft > 0 && !LoggerRunning()) {
        // The logger is gone: the trial ends now with what it logged, as
        // Keep ends it.
        tickedSeconds = plannedSeconds - TrialSecondsLeft;
        if (data::DM_System) {
            postManualStop(*data::DM_System, 1);
            postGeneralStopTime(*data::DM_System);
        }
        TrialSecondsLeft = 0;
        loggerLost = true;
        endTrial();
        return;
    }
    if (data::DM_System && data::DM_System->Tab_QUBTrialReportGeneral.active())
        data::DM_System->Tab_QUBTrialReportGeneral.refresh();
    --TrialSecondsLeft;
    if (TrialSecondsLeft > 0) {
        if (Frm_Main)
            ApplyTrialStartedFlags(*Frm_Main->actions());
        if (++BlinkDots > 4)
            BlinkDots = 0;
        setStatus(2, QStringLiteral("Performance Trial Running ") + QString(BlinkDots + 1, QLatin1Char('.')));
        updateProgress();
        return;
    }
    endTrial();
}

bool ComputeTrialAverages()
{
    data::TDM_System& dm = module();
    db::Table& vars = dm.Tab_VarConfig;
    bool result = true;
    dm.DetachTrialFieldConverters();
    try {
        vars.applyFilter([](const db::Row& row) {
            return row.asString(QStringLiteral("VarType")) == QLatin1String("On-Line");
        });
        vars.first();
        db::Table& sums = dm.Tab_QUBVarData;
        sums.refresh();
        double t = 1.0;
        if (sums.findKey({QStringLiteral("Time Trial")})) {
            const double v = sums.fieldByName(QStringLiteral("AccTrial")).asFloat();
            if (v != 0.0)
                t = v;
        }
        for (; !vars.eof(); vars.next()) {
            const QString name = vars.fieldByName(QStringLiteral("VarName")).asString();
            const QString group = vars.fieldByName(QStringLiteral("VarGroup")).asString();
            db::Table& groups = dm.Tab_VarGroup;
            if (!groups.locate(QStringLiteral("VarGroup"), group)) {
                msg::show(QStringLiteral("Could not find variable ") + group +
                          QStringLiteral("in the Tab_VarGroup table"));
                result = false;
                continue;
            }
            const int columns = groups.fieldByName(QStringLiteral("NumColumns")).asInteger();
            for (int n = 1; n <= columns && n <= 4; ++n) {
                const QString ref = vars.fieldByName(QStringLiteral("QUBRef%1").arg(n)).asString();
                if (sums.findKey({ref})) {
                    StoreTrialValue(name, n, sums.fieldByName(QStringLiteral("AccTrial")).asFloat() / t);
                } else {
                    msg::show(QStringLiteral("Could not find variable ") + ref +
                              QStringLiteral("in the Tab_QUBVarData table"));
                    result = false;
                }
            }
        }
        if (gotoTrialRow(dm.Tab_TrialData))
            StoreTrialPower(dm);
    } catch (...) {
        vars.removeFilter();
        dm.AttachTrialFieldConverters();
        dm.Tab_TrialData.refresh();
        throw;
    }
    vars.removeFilter();
    dm.AttachTrialFieldConverters();
    dm.Tab_TrialData.refresh();
    return result;
}

void StoreTrialValue(const QString& varName, int column, double value)
{
    try {
        db::Table& trial = module().Tab_TrialData;
        if (!gotoTrialRow(trial))
            throw Error(QStringLiteral("The trial's row is gone."));
        trial.edit();
        trial.fieldByName(varName + QString::number(column)).setAsFloat(value);
        trial.post();
    } catch (const Error& e) {
        msg::show(QStringLiteral("exception = ") + e.message());
    } catch (const std::exception& e) {
        msg::show(QStringLiteral("exception = ") + QString::fromUtf8(e.what()));
    }
}

void StopTrialKeep()
{
    if (!running || TrialSecondsLeft <= 0 || !data::DM_System)
        return;
    postManualStop(*data::DM_System, 1);
    postGeneralStopTime(*data::DM_System);
    setStatus(2, QStringLiteral("Performance trial is stopped and saved."));
    TrialSecondsLeft = 0;
}

void StopTrialDiscard(bool discard)
{
    if (!running || TrialSecondsLeft <= 0 || !data::DM_System)
        return;
    data::TDM_System& dm = *data::DM_System;
    postManualStop(dm, discard ? 2 : 1);
    if (discard && gotoTrialRow(dm.Tab_TrialData))
        dm.Tab_TrialData.deleteRecord();
    postGeneralStopTime(dm);
    TrialSecondsLeft = 0;
    setStatus(2, QStringLiteral("Performance Trial is stopped, please wait ..."));
}

bool TrialAllowsClose()
{
    if (ending || !running)
        return true;
    if (TrialSecondsLeft > 0 && !msg::confirmDefaultNo(QString::fromLatin1(CloseDuringTrialText)))
        return false;
    // The trial may have ended while the question was open.
    if (ending || !running)
        return true;
    if (TrialSecondsLeft > 0)
        StopTrialKeep();
    closeAfterEnd = true;
    return false;
}

void StoreRunningTrialNow()
{
    if (ending || !running)
        return;
    if (TrialSecondsLeft > 0)
        StopTrialKeep();
    closeAfterEnd = false;
    endTrial();
}

void InstallTrialRunHooks()
{
    auto install = [] {
        if (data::DM_System)
            data::DM_System->onTrialReportBlinkerTimer = [] { TrialTick(); };
    };
    install();
    QObject::connect(&data::DataModuleEvents::instance(), &data::DataModuleEvents::created,
                     &data::DataModuleEvents::instance(), install);
}

} // namespace zet::trial
