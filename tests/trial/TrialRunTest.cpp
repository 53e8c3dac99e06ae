#include "zet/trial/TrialRun.h"
#include "TableRows.h"
#include "zet/common/InstanceLock.h"
#include "zet/common/Messages.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataMemo.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/PageHooks.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_NewMeasurement.h"
#include "zet/trial/TFrm_StopTrial.h"
#include "zet/ui/Action.h"

#include "DemoInstallation.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <variant>

namespace zet::test {
namespace {

using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::trial;

// A whole row of a table read from disk by a reader of its own.
std::map<QString, QVariant> rowOf(const QString& path, const std::function<bool(db::Table&)>& pick)
{
    db::Table reader;
    reader.setTableName(path);
    reader.open();
    // Returns the first row for which pick is true, or an empty map when none matches; nulls are
    // stored as an invalid QVariant so callers can check isValid() rather than compare with 0.
    std::map<QString, QVariant> row;
    for (reader.first(); !reader.eof(); reader.next()) {
        if (!pick(reader))
            continue;
        for (int i = 0; i < reader.fieldCount(); ++i)
            row[reader.field(i).fieldName()] =
                reader.field(i).isNull() ? QVariant() : reader.field(i).asVariant();
        // Only the first matching row is taken; a table with several matching rows yields the one
        // first in its key order.
        break;
    }
    return row;
}

// Every row of a table, in key order, read from disk by a reader of its own.
std::vector<std::map<QString, QVariant>> allRows(const QString& path)
{
    // The whole-table form is used to prove that a discard leaves every stored row exactly as it
    // was.
    return zet::test::AllRows(path);
}

// The record count as stored, used to show that a refused start inserted no trial row.
int rowCount(const QString& path)
{
    db::Table reader;
    reader.setTableName(path);
    reader.open();
    return reader.recordCount();
}

// Fixture shared by every test here; the derived fixtures add a real logger process on top of it.
class TrialRunTest : public ::testing::Test {
protected:
    TrialRunTest()
    {
        // Stored trials beside the new one, so a run that writes into the
        // wrong row shows.
        demovessel::WriteDemoTrials(demo.layout.dataDir());
        // Each test gets its own empty runtime folder through XDG_RUNTIME_DIR, set before anything
        // that runs at window or data module creation.
        runtime.emplace();
        qputenv("XDG_RUNTIME_DIR", runtime->path().toUtf8());
        // Hooks and trial globals are process-wide and survive from one test to the next, so each
        // is reset here. TrialEndWaitMs 0 means a trial's end does not wait for the logger's last
        // additions.
        mainWindowHooks() = {};
        mainActionHooks() = {};
        DataSetLoaded = false;
        ManualTrial = false;
        TrialSecondsLeft = 0;
        TrialEndWaitMs = 0;
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        window->resize(1000, 700);
        data::CreateDataModule();
        InstallPageHooks();
        InstallTrialHooks();
        // Anything said while the window and data module were built is dropped, so tests that
        // expect no message see only their own.
        messages->clear();
    }
    ~TrialRunTest() override
    {
        // The trial timer is stopped first so it cannot fire while the window and the data module
        // are torn down.
        if (data::DM_System)
            data::DM_System->Timer_TrialReportBlinker.stop();
        window.reset();
        data::FreeDataModule();
        mainActionHooks() = {};
        TrialSecondsLeft = 0;
        TrialEndWaitMs = 17000;
    }

