#pragma once

#include "zet/common/Error.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace zet::trial {

// Seconds left of the running logged trial; 0 when none runs. Counted down
// by the trial tick alone; Keep and Discard set it to 0.
extern std::int32_t TrialSecondsLeft;
// The running-trial dots of the status bar, 0..4, never reset.
extern std::int32_t BlinkDots;
// How long the end of a trial waits for the logger's last additions before
// it reads the sums (milliseconds).
extern int TrialEndWaitMs;

inline constexpr const char* LoggerLockName = "QUB Logging Program";
inline constexpr const char* LoggerNotRunningText =
    "In order to perform an online measurement, the QUB Log software must be running.\r"
    "Please start the QUB Log software first, and then do a new measurement.";
inline constexpr const char* DescriptionMissingText =
    "You must specify a description for this measurement. Please try again.";
QString TrialPeriodWarningText();
// The question at a close request while a logged trial runs.
inline constexpr const char* CloseDuringTrialText =
    "A performance trial is running.\r"
    "Yes: stop the trial now, keep the values measured so far and close the program once they are "
    "stored.\r"
    "No: the trial runs on and the program stays open.";

// Whether the data logger holds its presence lock. Taking the lock here means
// it is not running; it is released at once.
bool LoggerRunning();

// "2hrs 30min." style duration text.
QString TrialDurationText(int hours, int minutes);
// The duration text of a trial for the seconds that the logger logged in it
// (its "Time Trial" sum): whole minutes, rounded to the nearest (halves to
// even); a time under half a minute gives "0hrs 1min.", so that "0hrs 0min."
// is only ever a trial in which nothing was logged (0 or less, not a number).
QString LoggedDurationText(double seconds);
// What the duration of a logged trial's row holds from its start until its
// end has stored the values: a row found holding it when no trial runs was
// left unfinished by a program that ended without storing it.
inline constexpr const char* TrialRunningDuration = "Running";

// A refused start; nothing was written. `warning` tells a warning box from
// an error box.
class TrialStartRefused : public Error {
public:
    TrialStartRefused(QString message, bool warning) : Error(std::move(message)), warning_(warning) {}
    bool warning() const { return warning_; }

private:
    bool warning_;
};

struct MeasurementRequest {
    bool manual = false;
    QString description;
    int hours = 0;
    int minutes = 0;
    bool printInputForm = false;
};

// Finish of the new-measurement wizard. Throws TrialStartRefused (logger
// absent, a closed table, a period below one minute). A blank input form
// that cannot be printed does not stop the start: the reason, and how to
// print the form later, is told once the measurement has started.
void StartMeasurement(const MeasurementRequest& request);

// The one-second trial tick (the data module's trial timer). While a trial
// runs it asks whether the logger still runs; when it is gone the trial
// ends at once as Keep ends it, without waiting for the logger, and the
// user is told.
//
// The end of every trial: the means of the logger's sums are stored, then
// TrialPower, then the duration (the row holds TrialRunningDuration until
// then). A trial that ran its planned period keeps that period as its
// duration; one ended early (Keep, No to the discard question, a close
// request, a termination signal, the logger gone, completed at the next
// start) gets LoggedDurationText of the time logged. When the logger logged
// no time nothing is stored: the values and TrialPower stay missing, the
// duration is "0hrs 0min." and the user is told that nothing was measured.
void TrialTick();

// The key of the running (or ending) logged trial's row.
std::optional<QDateTime> RunningTrialKey();
// True from the start of a logged trial until its end begins.
bool TrialRunning();

// Averages the logger's sums into the trial's row; false when a variable
// group or logger row was missing (each is reported). The sums are read
// together, as one sample of the logger left them. With no "Time Trial" sum
// above 0 no value is stored (nothing was measured).
bool ComputeTrialAverages();
// Writes one value field (VarName + column) of the trial's row and posts it;
// an exception is reported and swallowed.
void StoreTrialValue(const QString& varName, int column, double value);

// The stop dialog's commands; each does nothing unless a trial runs.
void StopTrialKeep();
// `discard`: the answer Yes to the discard question.
void StopTrialDiscard(bool discard);

// A close request of the main window: true when it may close now. While a
// logged trial runs the user is asked (CloseDuringTrialText): No keeps the
// window and the trial; Yes stops the trial as Keep does and closes the
// window once the end of the trial has stored its values. A trial stopped
// but not yet averaged closes the window after its end too. During the end
// itself the window may close (the end goes on to store the values).
bool TrialAllowsClose();
// The program ends and cannot be kept open (the session ends, the message
// loop ends): a running trial is stopped as Keep stops it and its end runs
// at once, so the values measured so far are stored. Its messages go to the
// standard error output, not to boxes nobody may answer.
void StoreRunningTrialNow();
// A termination signal (SIGTERM, SIGHUP, SIGINT): a running trial is ended
// as StoreRunningTrialNow ends it; `quit` runs once no trial runs or ends
// any more (at once when none does; after the end when one is under way).
void EndTrialThenQuit(std::function<void()> quit);
// At a start in normal mode: every trial row left holding
// TrialRunningDuration (the program ended while it ran and could not store
// it: killed, the display lost, a crash, a power cut) is completed. The
// newest gets the logger's sums as a trial stopped by Keep gets them (a
// logger that still runs is told to stop first, and its last additions are
// waited for); an older one, whose sums a later trial reset, and one for
// which the logger logged no time, is stored as not measured. The user is
// told which trials and what was kept. Does nothing while a trial runs.
void CompleteUnfinishedTrials();

// Sets the data module's tick handler on every module (also recreated ones).
void InstallTrialRunHooks();

} // namespace zet::trial
