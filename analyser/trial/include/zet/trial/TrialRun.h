#pragma once

#include "zet/common/Error.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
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
// ends at once as Keep ends it, without waiting for the logger, its row
// gets the logged time as its duration, and the user is told.
void TrialTick();

// The key of the running (or ending) logged trial's row.
std::optional<QDateTime> RunningTrialKey();
// True from the start of a logged trial until its end begins.
bool TrialRunning();

// Averages the logger's sums into the trial's row; false when a variable
// group or logger row was missing (each is reported).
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
// The program ends and cannot be kept open (the session ends, a
// termination signal): a running trial is stopped as Keep stops it and its
// end runs at once, so the values measured so far are stored.
void StoreRunningTrialNow();

// Sets the data module's tick handler on every module (also recreated ones).
void InstallTrialRunHooks();

} // namespace zet::trial