    // Valid only between CreateDataModule in the constructor and FreeDataModule in the destructor.
    data::TDM_System& dm() { return *data::DM_System; }
    QString shared(const char* file) { return demo.layout.sharedDir() + QString::fromLatin1(file); }
    QString trialPath() { return dm().Tab_TrialData.tablePath(); }
    // Panel 1 shows the trial's description (see the manual data set test), panel 2 the trial's
    // state text.
    QString status(int panel) { return window->statusBar1()->panelText(panel); }
    std::map<QString, QVariant> setupRow()
    {
        // Both logger configuration tables hold one row each, so taking the first row reads the
        // whole configuration.
        return rowOf(shared("QUBConfigTab_TrialReportSetup.DB"), [](db::Table&) { return true; });
    }
    std::map<QString, QVariant> generalRow()
    {
        return rowOf(shared("QUBConfigTab_TrialReportGeneral.DB"), [](db::Table&) { return true; });
    }
    std::map<QString, QVariant> trialRow(const QDateTime& key)
    {
        // TrialDateTime identifies a trial; tests that start two trials wait more than a second
        // between them so the two keys differ.
        return rowOf(trialPath(), [key](db::Table& t) {
            return t.fieldByName(QStringLiteral("TrialDateTime")).asDateTime() == key;
        });
    }
    // With this lock held the program counts the logger as running; without it a start is refused
    // (see RefusalsTouchNoTable), and releasing it mid-trial looks like the logger gone.
    void holdLogger() { loggerLock = InstanceLock::acquire(QString::fromLatin1(LoggerLockName)); }
    QDateTime start(int hours, int minutes, const QString& description = QStringLiteral("Sea trial"))
    {
        // Throws TrialStartRefused when the start is refused; otherwise the running trial's key is
        // expected to be set, since it is dereferenced unchecked.
        StartMeasurement({false, description, hours, minutes, false});
        return *RunningTrialKey();
    }
    // Fills the logger's sums as a logger would after `seconds` at each
    // signal's Value.
    void fakeSums(double seconds)
    {
        // Writes through the data module's own table, so the program sees these sums without
        // rereading the disk.
        db::Table& sums = dm().Tab_QUBVarData;
        for (sums.first(); !sums.eof(); sums.next()) {
            const bool time = sums.fieldByName("VarName").asString() == QLatin1String("Time Trial");
            sums.edit();
            sums.fieldByName("AccTrial")
                .setAsFloat(time ? seconds : sums.fieldByName("Value").asFloat() * seconds);
            sums.post();
        }
    }
    // Every on-line column of the row against its logger signal's Value.
    void expectAveraged(const QDateTime& key, double tolerance)
    {
        const auto row = trialRow(key);
        ASSERT_FALSE(row.empty());
        db::Table vars;
        vars.setTableName(dm().Tab_VarConfig.tablePath());
        vars.open();
        int checked = 0;
        for (vars.first(); !vars.eof(); vars.next()) {
            if (vars.fieldByName("VarType").asString() != QLatin1String("On-Line"))
                continue;
            // Only columns 1 to 4 with a non-empty QUBRef and a column present in the trial table
            // are compared; the others are not averaged values.
            for (int n = 1; n <= 4; ++n) {
                const QString ref = vars.fieldByName(QStringLiteral("QUBRef%1").arg(n)).asString();
                const QString field = vars.fieldByName("VarName").asString() + QString::number(n);
                if (ref.isEmpty() || !row.count(field))
                    continue;
                const auto signal = rowOf(shared("QUBDataTab_Var.DB"), [ref](db::Table& t) {
                    return t.fieldByName("VarName").asString() == ref;
                });
                // The logger row is read from disk; at() throws when no row carries that name,
                // which gtest reports as a failure of the test.
                const double value = signal.at("Value").toDouble();
                ASSERT_TRUE(row.at(field).isValid()) << field.toStdString();
                // The tolerance is relative to the value, with a tiny absolute floor so a signal
                // whose Value is 0 still compares.
                EXPECT_NEAR(row.at(field).toDouble(), value, std::abs(value) * tolerance + 1e-9)
                    << field.toStdString();
                ++checked;
            }
        }
        // More than five columns must have been checked, so a pass that found none of them fails
        // instead of succeeding empty.
        EXPECT_GT(checked, 5);
    }
    // A trial stored as not measured: every on-line value and TrialPower
    // missing, the duration "0hrs 0min.".
    void expectNotMeasured(const QDateTime& key)
    {
        const auto row = trialRow(key);
        ASSERT_FALSE(row.empty());
        EXPECT_FALSE(row.at("TrialPower").isValid());
        EXPECT_EQ(row.at("TrialDuration").toString(), "0hrs 0min.");
        db::Table vars;
        vars.setTableName(dm().Tab_VarConfig.tablePath());
        vars.open();
        int online = 0;
        for (vars.first(); !vars.eof(); vars.next()) {
            if (vars.fieldByName("VarType").asString() != QLatin1String("On-Line"))
                continue;
            for (int n = 1; n <= 4; ++n) {
                const auto it = row.find(vars.fieldByName("VarName").asString() + QString::number(n));
                if (it == row.end())
                    continue;
                // Each on-line column present in the row must be null; a stored 0 would show as a
                // valid value here.
                EXPECT_FALSE(it->second.isValid())
                    << it->first.toStdString() << " " << it->second.toString().toStdString();
                ++online;
            }
        }
        // Guards against a row with no on-line columns passing as not measured.
        EXPECT_GT(online, 5);
    }
    void tick(int times)
    {
        // Calls the tick handler directly rather than waiting for the timer; each call takes one
        // from TrialSecondsLeft, so a one-minute trial ends on its sixtieth call.
        for (int i = 0; i < times; ++i)
            TrialTick();
    }

