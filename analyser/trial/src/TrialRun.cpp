/*
 * Runs a measurement from start to end and holds the trial state that the dialogs share.
 * StartMeasurement either adds a manual row at once or, for a logged trial, tells the logger to
 * begin, zeroes its sums and adds a placeholder trial row. It then starts the data module's
 * one-second timer, and TrialTick counts TrialSecondsLeft down on each timeout. endTrial runs when
 * the count runs out, when the trial is stopped, when the logger is found gone, when the program
 * closes, or when an unfinished trial is found at start-up. It waits for the logger's last writes,
 * averages its sums over the logged seconds into the trial row, writes the duration last and shows
 * the result. The file-scope flags decide how that single end behaves; most are reset at each
 * start, and endTrial clears the one-shot ones it uses.
 */
#include "zet/trial/TrialRun.h"

#include "zet/common/DateTimeFormat.h"
#include "zet/common/InstanceLock.h"
#include "zet/common/Messages.h"
#include "zet/db/RowChangedRetry.h"
#include "zet/data/Globals.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace zet::trial {

using namespace zet::mainwindow;

// Seconds the running trial has left: 0 once a stop is requested, and 0 or less once the period is
// over. The stop dialog reads it for its countdown.
std::int32_t TrialSecondsLeft = 0;
// Cycles from 0 to 4, so the running status shows 1 to 5 dots.
std::int32_t BlinkDots = 0;
// How long endTrial waits for the logger's last additions; 0 or less skips the wait.
int TrialEndWaitMs = 17000;