    DemoInstallation demo;
    // Emplaced in the constructor body, after the demo trials are written.
    std::optional<TempFolder> runtime;
    // Records every message the program shows and supplies the buttons queued in answers.
    ScopedMessageRecorder messages;
    std::unique_ptr<TFrm_Main> window;
    // Held while the logger is to count as running; reset to let it go.
    std::unique_ptr<InstanceLock> loggerLock;
};

TEST_F(TrialRunTest, StartWritesLoggerRowsThenTheTrialRow)
{
    holdLogger();
    struct Case {
        int h, m, seconds;
        const char* text;
    };
    // Durations in seconds: 0h1 gives 60, 2h0 gives 7200, 5h59 gives (5 × 60 + 59) × 60 = 21540.
    for (const Case& c :
         {Case{0, 1, 60, "0hrs 1min."}, Case{2, 0, 7200, "2hrs 0min."}, Case{5, 59, 21540, "5hrs 59min."}}) {
        const QDateTime key = start(c.h, c.m, QStringLiteral("A description longer than thirty chars"));
        // The logger is told of the new trial through its setup and general rows before the trial
        // row is checked.
        EXPECT_EQ(setupRow().at("NewTrial").toBool(), true);
        EXPECT_EQ(setupRow().at("ManualStopTrial").toInt(), 0);
        EXPECT_EQ(generalRow().at("Duration").toInt(), c.seconds);
        EXPECT_EQ(generalRow().at("FirstLogInTrial").toBool(), true);
        // The logger's Notes keep the whole description, while the trial row below keeps only its
        // first 30 characters.
        EXPECT_EQ(generalRow().at("Notes").toString(), "A description longer than thirty chars");
        EXPECT_EQ(TrialSecondsLeft, c.seconds);
        const auto row = trialRow(key);
        EXPECT_EQ(row.at("TrialMode").toString(), "Trial");
        // Not a measurement until its end has stored it.
        EXPECT_EQ(row.at("TrialDuration").toString(), "Running");
        EXPECT_EQ(TrialDurationText(c.h, c.m), c.text);
        EXPECT_EQ(row.at("TrialDescription").toString(), "A description longer than thir");
        // Right after a start, loading data is off but New stays enabled; it is disabled only once
        // the trial has ticked (see the next test).
        EXPECT_FALSE(window->actions()->at("Action_LoadData").enabled());
        EXPECT_TRUE(window->actions()->at("Action_New").enabled());
        EXPECT_TRUE(window->actions()->at("Action_StopTrial").visible());
        EXPECT_EQ(status(2), "Starting Performance Trial ...");
        EXPECT_TRUE(dm().Timer_TrialReportBlinker.isActive());
        // Each case is discarded and ticked once so the next start finds no running trial.
        StopTrialDiscard(true);
        tick(1);
        QTest::qWait(5);
    }
    // Across all three starts no message may have been shown.
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
}

TEST_F(TrialRunTest, RefusalsTouchNoTable)
{
    // Snapshots taken before any attempt, so the end can show that no refusal wrote to any table.
    const int trials = rowCount(trialPath());
    const auto setup = setupRow();
    const auto general = generalRow();
    try {
        start(0, 5);
        FAIL();
    } catch (const TrialStartRefused& e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(LoggerNotRunningText));
        // A missing logger is refused with a plain message, while a too-short period below is a
        // warning.
        EXPECT_FALSE(e.warning());
    }
    // From here on the logger is held, so the later refusals are not the missing-logger one.
    holdLogger();
    try {
        StartMeasurement({false, "x", 0, 0, false});
        FAIL();
    } catch (const TrialStartRefused& e) {
        EXPECT_EQ(e.message(), "You must specify a trial periode of minimum 1 minutes. Please try again.");
        EXPECT_TRUE(e.warning());
    }
    // A closed trial table refuses the start with a message that names the table.
    dm().Tab_TrialData.close();
    try {
        start(0, 5);
        FAIL();
    } catch (const TrialStartRefused& e) {
        EXPECT_TRUE(e.message().contains("Tab_TrialData")) << e.message().toStdString();
    }
    EXPECT_EQ(rowCount(trialPath()), trials);
    EXPECT_EQ(setupRow(), setup);
    EXPECT_EQ(generalRow(), general);
    // No refusal may leave the countdown timer running.
    EXPECT_FALSE(dm().Timer_TrialReportBlinker.isActive());
}

TEST_F(TrialRunTest, ManualDataSetWritesNoLoggerRow)
{
    const auto setup = setupRow();
    const auto general = generalRow();
    // A manual data set needs no logger: none is held, yet the start goes through.
    StartMeasurement({true, "By hand", 0, 0, false});
    EXPECT_TRUE(ManualTrial);
    // The new manual row is read from where last() puts the cursor on the data module's trial
    // table.
    dm().Tab_TrialData.last();
    const auto row = trialRow(dm().Tab_TrialData.fieldByName("TrialDateTime").asDateTime());
    EXPECT_EQ(row.at("TrialMode").toString(), "Manual");
    EXPECT_EQ(row.at("TrialDuration").toString(), "N/A");
    // A manual data set leaves both logger configuration rows as they were.
    EXPECT_EQ(setupRow(), setup);
    EXPECT_EQ(generalRow(), general);
    EXPECT_EQ(status(1), "By hand");
}

TEST_F(TrialRunTest, TicksCountDotsAndTheLastTickAveragesOnce)
{
    holdLogger();
    const QDateTime first = start(0, 1);
    // BlinkDots persists across trials; the status shows one to five dots cycling per tick. From
    // 2, five ticks give (2 + 5) % 5 + 1 = 3 dots.
    const int dots0 = BlinkDots;
    tick(5);
    EXPECT_EQ(status(2), "Performance Trial Running " + QString((dots0 + 5) % 5 + 1, '.'));
    EXPECT_FALSE(window->actions()->at("Action_New").enabled());
    EXPECT_FALSE(window->actions()->at("Action_Exit").enabled());
    // 5 + 54 ticks of a 60-tick trial leave one second, so the sums are faked just before the tick
    // that ends it.
    tick(54);
    EXPECT_EQ(TrialSecondsLeft, 1);
    fakeSums(60);
    tick(1);
    EXPECT_EQ(TrialSecondsLeft, 0);
    EXPECT_FALSE(dm().Timer_TrialReportBlinker.isActive());
    EXPECT_TRUE(window->actions()->at("Action_LoadData").enabled());
    EXPECT_TRUE(window->actions()->at("Action_New").enabled());
    EXPECT_FALSE(window->actions()->at("Action_StopTrial").visible());
    EXPECT_FALSE(DataSetLoaded);
    // Sums of exactly 60 s make each mean exactly Value, hence the tolerance of 1e-9.
    expectAveraged(first, 1e-9);
    EXPECT_TRUE(trialRow(first).at("TrialPower").isValid());
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();

    // The dots go on where they stopped.
    const int dots1 = BlinkDots;
    start(0, 1);
    tick(1);
    EXPECT_EQ(status(2), "Performance Trial Running " + QString((dots1 + 1) % 5 + 1, '.'));
}

TEST_F(TrialRunTest, DiscardWithTheCursorMovedLeavesOtherTrialsAlone)
{
    holdLogger();
    // An older trial, averaged normally.
    const QDateTime older = start(0, 1, "Older");
    // The older trial is ended by setting its last second and one tick, giving it averaged values
    // to compare against later.
    fakeSums(60);
    TrialSecondsLeft = 1;
    tick(1);
    const auto olderRow = trialRow(older);
    // Waits past one second so the next trial's TrialDateTime key differs from the older one's.
    QTest::qWait(1100);

    const QDateTime key = start(0, 10, "Discarded");
    tick(3);
    // Leaving the data module's cursor on the older row checks that the discard finds its own row
    // by key.
    dm().Tab_TrialData.findKey({older}); // another command moves the cursor
    messages->answers = {MessageButton::Yes};
    StopTrialDiscard(true);
    // ManualStopTrial 2 marks a discard to the logger; a keep writes 1.
    EXPECT_EQ(setupRow().at("ManualStopTrial").toInt(), 2);
    EXPECT_TRUE(generalRow().at("StopTime").isValid());
    EXPECT_TRUE(trialRow(key).empty());
    EXPECT_EQ(status(2), "Performance Trial is stopped, please wait ...");
    // Sums written after the discard must not reach any row, since the discarded row is already
    // gone and the older one must stay as it was.
    fakeSums(30);
    tick(1);
    EXPECT_EQ(trialRow(older), olderRow);
    EXPECT_TRUE(trialRow(key).empty());
    EXPECT_TRUE(window->actions()->at("Action_LoadData").enabled());
    EXPECT_EQ(status(2), "");
    // Keep and Discard after the end do nothing.
    const auto setup = setupRow();
    StopTrialKeep();
    StopTrialDiscard(true);
    EXPECT_EQ(setupRow(), setup);
}

TEST_F(TrialRunTest, KeepWithTheCursorMovedAveragesIntoItsOwnRow)
{
    holdLogger();
    const QDateTime older = start(0, 1, "Older");
    TrialSecondsLeft = 1;
    // This older trial ends without fakeSums, with whatever sums the demo tables hold; it is only
    // compared with itself later.
    tick(1);
    const auto olderRow = trialRow(older);
    QTest::qWait(1100);
    const QDateTime key = start(0, 20, "Kept");
    tick(2);
    // A large remaining count checks that Keep zeroes it instead of letting the period run out.
    TrialSecondsLeft = 600;
    dm().Tab_TrialData.findKey({older});
    StopTrialKeep();
    EXPECT_EQ(setupRow().at("ManualStopTrial").toInt(), 1);
    EXPECT_EQ(status(2), "Performance trial is stopped and saved.");
    EXPECT_EQ(TrialSecondsLeft, 0);
    // The sums are faked after Keep but before the tick, and the kept row must show their means.
    fakeSums(120);
    tick(1);
    expectAveraged(key, 1e-9);
    EXPECT_EQ(trialRow(older), olderRow);
}

// The logger gone in the middle of a trial: the next tick ends the trial as
// Keep does, without waiting, with the means of what was logged, the logged
// time as the trial's duration, and a message that says so.
TEST_F(TrialRunTest, LoggerGoneEndsTheTrialWithWhatWasLogged)
{
    struct Case {
        int hours, minutes, logged;
        const char* duration;
        const char* told;
    };
    // The first case logged 15 s, 0.25 min, which rounds to 0 and is raised to the minimum of 1.
    // The second logged 4000 s, 66 min 40 s ≈ 66.7 min, which rounds to 67, shown as "1hrs 7min.".
    for (const Case& c : {Case{0, 1, 15, "0hrs 1min.", "after 0 min. 15 sec. of the 1 min. planned."},
                          Case{2, 0, 4000, "1hrs 7min.", "after 66 min. 40 sec. of the 120 min. planned."}}) {
        // Taken in every case because the previous case released it.
        holdLogger();
        const QDateTime key = start(c.hours, c.minutes);
        TrialEndWaitMs = 600000; // a wait would hang the test: there is none
        tick(3);
        fakeSums(c.logged);
        messages->clear();
        // Releasing the lock is what the next tick sees as the logger gone.
        loggerLock.reset();
        tick(1);
        // Restored only after the tick, so a tick that waited would have waited ten minutes.
        TrialEndWaitMs = 0;
        EXPECT_FALSE(TrialRunning());
        EXPECT_FALSE(RunningTrialKey().has_value());
        EXPECT_EQ(TrialSecondsLeft, 0);
        EXPECT_FALSE(dm().Timer_TrialReportBlinker.isActive());
        EXPECT_EQ(status(2), "");
        EXPECT_EQ(setupRow().at("ManualStopTrial").toInt(), 1);
        EXPECT_TRUE(generalRow().at("StopTime").isValid());
        expectAveraged(key, 1e-9);
        EXPECT_EQ(trialRow(key).at("TrialDuration").toString(), c.duration);
        ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join('|').toStdString();
        EXPECT_EQ(messages->messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(messages->messages[0].text,
                  QStringLiteral("The QUB Log software has stopped during the performance trial, ") + c.told +
                      "\rThe values measured until then are kept, and the trial is stored with the time "
                      "that was logged.");
        EXPECT_TRUE(window->actions()->at("Action_LoadData").enabled());
        QTest::qWait(1100); // the next trial's key differs
    }
}

// Every early end stores the time logged as the duration, by one rule; a
// trial that ran its period keeps the period. While it runs the row says
// so, and holds no value.
TEST_F(TrialRunTest, DurationIsTheTimeLoggedForEveryEarlyEnd)
{
    struct Case {
        const char* how;
        int minutes;
        double logged;
        const char* duration;
    };
    holdLogger();
    // Early ends store the logged time rounded to whole minutes, at least 1, halves to even: 27 s
    // → 0.45 → 1; 150 s → 2.5 → 2; 630 s → 10.5 → 10. A trial that ran its period keeps the
    // period: 90 minutes with 5000 s (≈83 min) logged stores "1hrs 30min.".
    for (const Case& c :
         {Case{"keep", 10, 27, "0hrs 1min."}, Case{"discard, answered No", 10, 150, "0hrs 2min."},
          Case{"close request, Yes", 30, 630, "0hrs 10min."}, Case{"period over", 1, 59, "0hrs 1min."},
          Case{"period over", 90, 5000, "1hrs 30min."}}) {
        SCOPED_TRACE(c.how);
        const QDateTime key = start(0, 0 + c.minutes);
        tick(2);
        const auto running = trialRow(key);
        EXPECT_EQ(running.at("TrialDuration").toString(), "Running");
        EXPECT_FALSE(running.at("TrialPower").isValid());
        fakeSums(c.logged);
        const std::string how = c.how;
        // The Yes answers the close request's question; the keep and period-over cases ask
        // nothing.
        messages->answers = {MessageButton::Yes};
        if (how == "keep")
            StopTrialKeep();
        else if (how == "discard, answered No")
            StopTrialDiscard(false);
        else if (how == "close request, Yes")
            EXPECT_FALSE(TrialAllowsClose());
        else
            TrialSecondsLeft = 1;
        tick(1);
        EXPECT_FALSE(TrialRunning());
        expectAveraged(key, 1e-9);
        EXPECT_EQ(trialRow(key).at("TrialDuration").toString(), c.duration);
        QTest::qWait(1100); // the next trial's key differs
        // Shown again because the close request case closed it.
        window->show();     // a close request closed it
    }
    EXPECT_EQ(LoggedDurationText(0), "0hrs 0min.");
    // A NaN time counts as none logged and gives the same text as 0.
    EXPECT_EQ(LoggedDurationText(std::nan("")), "0hrs 0min.");
    EXPECT_EQ(LoggedDurationText(1), "0hrs 1min.");
    // 90 s is 1.5 minutes, which rounds to the even 2.
    EXPECT_EQ(LoggedDurationText(90), "0hrs 2min."); // 1.5: halves to even
    EXPECT_EQ(LoggedDurationText(21540), "5hrs 59min.");
}

// No time logged: no value is made up. The values and TrialPower stay
// missing, the duration is "0hrs 0min." and the user is told.
TEST_F(TrialRunTest, NoTimeLoggedStoresNothingAndSaysSo)
{
    holdLogger();
    const QDateTime key = start(0, 1);
    // Zero time with zero sums is the case where no mean can be formed.
    fakeSums(0);
    TrialSecondsLeft = 1;
    tick(1);
    expectNotMeasured(key);
    ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join('|').toStdString();
    EXPECT_EQ(messages->messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(
        messages->messages[0].text,
        "The QUB Log software logged no time in this performance trial.\rNothing was measured: the trial "
        "is kept without values (they show as Data Missing) and with the duration 0hrs 0min.");
}

TEST_F(TrialRunTest, MissingGroupOrLoggerRowIsReportedOthersStored)
{
    holdLogger();
    // The on-line variables in key order (group, name), read by readers of
    // their own.
    struct Var {
        QString name, group;
        QStringList refs;
    };
    // Read before any deletion below, so the expected messages come from the tables as they were.
    std::vector<Var> online;
    {
        db::Table vars;
        vars.setTableName(dm().Tab_VarConfig.tablePath());
        vars.open();
        for (vars.first(); !vars.eof(); vars.next()) {
            if (vars.fieldByName("VarType").asString() != QLatin1String("On-Line"))
                continue;
            Var v{vars.fieldByName("VarName").asString(), vars.fieldByName("VarGroup").asString(), {}};
            for (int n = 1; n <= 4; ++n)
                v.refs << vars.fieldByName(QStringLiteral("QUBRef%1").arg(n)).asString();
            online.push_back(v);
        }
    }
    // NumColumns of each group, also taken before its group row is deleted, so the gone group
    // still has its count here.
    std::map<QString, int> columns;
    {
        db::Table groups;
        groups.setTableName(dm().Tab_VarGroup.tablePath());
        groups.open();
        for (groups.first(); !groups.eof(); groups.next())
            columns[groups.fieldByName("VarGroup").asString()] = groups.fieldByName("NumColumns").asInteger();
    }
    ASSERT_GT(online.size(), 3u);
    dm().Tab_Options.first();
    const QString powerGroup = dm().Tab_Options.fieldByName("ShaftPowerVarGroup").asString();
    // One logger row and one whole group (neither the shaft power's) go missing.
    const Var& withGoneRef = *std::find_if(online.begin(), online.end(), [&](const Var& v) {
        return v.group != powerGroup && !v.refs[0].isEmpty();
    });
    const QString goneRef = withGoneRef.refs[0];
    // A group that is neither the shaft power's nor that variable's, so the two removals touch
    // different variables and TrialPower can still be formed.
    const QString goneGroup = std::find_if(online.begin(), online.end(), [&](const Var& v) {
                                  return v.group != powerGroup && v.group != withGoneRef.group;
                              })->group;

    const QDateTime key = start(0, 1);
    fakeSums(60);
    ASSERT_TRUE(dm().Tab_QUBVarData.findKey({goneRef}));
    // Both deletions go through the data module after the sums are faked and before the tick that
    // ends the trial.
    dm().Tab_QUBVarData.deleteRecord();
    ASSERT_TRUE(dm().Tab_VarGroup.locate("VarGroup", goneGroup));
    dm().Tab_VarGroup.deleteRecord();
    TrialSecondsLeft = 1;
    tick(1);

    QStringList expected;
    for (const Var& v : online) {
        // A gone group yields one message per on-line variable of that group, in key order.
        if (v.group == goneGroup) {
            expected << "Could not find variable " + goneGroup + "in the Tab_VarGroup table";
            continue;
        }
        // A gone reference yields one message for each column, within the group's NumColumns and
        // at most 4, that names it; a reference in a higher column yields none.
        for (int n = 1; n <= columns[v.group] && n <= 4; ++n)
            if (v.refs[n - 1] == goneRef)
                expected << "Could not find variable " + goneRef + "in the Tab_QUBVarData table";
    }
    ASSERT_FALSE(expected.filter("Tab_VarGroup").empty());
    ASSERT_FALSE(expected.filter("Tab_QUBVarData").empty());
    // The whole list must match in order: one message per failed lookup, and nothing else.
    EXPECT_EQ(messages->texts(), expected);

    const auto row = trialRow(key);
    ASSERT_FALSE(row.empty());
    int stored = 0;
    for (const Var& v : online) {
        for (int n = 1; n <= columns[v.group] && n <= 4; ++n) {
            const QString field = v.name + QString::number(n);
            if (!row.count(field))
                continue;
            // Only the values of the gone group or the gone reference stay missing; every other
            // on-line value is stored.
            const bool missing = v.group == goneGroup || v.refs[n - 1] == goneRef;
            EXPECT_EQ(row.at(field).isValid(), !missing) << field.toStdString();
            stored += !missing && row.at(field).isValid();
        }
    }
    EXPECT_GT(stored, 5);
    EXPECT_TRUE(row.at("TrialPower").isValid());
}

TEST_F(TrialRunTest, StopDialogCountsOnUnderItsOwnLoop)
{
    holdLogger();
    start(0, 10);
    // With 20 ms ticks the trial's last seconds pass in a fraction of a second while the dialog is
    // up.
    dm().Timer_TrialReportBlinker.setInterval(20);
    QStringList headings;
    bool keepDisabled = false;
    // Runs inside the dialog's own event loop, since ShowStopTrial below does not return until the
    // dialog closes.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(Frm_StopTrial);
        // Called directly to refresh the heading now instead of waiting for the dialog's timer;
        // 600 seconds reads 00:10:00.
        Frm_StopTrial->Timer_TrialStopsTimer();
        headings << Frm_StopTrial->Lbl_Heading->text();
        TrialSecondsLeft = 3; // the trial's last ticks run under the dialog
        // Three ticks of 20 ms fit many times into 300 ms, so the trial ends while the dialog is
        // shown.
        QTest::qWait(300);
        Frm_StopTrial->Timer_TrialStopsTimer();
        headings << Frm_StopTrial->Lbl_Heading->text();
        keepDisabled =
            !Frm_StopTrial->Cmd_KeepData->isEnabled() && !Frm_StopTrial->Cmd_DiscardData->isEnabled();
        // The click leaves ManualStopTrial at 0 below, since the trial already ended by its
        // period.
        QTest::mouseClick(Frm_StopTrial->Cmd_KeepData, Qt::LeftButton); // does nothing now
        QTest::mouseClick(Frm_StopTrial->Cmd_Continue, Qt::LeftButton);
    });
    ShowStopTrial(600);
    EXPECT_EQ(headings.value(0), "Trial report will automatically stop in 00:10:00");
    EXPECT_EQ(headings.value(1), "Trial report is completed.");
    EXPECT_TRUE(keepDisabled);
    EXPECT_EQ(setupRow().at("ManualStopTrial").toInt(), 0);
    EXPECT_FALSE(TrialRunning());
}

// The wizard through its widgets.
struct WizardCase {
    bool allowManual;
    // m raises the minutes by one with the Up key, and d types a description into the current
    // page's field.
    const char* steps; // N next, B back, M choose manual
    int page;
    bool backEnabled;
    const char* warning;
};

TEST_F(TrialRunTest, WizardNavigation)
{
    const WizardCase cases[] = {
        {false, "", 2, false, nullptr},
        {true, "", 0, false, nullptr},
        {false, "N", 2, true, "You must specify a trial periode of minimum 1 minutes. Please try again."},
        {false, "mN", 2, true, "You must specify a description for this measurement. Please try again."},
        {false, "mdN", 3, true, nullptr},
        {false, "mdNB", 2, false, nullptr},
        {true, "N", 2, true, nullptr},
        {true, "MN", 1, true, nullptr},
        {true, "MNN", 1, true, "You must specify a description for this measurement. Please try again."},
        {true, "MNdNB", 1, true, nullptr},
        {true, "NB", 0, false, nullptr},
    };
    for (const WizardCase& c : cases) {
        db::Table& options = dm().Tab_Options;
        options.first();
        options.edit();
        // Set before the wizard is made, since the first page it shows depends on this option.
        options.fieldByName("AllowManualMeasurement").setAsBoolean(c.allowManual);
        options.post();
        // Cleared per case so only this case's warning is compared.
        messages->clear();
        TFrm_NewMeasurement wizard(window.get());
        wizard.show();
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
            case 'N':
                QTest::mouseClick(wizard.Cmd_Next, Qt::LeftButton);
                break;
            case 'B':
                QTest::mouseClick(wizard.Cmd_Back, Qt::LeftButton);
                break;
            case 'M':
                // Clicks near the left edge, on the indicator, rather than at the widget's centre,
                // which may lie beside its label.
                QTest::mouseClick(wizard.Rb_Manual, Qt::LeftButton, {},
                                  QPoint(6, wizard.Rb_Manual->height() / 2));
                break;
            case 'm':
                wizard.Txt_OvcMins->setFocus();
                QTest::keyClick(wizard.Txt_OvcMins, Qt::Key_Up);
                break;
            case 'd': {
                QLineEdit* edit =
                    wizard.currentPage() == 1 ? wizard.Txt_ManualDescription : wizard.Txt_TrialDescription;
                QTest::keyClicks(edit, "Trial 7");
                break;
            }
            }
        }
        const std::string what = std::string(c.allowManual ? "allow " : "deny ") + c.steps;
        EXPECT_EQ(wizard.currentPage(), c.page) << what;
        EXPECT_EQ(wizard.Cmd_Back->isEnabled(), c.backEnabled) << what;
        // Finish shows only on the last page.
        EXPECT_EQ(wizard.Cmd_Finish->isVisible(), c.page == 3) << what;
        if (c.warning)
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.warning)}) << what;
        else
            EXPECT_TRUE(messages->empty()) << what;
    }
}

TEST_F(TrialRunTest, CancelledSeaStateNeverReachesTheLogger)
{
    holdLogger();
    const auto general = generalRow();
    {
        TFrm_NewMeasurement wizard(window.get());
        wizard.show();
        // Text typed into the sea state memo and then cancelled must reach neither the logger's
        // general row nor a later start.
        wizard.Memo_TrialSeaState->setFocus();
        QTest::keyClicks(wizard.Memo_TrialSeaState, "Rough, 6 Bft");
        QTest::mouseClick(wizard.Cmd_Cancel, Qt::LeftButton);
    }
    EXPECT_EQ(generalRow(), general);
    start(0, 1);
    EXPECT_FALSE(generalRow().at("SeaState").toString().contains("Rough"));
}

// The stand-in as a real process.
class TrialRunWithLoggerTest : public TrialRunTest {
protected:
    TrialRunWithLoggerTest()
    {
        logger.setProgram(QStringLiteral(ZET_DEMO_LOGGER));
        logger.setArguments({"--interval-ms", "50"});
        logger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        logger.start();
        EXPECT_TRUE(logger.waitForReadyRead(120000));
        output = logger.readAllStandardOutput();
        // The tests hold the countdown until the stand-in has written its last
        // sums (see holdUntilLogger), so the wait after it need not cover a
        // slow machine.
        TrialEndWaitMs = 50;
        // Ticks every 50 ms, so 20 ticks make a second (see startShort).
        dm().Timer_TrialReportBlinker.setInterval(50);
    }
    ~TrialRunWithLoggerTest() override
    {
        // Asked to stop, then given five seconds before the fixture goes on tearing down.
        logger.terminate();
        logger.waitForFinished(5000);
    }
    void runUntilEnd()
    {
        QElapsedTimer clock;
        clock.start();
        // Waits while the trial runs or its key is still set, so it also covers the span after the
        // countdown until the trial is stored; gives up after five minutes.
        while ((TrialRunning() || RunningTrialKey()) && clock.elapsed() < 300000)
            QTest::qWait(20);
    }
    // Reads the stand-in's output until it holds `text` (or the stand-in
    // ends); true when it came. Events go on meanwhile.
    bool loggerSaid(const char* text)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(text) && logger.state() == QProcess::Running && clock.elapsed() < 300000) {
            QTest::qWait(20);
            output += logger.readAllStandardOutput();
        }
        output += logger.readAllStandardOutput();
        return output.contains(text);
    }
    // Keeps the running trial's countdown from ending until the stand-in
    // says `text` (however slowly this machine runs either program), then
    // lets it end at the next tick.
    void holdUntilLogger(const char* text)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(text) && logger.state() == QProcess::Running && clock.elapsed() < 300000) {
            if (TrialSecondsLeft < 40)
                TrialSecondsLeft = 40;
            QTest::qWait(20);
            output += logger.readAllStandardOutput();
        }
        EXPECT_TRUE(output.contains(text)) << output.toStdString();
        TrialSecondsLeft = 1;
    }
    // A short trial: the logger is told the same short duration.
    QDateTime startShort(int seconds)
    {
        const QDateTime key = start(0, 1);
        db::Table& general = dm().Tab_QUBTrialReportGeneral;
        general.edit();
        general.fieldByName("Duration").setAsInteger(seconds);
        general.post();
        // Twenty 50 ms ticks per second, matching the interval set on the next line.
        TrialSecondsLeft = seconds * 20; // ticks of 50 ms
        dm().Timer_TrialReportBlinker.setInterval(50);
        return key;
    }
    QProcess logger;
    QByteArray output;
};