namespace {

// TrialDateTime of the trial's row, its key in Tab_TrialData. Set at the start or on recovery, and
// cleared near the end of endTrial.
std::optional<QDateTime> trialKey;
// True from a logged start or a recovery until endTrial begins.
bool running = false;
// True while endTrial runs, so that TrialTick, StoreRunningTrialNow and EndTrialThenQuit reached
// from its event processing start no second end.
bool ending = false;
// The period asked for at the start; on recovery it is read back from the logger's Duration.
int plannedSeconds = 0;
// The logger went away during the trial: the end does not wait for it, and
// the row gets the time that was logged.
bool loggerLost = false;
int tickedSeconds = 0; // of the running trial, when the logger was found gone
// The user chose to stop the trial and close the program: the main window
// closes once the trial's values are stored.
bool closeAfterEnd = false;
// The trial was stopped before its planned period ran out: its duration is
// the time logged.
bool stoppedEarly = false;
// The trial is one left unfinished by an earlier run of the program.
bool recovering = false;
// The end does not wait for the logger (it is not running).
bool skipWait = false;
// The program is ending: messages go to the standard error output.
bool quiet = false;
// Runs once the end under way has stored the trial (a termination signal).
std::function<void()> quitAfterEnd;

// Throws Error instead of handing back a null module; the wizard's Cmd_FinishClick shows it as an
// error.
data::TDM_System& module()
{
    if (!data::DM_System)
        throw Error(QStringLiteral("The data module is not available."));
    return *data::DM_System;
}

// The logger writes its own tables while a trial runs: a row it changed
// after this program read it is refused by the table, read again and the
// change made once more on what the logger left (its setup and general
// tables hold one row, found again by going to it; its sums are found by
// their signal's name).
void writeLoggerRow(db::Table& table, const std::function<void()>& findAgain, const std::function<void()>& change)
{
    // Each retry runs the change again on the freshly read row, so the change must give the same
    // result when repeated.
    db::RetryWhenRowChanged(table, findAgain, [&] {
        table.edit();
        change();
        table.post();
    });
}

void writeLoggerSingleRow(db::Table& table, const std::function<void()>& change)
{
    // Refreshes and goes to the first row, both before the first attempt and before every retry.
    const auto again = [&table] {
        table.refresh();
        table.first();
    };
    again();
    writeLoggerRow(table, again, change);
}

void tell(MessageKind kind, const QString& text)
{
    // With no user to answer, each message becomes one stderr line, with its '\r' line breaks
    // turned into spaces.
    if (quiet) {
        std::fprintf(stderr, "ZET: %s\n",
                     QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    // Only Warning gets a warning box; every other kind is shown as a plain message.
    switch (kind) {
    case MessageKind::Warning:
        msg::warning(text);
        break;
    default:
        msg::show(text);
        break;
    }
}

void setStatus(int panel, const QString& text)
{
    if (Frm_Main)
        Frm_Main->statusBar1()->setPanelText(panel, text);
}

// Null when there is no main window or no action of that name; every caller tests it.
ui::Action* action(const char* name)
{
    return Frm_Main ? Frm_Main->actions()->find(QString::fromLatin1(name)) : nullptr;
}

void requireOpen(const db::Table& table)
{
    // Refused with false as the second argument, so the wizard shows it as an error, while the
    // too-short period is refused with true.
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
    // PrintingInputForm is true only while the print action runs, and it is cleared after a caught
    // Error as well.
    ui::Action* print = action("Action_PrintInputData");
    PrintingInputForm = true;
    QString failure;
    try {
        if (print) {
            // Enabled first so the print action runs even if it was disabled.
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
    // Empty text means the print-out worked or was not asked for.
    if (failure.isEmpty())
        return;
    QString text = failure;
    // After a refused start only the reason is told. After a successful start the text also says
    // how to print the form later; '\r' separates the lines.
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
    // The current time becomes the row's key; startLogged reads it back after the post.
    trial.fieldByName(QStringLiteral("TrialDateTime")).setAsDateTime(QDateTime::currentDateTime());
    trial.fieldByName(QStringLiteral("TrialDescription")).setAsString(description.left(30));
    trial.fieldByName(QStringLiteral("TrialMode")).setAsString(mode);
    trial.fieldByName(QStringLiteral("TrialDuration")).setAsString(duration);
    // Every Logical column of the new row is set to true, whatever its name.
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

// Moves the trial table to the running trial's row by its key. Returns false with no key, with a
// closed table, or when the row was deleted.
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
    // A logger that is not running refuses the start before anything is written.
    if (!LoggerRunning())
        throw TrialStartRefused(QString::fromLatin1(LoggerNotRunningText), false);
    data::TDM_System& dm = module();
    for (const db::Table* table :
         {&dm.Tab_TrialData, &dm.Tab_QUBTrialReportSetup, &dm.Tab_QUBTrialReportGeneral, &dm.Tab_QUBVarData})
        requireOpen(*table);
    // The form is printed before the period check, so a refused period can still leave a printed
    // form. StartMeasurement tells a print failure in both cases.
    if (request.printInputForm)
        printFailure = printInputForm();
    if (request.hours == 0 && request.minutes < 1)
        throw TrialStartRefused(TrialPeriodWarningText(), true);

    // For example, 1 h 30 min gives 5400 seconds; the wizard's ranges allow at most 5 h 59 min,
    // which is 21540.
    const int seconds = request.hours * 3600 + request.minutes * 60;
    db::Table& setup = dm.Tab_QUBTrialReportSetup;
    // ManualStopTrial goes back to 0 here; a later stop writes 1 for keep or 2 for discard.
    writeLoggerSingleRow(setup, [&setup] {
        setup.fieldByName(QStringLiteral("NewTrial")).setAsBoolean(true);
        setup.fieldByName(QStringLiteral("ManualStopTrial")).setAsInteger(0);
    });
    db::Table& general = dm.Tab_QUBTrialReportGeneral;
    writeLoggerSingleRow(general, [&general, seconds] {
        general.fieldByName(QStringLiteral("Duration")).setAsInteger(seconds);
        general.fieldByName(QStringLiteral("FirstLogInTrial")).setAsBoolean(true);
    });
    // The flags are reset only after the logger's rows accepted the writes, so a write that throws
    // leaves the previous trial state as it was.
    TrialSecondsLeft = seconds;
    plannedSeconds = seconds;
    loggerLost = false;
    closeAfterEnd = false;
    stoppedEarly = false;
    recovering = false;
    skipWait = false;
    quiet = false;
    quitAfterEnd = {};

    db::Table& sums = dm.Tab_QUBVarData;
    sums.refresh();
    // Each signal's AccTrial sum is zeroed, and a retry finds the row again by its VarName.
    // endTrial later divides these sums by the logged time.
    for (sums.first(); !sums.eof(); sums.next()) {
        const QString name = sums.fieldByName(QStringLiteral("VarName")).asString();
        writeLoggerRow(
            sums,
            [&sums, &name] {
                sums.refresh();
                sums.findKey({name});
            },
            [&sums] { sums.fieldByName(QStringLiteral("AccTrial")).setAsFloat(0.0); });
    }

    db::Table& trial = dm.Tab_TrialData;
    // The row says it is not yet a measurement until its end stores it.
    appendTrialRow(trial, request.description, QStringLiteral("Trial"),
                   QString::fromLatin1(TrialRunningDuration));
    // Read back from the posted row, so gotoTrialRow later searches with the value the table
    // stored.
    trialKey = trial.fieldByName(QStringLiteral("TrialDateTime")).asDateTime();
    running = true;

    writeLoggerSingleRow(general, [&general, &request] {
        general.fieldByName(QStringLiteral("Notes")).setAsString(request.description);
    });

    // Closes any open data set even if that action is disabled, blocks loading another set, and
    // offers Stop Trial while the trial runs.
    if (ui::Action* close = action("Action_CloseDataset"))
        ui::executeEvenIfDisabled(*close);
    if (ui::Action* load = action("Action_LoadData"))
        load->setEnabled(false);
    if (ui::Action* stop = action("Action_StopTrial"))
        stop->setVisible(true);
    setStatus(2, QStringLiteral("Starting Performance Trial ..."));

    // Each timeout calls TrialTick through the hook that InstallTrialRunHooks sets.
    dm.Timer_TrialReportBlinker.setInterval(1000);
    dm.Timer_TrialReportBlinker.start();
    // Any progress window left from before is deleted first; deleting a null target does nothing.
    delete Frm_TrialProgress.data();
    Frm_TrialProgress = new TFrm_TrialProgress(Frm_Main);
}

void startManual(const MeasurementRequest& request, QString& printFailure)
{
    ManualTrial = true;
    data::TDM_System& dm = module();
    requireOpen(dm.Tab_TrialData);
    // A manual set writes nothing to the logger's tables, so a sea-state edit made in the wizard
    // is dropped.
    cancelGeneralEdit();
    if (request.printInputForm)
        printFailure = printInputForm();
    // CompleteUnfinishedTrials looks only at rows in mode "Trial", so a Manual row is never
    // treated as unfinished.
    appendTrialRow(dm.Tab_TrialData, request.description, QStringLiteral("Manual"), QStringLiteral("N/A"));
    showNewDataSet();
    ValidateInputPage(true);
}

void updateProgress()
{
    if (!Frm_TrialProgress || !Frm_TrialProgress->isVisible() || !data::DM_System)
        return;
    // Duration is the period written at the start; 0 becomes 1 to avoid a division by zero.
    int d = data::DM_System->Tab_QUBTrialReportGeneral.fieldByName(QStringLiteral("Duration")).asInteger();
    if (d == 0)
        d = 1;
    Frm_TrialProgress->Lbl_TrialTime->setText(
        QStringLiteral("%1 min. %2 sec.").arg(TrialSecondsLeft / 60).arg(TrialSecondsLeft % 60));
    // For example, with 5400 planned and 1350 left, 1350/5400 is 25 %, so the bar shows 75.
    Frm_TrialProgress->OvcMeter_Trial->setValue(
        100 - int(std::nearbyint(double(TrialSecondsLeft) / double(d) * 100.0)));
}

// Waits with user input held back; painting and timers go on.
void waitForLogger()
{
    if (TrialEndWaitMs <= 0)
        return;
    // The single-shot timer is owned by the loop and ends it after TrialEndWaitMs.
    QEventLoop loop;
    QTimer::singleShot(TrialEndWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

using LoggerSums = std::map<QString, double>;

// Name of the logger's sum that counts logged seconds; dividing any other sum by it gives that
// signal's mean per second.
const QString TimeTrial = QStringLiteral("Time Trial");

LoggerSums readSumsOnce(db::Table& sums)
{
    LoggerSums read;
    // Reads VarName and AccTrial of every row. A null sum counts as 0, and a row whose name is not
    // a string is skipped.
    sums.readKeyRange({}, {}, {QStringLiteral("VarName"), QStringLiteral("AccTrial")},
                      [&read](const db::FieldValues& values) {
                          const auto* name = std::get_if<QString>(&values.value(0));
                          if (name && !values.isNull(1))
                              read[*name] = values.asFloat(1);
                          else if (name)
                              read[*name] = 0.0;
                      });
    return read;
}

// The logger's sums as one sample left them: read until two readings agree,
// so that none is taken from the middle of a write that another reading
// would see finished.
LoggerSums readSums(data::TDM_System& dm)
{
    db::Table& sums = dm.Tab_QUBVarData;
    // A closed table gives no sums, so loggedSeconds is 0 and averageInto stores nothing.
    if (!sums.active())
        return {};
    sums.refresh();
    LoggerSums read = readSumsOnce(sums);
    // Takes at most 21 readings; if no two in a row agree, the last one is used.
    for (int i = 0; i < 20; ++i) {
        sums.refresh();
        LoggerSums again = readSumsOnce(sums);
        if (again == read)
            break;
        read = std::move(again);
    }
    return read;
}

// The seconds the logger logged ("Time Trial"); 0 when it logged none.
double loggedSeconds(const LoggerSums& sums)
{
    const auto it = sums.find(TimeTrial);
    if (it == sums.end() || !std::isfinite(it->second) || it->second <= 0.0)
        return 0.0;
    return it->second;
}

// Tries the exact name first, then the first case-insensitive match in the map's sorted order.
const LoggerSums::value_type* findSum(const LoggerSums& sums, const QString& ref)
{
    const auto it = sums.find(ref);
    if (it != sums.end())
        return &*it;
    for (const auto& entry : sums)
        if (entry.first.compare(ref, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

// Stores each on-line variable's mean, its sum divided by the logged seconds, for each of its
// columns up to NumColumns and at most 4. For example, AccTrial 27000 over 5400 logged seconds
// stores 5. Returns false when a group or a sum is missing, but carries on with the rest.
bool averageInto(data::TDM_System& dm, const LoggerSums& sums)
{
    db::Table& vars = dm.Tab_VarConfig;
    bool result = true;
    const double t = loggedSeconds(sums);
    if (t <= 0.0)
        return result; // nothing was measured: no value is made up
    // The converters stay detached while raw values are stored. They are attached again, the
    // filter removed and the trial table refreshed on both the normal path and the throwing path.
    dm.DetachTrialFieldConverters();
    try {
        vars.applyFilter([](const db::Row& row) {
            return row.asString(QStringLiteral("VarType")) == QLatin1String("On-Line");
        });
        vars.first();
        for (; !vars.eof(); vars.next()) {
            const QString name = vars.fieldByName(QStringLiteral("VarName")).asString();
            const QString group = vars.fieldByName(QStringLiteral("VarGroup")).asString();
            db::Table& groups = dm.Tab_VarGroup;
            if (!groups.locate(QStringLiteral("VarGroup"), group)) {
                tell(MessageKind::Plain, QStringLiteral("Could not find variable ") + group +
                                             QStringLiteral("in the Tab_VarGroup table"));
                result = false;
                continue;
            }
            const int columns = groups.fieldByName(QStringLiteral("NumColumns")).asInteger();
            // Column n uses the reference QUBRef<n>. For example, NumColumns 2 reads QUBRef1 and
            // QUBRef2 and stores <VarName>1 and <VarName>2.
            for (int n = 1; n <= columns && n <= 4; ++n) {
                const QString ref = vars.fieldByName(QStringLiteral("QUBRef%1").arg(n)).asString();
                if (const auto* sum = findSum(sums, ref)) {
                    StoreTrialValue(name, n, sum->second / t);
                } else {
                    tell(MessageKind::Plain, QStringLiteral("Could not find variable ") + ref +
                                                 QStringLiteral("in the Tab_QUBVarData table"));
                    result = false;
                }
            }
        }
        // StoreTrialPower runs only while the trial's row is still there.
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

// Nothing logged gives "0hrs 0min.". A trial that ran its full period gets the planned time, for
// example 5400 gives "1hrs 30min.". A trial stopped early gets the time logged.
QString endDurationText(double logged)
{
    if (logged <= 0.0)
        return TrialDurationText(0, 0);
    if (!stoppedEarly)
        return TrialDurationText(plannedSeconds / 3600, plannedSeconds % 3600 / 60);
    return LoggedDurationText(logged);
}

// Written last: until then the row says that its trial has not ended.
void storeTrialDuration(data::TDM_System& dm, const QString& text)
{
    db::Table& trial = dm.Tab_TrialData;
    // A discarded trial has no row, and nothing is written.
    if (!gotoTrialRow(trial))
        return;
    trial.edit();
    trial.fieldByName(QStringLiteral("TrialDuration")).setAsString(text);
    trial.post();
}

QString minutesAndSeconds(int seconds)
{
    // For example, 125 gives "2 min. 5 sec.".
    return QStringLiteral("%1 min. %2 sec.").arg(seconds / 60).arg(seconds % 60);
}

const QString NothingMeasuredText =
    QStringLiteral("Nothing was measured: the trial is kept without values (they show as Data Missing) and "
                   "with the duration 0hrs 0min.");

QString loggerLostText(int seconds, bool measured)
{
    // Without logged time, the message gives the seconds ticked and says that nothing was
    // measured. With logged time, it gives the floor of the logged seconds. The planned period is
    // shown in whole minutes.
    if (!measured)
        return QStringLiteral("The QUB Log software has stopped during the performance trial, after %1 of "
                              "the %2 min. planned, before it logged any time.\r")
                   .arg(minutesAndSeconds(seconds))
                   .arg(plannedSeconds / 60) +
               NothingMeasuredText;
    return QStringLiteral("The QUB Log software has stopped during the performance trial, after %1 of the %2 "
                          "min. planned.\rThe values measured until then are kept, and the trial is stored "
                          "with the time that was logged.")
        .arg(minutesAndSeconds(seconds))
        .arg(plannedSeconds / 60);
}

QString trialName(const QString& description, const QDateTime& key)
{
    return QStringLiteral("The performance trial \"%1\" of %2")
        .arg(description, FormatDateTime(QStringLiteral("dd mmm yyyy hh:nn"), key));
}

// Unfinished trials found at the start, told with the newest one's end.
QStringList recoveredOlder;

QString recoveredText(const QString& description, const QDateTime& key, double logged)
{
    QString text =
        trialName(description, key) + QStringLiteral(" was not finished: the program ended while it ran.\r");
    if (logged > 0.0)
        text +=
            QStringLiteral("The values measured during %1 (of the %2 min. planned) are kept, and the trial "
                           "is stored with the time that was logged.")
                .arg(minutesAndSeconds(int(std::floor(logged))))
                .arg(plannedSeconds / 60);
    else
        text += QStringLiteral("The QUB Log software logged no time for it. ") + NothingMeasuredText;
    // Older unfinished trials are appended to the newest one's message, and the list is emptied so
    // that each is told once.
    for (const QString& older : recoveredOlder)
        text += QStringLiteral("\r\r") + older;
    recoveredOlder.clear();
    return text;
}

void endTrial()
{
    // Set first so that the event processing below cannot start a second end; running goes false
    // at the same time.
    ending = true;
    running = false;
    setStatus(2, QStringLiteral("Processing data, please wait ..."));
    TrialSecondsLeft = 0;
    if (Frm_Main)
        ApplyTrialEndedFlags(*Frm_Main->actions());
    if (data::DM_System)
        data::DM_System->Timer_TrialReportBlinker.stop();
    // Lets the status text and flags paint before the wait, with user input held back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A logger that is gone adds nothing more.
    const bool lost = std::exchange(loggerLost, false);
    const bool recovered = std::exchange(recovering, false);
    // The wait is skipped when the logger is gone or skipWait is set; both flags are used up here.
    if (!lost && !std::exchange(skipWait, false))
        waitForLogger();

    data::TDM_System* dm = data::DM_System;
    // A discarded trial has no row, so nothing is read, averaged or stored.
    const bool rowThere = dm && gotoTrialRow(dm->Tab_TrialData);
    double logged = 0.0;
    QString description;
    if (rowThere) {
        description = dm->Tab_TrialData.fieldByName(QStringLiteral("TrialDescription")).asString();
        const LoggerSums sums = readSums(*dm);
        logged = loggedSeconds(sums);
        averageInto(*dm, sums);
        storeTrialDuration(*dm, endDurationText(logged));
    }
    setStatus(2, QString());
    // QPointer sees the deleted window as gone, so updateProgress stops touching it.
    delete Frm_TrialProgress.data();
    if (rowThere && gotoTrialRow(dm->Tab_TrialData)) {
        showNewDataSet();
        // Unlike ShowCurrentDataSet, the trial just ended is not marked as a loaded data set.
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
    // The key and ending are cleared before any message, so event processing inside a message box
    // finds the trial fully ended.
    const std::optional<QDateTime> key = std::exchange(trialKey, std::nullopt);
    ending = false;
    // At most one message is told. A recovery comes first, then a lost logger (logged seconds if
    // any, else the ticked ones), then a trial that logged nothing.
    if (recovered && key)
        tell(MessageKind::Warning, recoveredText(description, *key, logged));
    else if (lost)
        tell(MessageKind::Warning,
             loggerLostText(logged > 0.0 ? int(std::floor(logged)) : tickedSeconds, logged > 0.0));
    else if (rowThere && logged <= 0.0)
        tell(MessageKind::Warning,
             QStringLiteral("The QUB Log software logged no time in this performance trial.\r") +
                 NothingMeasuredText);
    // A pending quit request takes precedence over closeAfterEnd and is called instead of closing
    // the window.
    if (auto quit = std::exchange(quitAfterEnd, {})) {
        quit();
        return;
    }
    // The close is queued to the event loop. TrialAllowsClose refused the first close, and when
    // asked again it finds no running trial and lets this one through.
    if (std::exchange(closeAfterEnd, false) && Frm_Main)
        QTimer::singleShot(0, Frm_Main, [] {
            if (Frm_Main)
                Frm_Main->close();
        });
}

void postGeneralStopTime(data::TDM_System& dm)
{
    db::Table& general = dm.Tab_QUBTrialReportGeneral;
    writeLoggerSingleRow(general, [&general] {
        general.fieldByName(QStringLiteral("StopTime")).setAsDateTime(QDateTime::currentDateTime());
    });
}

void postManualStop(data::TDM_System& dm, int how)
{
    // how is 1 when stopping as Keep and 2 when discarding; a start writes 0.
    db::Table& setup = dm.Tab_QUBTrialReportSetup;
    writeLoggerSingleRow(setup, [&setup, how] {
        setup.fieldByName(QStringLiteral("ManualStopTrial")).setAsInteger(how);
    });
}

} // namespace

QString TrialPeriodWarningText()
{
    return QStringLiteral("You must specify a trial periode of minimum ") + QStringLiteral("1") +
           QStringLiteral(" minutes. Please try again.");
}

bool LoggerRunning()
{
    // The logger counts as running when this process cannot get the lock named LoggerLockName
    // (acquire gives null).
    const auto lock = InstanceLock::acquire(QString::fromLatin1(LoggerLockName));
    return lock == nullptr;
}

QString TrialDurationText(int hours, int minutes)
{
    // For example, (1, 30) gives "1hrs 30min.".
    return QStringLiteral("%1hrs %2min.").arg(hours).arg(minutes);
}

QString LoggedDurationText(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return TrialDurationText(0, 0);
    // Twice the longest trial: a sum beyond that is no time the logger logged.
    const double minutes = std::max(1.0, std::nearbyint(std::min(seconds, 2.0 * 6 * 3600) / 60.0));
    // For example, 5400 s gives 90 min and "1hrs 30min.". 20 s rounds to 0 but is raised to 1 min.
    // The cap of 43200 s gives at most "12hrs 0min.".
    const int whole = int(minutes);
    return TrialDurationText(whole / 60, whole % 60);
}

void StartMeasurement(const MeasurementRequest& request)
{
    QString printFailure;
    // A refusal drops any pending general-row edit, tells a print failure without the "started"
    // note, and is rethrown for the wizard to show. Other errors pass through without either step.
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

// Called on every timeout of the blinker timer; ignored while an end is under way.
void TrialTick()
{
    if (ending)
        return;
    // The logger is checked only while time is left. For example, 5400 planned with 4800 left
    // records 600 ticked seconds for the message in case nothing was logged.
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
        stoppedEarly = true;
        endTrial();
        return;
    }
    // The general row is read again each tick so that updateProgress sees the logger's current
    // Duration.
    if (data::DM_System && data::DM_System->Tab_QUBTrialReportGeneral.active())
        data::DM_System->Tab_QUBTrialReportGeneral.refresh();
    // A stop sets the count to 0, so the next tick takes it to -1 and ends the trial here, as
    // running out of time does.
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

// Does the same reading and averaging that endTrial does, on the logger's current sums.
bool ComputeTrialAverages()
{
    data::TDM_System& dm = module();
    return averageInto(dm, readSums(dm));
}

// Writes field <varName><column>, for example "Speed" and 2 give "Speed2". Errors are told and
// swallowed, so averageInto goes on and its result does not count failed writes.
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
        tell(MessageKind::Plain, QStringLiteral("exception = ") + e.message());
    } catch (const std::exception& e) {
        tell(MessageKind::Plain, QStringLiteral("exception = ") + QString::fromUtf8(e.what()));
    }
}

// Only asks for the stop: it tells the logger (ManualStopTrial 1 and StopTime) and zeroes the
// count, and the next TrialTick runs endTrial.
void StopTrialKeep()
{
    if (!running || TrialSecondsLeft <= 0 || !data::DM_System)
        return;
    postManualStop(*data::DM_System, 1);
    postGeneralStopTime(*data::DM_System);
    setStatus(2, QStringLiteral("Performance trial is stopped and saved."));
    TrialSecondsLeft = 0;
    stoppedEarly = true;
}

void StopTrialDiscard(bool discard)
{
    if (!running || TrialSecondsLeft <= 0 || !data::DM_System)
        return;
    data::TDM_System& dm = *data::DM_System;
    postManualStop(dm, discard ? 2 : 1);
    // With discard the row is deleted at once, so endTrial finds no row and shows the start
    // screen; otherwise the trial ends as Keep ends it.
    if (discard && gotoTrialRow(dm.Tab_TrialData))
        dm.Tab_TrialData.deleteRecord();
    postGeneralStopTime(dm);
    TrialSecondsLeft = 0;
    stoppedEarly = true;
    setStatus(2, QStringLiteral("Performance Trial is stopped, please wait ..."));
}

// Returns true to allow a close. During a running trial it asks first, stops the trial as Keep,
// sets closeAfterEnd and refuses this close; endTrial closes the window afterwards.
bool TrialAllowsClose()
{
    if (ending || !running)
        return true;
    // A trial whose count is already 0 (stopped and waiting for its tick) skips the question.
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

// Ends the trial at once, with messages sent to stderr. It stops the trial as Keep first when time
// is left, and clears closeAfterEnd so that endTrial queues no window close.
void StoreRunningTrialNow()
{
    if (ending || !running)
        return;
    quiet = true;
    if (TrialSecondsLeft > 0)
        StopTrialKeep();
    closeAfterEnd = false;
    endTrial();
}

void EndTrialThenQuit(std::function<void()> quit)
{
    if (ending) {
        // The end under way stores the trial; nobody is there to answer.
        quiet = true;
        quitAfterEnd = std::move(quit);
        return;
    }
    // Without an end under way, the trial is ended now and quit, if set, is called right after.
    StoreRunningTrialNow();
    if (quit)
        quit();
}

// Runs only at rest and in normal mode. It finds rows in mode "Trial" whose duration still holds
// the running text. All but the newest get "0hrs 0min." and a note for the message. The newest is
// ended through endTrial as a recovered trial.
void CompleteUnfinishedTrials()
{
    if (ending || running || !data::DM_System || data::ProgramMode != data::ModeNormal)
        return;
    data::TDM_System& dm = *data::DM_System;
    db::Table& trial = dm.Tab_TrialData;
    if (!trial.active())
        return;
    struct Unfinished {
        QDateTime key;
        QString description;
    };
    std::vector<Unfinished> found;
    // Resets quiet and any stored quit request so that the recovery messages go to the user.
    quiet = false;
    quitAfterEnd = {};
    trial.checkBrowseMode();
    trial.readKeyRange({}, {},
                       {QStringLiteral("TrialDateTime"), QStringLiteral("TrialDescription"),
                        QStringLiteral("TrialMode"), QStringLiteral("TrialDuration")},
                       [&found](const db::FieldValues& values) {
                           const auto* mode = std::get_if<QString>(&values.value(2));
                           const auto* duration = std::get_if<QString>(&values.value(3));
                           // Only rows in mode "Trial" with the running duration count; a row
                           // whose values are not strings is skipped.
                           if (!mode || !duration || *mode != QLatin1String("Trial") ||
                               *duration != QLatin1String(TrialRunningDuration))
                               return;
                           const auto* description = std::get_if<QString>(&values.value(1));
                           found.push_back({values.asDateTime(0), description ? *description : QString()});
                       });
    if (found.empty())
        return;
    // Sorted oldest first, so found.back() is the newest.
    std::sort(found.begin(), found.end(),
              [](const Unfinished& a, const Unfinished& b) { return a.key < b.key; });
    // The logger's sums are the newest trial's: every start resets them.
    recoveredOlder.clear();
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        trialKey = found[i].key;
        if (gotoTrialRow(trial)) {
            trial.edit();
            trial.fieldByName(QStringLiteral("TrialDuration")).setAsString(TrialDurationText(0, 0));
            trial.post();
            recoveredOlder << trialName(found[i].description, found[i].key) +
                                  QStringLiteral(" was not finished either; the QUB Log software holds "
                                                 "nothing of it any more. ") +
                                  NothingMeasuredText;
        }
    }
    trialKey = found.back().key;
    // Taken from the logger's Duration when it has a row, else 0. With stoppedEarly set, it only
    // feeds the message text.
    plannedSeconds = 0;
    if (dm.Tab_QUBTrialReportGeneral.active()) {
        db::Table& general = dm.Tab_QUBTrialReportGeneral;
        general.refresh();
        general.first();
        if (!general.isEmpty())
            plannedSeconds = general.fieldByName(QStringLiteral("Duration")).asInteger();
    }
    // The state of a trial stopped early with no time left; recovering makes endTrial tell
    // recoveredText.
    running = true;
    stoppedEarly = true;
    recovering = true;
    loggerLost = false;
    closeAfterEnd = false;
    TrialSecondsLeft = 0;
    if (Frm_Main) {
        if (ui::Action* close = action("Action_CloseDataset"))
            ui::executeEvenIfDisabled(*close);
    }
    // A logger that still runs is stopped as Keep stops it, and its last
    // additions are waited for; one that is gone adds nothing more.
    const bool loggerThere =
        LoggerRunning() && dm.Tab_QUBTrialReportSetup.active() && dm.Tab_QUBTrialReportGeneral.active();
    if (loggerThere) {
        postManualStop(dm, 1);
        postGeneralStopTime(dm);
    }
    // No logger means no wait; endTrial uses up the flag.
    skipWait = !loggerThere;
    endTrial();
}

void InstallTrialRunHooks()
{
    // Sets the hook on the current data module and again on each one created later, so a new
    // module still drives TrialTick.
    auto install = [] {
        if (data::DM_System)
            data::DM_System->onTrialReportBlinkerTimer = [] { TrialTick(); };
    };
    install();
    QObject::connect(&data::DataModuleEvents::instance(), &data::DataModuleEvents::created,
                     &data::DataModuleEvents::instance(), install);
}

} // namespace zet::trial