TEST_F(TrialRunWithLoggerTest, ShortTrialLandsAveragedInItsRow)
{
    EXPECT_TRUE(LoggerRunning());
    dm().Tab_TrialData.first();
    const QDateTime other = dm().Tab_TrialData.fieldByName("TrialDateTime").asDateTime();
    const auto otherRow = trialRow(other);
    ASSERT_FALSE(otherRow.empty());
    const QDateTime key = startShort(2);
    holdUntilLogger("duration reached");
    runUntilEnd();
    // Real samples differ from Value a little, so 2 % is allowed instead of 1e-9.
    expectAveraged(key, 0.02);
    EXPECT_TRUE(trialRow(key).at("TrialPower").isValid());
    // The first stored trial must keep its row while the new one is averaged.
    EXPECT_EQ(trialRow(other), otherRow);
    EXPECT_TRUE(messages->empty()) << messages->texts().join('|').toStdString();
}

TEST_F(TrialRunWithLoggerTest, DiscardThroughTheStopDialog)
{
    dm().Tab_TrialData.first();
    const QDateTime other = dm().Tab_TrialData.fieldByName("TrialDateTime").asDateTime();
    const auto otherRow = trialRow(other);
    ASSERT_FALSE(otherRow.empty());
    const auto before = allRows(trialPath());
    // The two stored demo trials; after the discard the table must hold exactly these again.
    ASSERT_EQ(before.size(), 2u);
    const auto general = generalRow();
    const QDateTime key = startShort(30);
    QTest::qWait(300);
    // The cursor is left on the other trial so the discard has to find its own row by key.
    dm().Tab_TrialData.findKey({other});
    messages->answers = {MessageButton::Yes};
    // Fires inside the stop dialog's loop, started by ShowStopTrial below; the Yes answers the
    // discard question.
    QTimer::singleShot(100, [] {
        ASSERT_TRUE(Frm_StopTrial);
        QTest::mouseClick(Frm_StopTrial->Cmd_DiscardData, Qt::LeftButton);
    });
    ShowStopTrial(TrialSecondsLeft);
    runUntilEnd();
    EXPECT_TRUE(trialRow(key).empty());
    EXPECT_EQ(allRows(trialPath()), before);
    EXPECT_EQ(trialRow(other), otherRow);
    EXPECT_EQ(setupRow().at("ManualStopTrial").toInt(), 2);
    // Of the general row only the start values and the stop time change.
    auto generalAfter = generalRow();
    EXPECT_TRUE(generalAfter.at("StopTime").isValid());
    // Only these four fields may differ, so they are copied from the earlier row and the rest must
    // compare equal.
    for (const char* changed : {"StopTime", "Duration", "FirstLogInTrial", "Notes"})
        generalAfter[changed] = general.at(changed);
    EXPECT_EQ(generalAfter, general);
    EXPECT_FALSE(DataSetLoaded);
    EXPECT_EQ(status(2), "");
    EXPECT_TRUE(window->actions()->at("Action_LoadData").enabled());
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_EQ(messages->messages.front().text, "Are you sure you want to discard the data ?");
    // The discard question is shown at a given position rather than at a default place.
    EXPECT_TRUE(messages->messages.front().position.has_value());
    EXPECT_TRUE(loggerSaid("discarded")) << output.toStdString();
}

// The stand-in killed: before its first sample nothing was measured (and
// the row says so); while it writes its sums, the sums it leaves are of one
// sample, so the means stay within its sampling error.
class TrialRunWithKilledLoggerTest : public TrialRunWithLoggerTest {
protected:
    void restartLogger(int intervalMs)
    {
        logger.kill();
        logger.waitForFinished(60000);
        // The new interval takes effect only with this restart; the earlier output is dropped with
        // the previous process.
        logger.setArguments({"--interval-ms", QString::number(intervalMs)});
        logger.start();
        ASSERT_TRUE(logger.waitForReadyRead(120000));
        output = logger.readAllStandardOutput();
    }
    double loggedTime()
    {
        // The logger's accumulated time as on disk, 0 when it has no time row.
        const auto row = rowOf(shared("QUBDataTab_Var.DB"), [](db::Table& t) {
            return t.fieldByName("VarName").asString() == QLatin1String("Time Trial");
        });
        return row.empty() ? 0.0 : row.at("AccTrial").toDouble();
    }
    void killLogger()
    {
        logger.kill();
        ASSERT_TRUE(logger.waitForFinished(60000));
    }
};

TEST_F(TrialRunWithKilledLoggerTest, KilledBeforeItsFirstSampleNothingIsMeasured)
{
    restartLogger(60000);
    // 30 s is 600 ticks of 50 ms; the trial runs out its period after the logger is gone.
    const QDateTime key = startShort(30);
    killLogger();
    runUntilEnd();
    expectNotMeasured(key);
    ASSERT_EQ(messages->messages.size(), 1u) << messages->texts().join('|').toStdString();
    const QString text = messages->messages[0].text;
    // The message starts the way a logger stopping mid-trial is reported and ends with the
    // not-measured text, with the elapsed time between.
    EXPECT_TRUE(text.startsWith("The QUB Log software has stopped during the performance trial, after "))
        << text.toStdString();
    EXPECT_TRUE(
        text.endsWith("before it logged any time.\rNothing was measured: the trial is kept without values "
                      "(they show as Data Missing) and with the duration 0hrs 0min."))
        << text.toStdString();
}

TEST_F(TrialRunWithKilledLoggerTest, KilledWhileItWritesLeavesWholeSamples)
{
    // Sampling as fast as it can: nearly all of its time goes into writing.
    restartLogger(10);
    const QDateTime key = startShort(600);
    // The stored sums of a few samples: the time, and whether some sums are
    // of another sample than the time (a write under way, seen from here).
    const auto stored = [this] {
        db::Table sums;
        sums.setTableName(shared("QUBDataTab_Var.DB"));
        sums.open();
        double t = 0;
        std::vector<std::pair<double, double>> sumsAndValues;
        // Reads only the three columns needed, by one pass over the whole key range.
        sums.readKeyRange({}, {}, {"VarName", "AccTrial", "Value"}, [&](const db::FieldValues& v) {
            const auto* name = std::get_if<QString>(&v.value(0));
            if (name && *name == QLatin1String("Time Trial"))
                t = v.asFloat(1);
            else
                sumsAndValues.emplace_back(v.asFloat(1), v.asFloat(2));
        });
        bool apart = false;
        for (const auto& [sum, value] : sumsAndValues)
            apart = apart || (t > 0 && value != 0 && std::abs(sum / (value * t) - 1) > 0.02);
        return std::make_pair(t, apart);
    };
    // Killed as soon as sums one sample apart are seen, else once a few
    // samples are logged: few enough that one sample more in a sum than in
    // the time moves its mean by several per cent.
    QElapsedTimer clock;
    clock.start();
    // Stops at the first state that is apart, else at 0.2 s logged, else after five minutes.
    for (auto [t, apart] = stored(); !apart && t < 0.2 && clock.elapsed() < 300000;
         std::tie(t, apart) = stored())
        TrialSecondsLeft = std::max(TrialSecondsLeft, 100);
    killLogger();
    // Some time must have been logged, so the trial is averaged rather than stored as not
    // measured.
    ASSERT_GT(loggedTime(), 0.0);
    runUntilEnd();
    // Each sample is within 1 % of the signal's Value, so is their mean.
    expectAveraged(key, 0.0101);
}

} // namespace
} // namespace zet::test
