/*
 * Drives the whole program end to end through its own windows, as a user would, checking each
 * outcome on screen and again on disk. run() builds a demo installation, starts a logger process
 * and runs the program twice through RunZet: first on board, then in office mode with the archives
 * the first run wrote. JourneyRun carries state from the first run to the second: temporary
 * folders, archive paths, snapshots of trial keys, a trend row count, and the set of message texts
 * allowed to appear. Before each menu click or button that opens a dialog, a whenModal handler is
 * armed; the handler drives the dialog from inside its modal loop. Each run ends by checking that
 * every recorded message was expected and that every table under the installation root passes
 * paradox::verifyTable.
 */
#include "Journey.h"

#include "TableRows.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/config/TFrm_PlantOp.h"
#include "zet/config/TFrm_PlantOpEdit.h"
#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/config/TFrm_UnitEdit.h"
#include "zet/config/TFrm_Units.h"
#include "zet/config/TFrm_Vars.h"
#include "zet/config/TFrm_VarsEdit.h"
#include "zet/data/CalcLib.h"
#include "zet/data/Globals.h"
#include "zet/data/PlantOp.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/db/DbConfig.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/TValues.h"
#include "zet/disks/TFrm_ConfigDisk.h"
#include "zet/heatbalance/TFrm_HeatBalance.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/RightPanel.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/TFrm_PasswordDlg.h"
#include "zet/office/TFrm_ConfigVessel.h"
#include "zet/office/TFrm_ImportData.h"
#include "zet/office/TFrm_SelectVessel.h"
#include "zet/paradox/Maintenance.h"
#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"
#include "zet/reports/TFrm_ReportSelect.h"
#include "zet/trend/TFrm_TrendConfig.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trend/TrendChart.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_DataStatus.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/trial/TFrm_NewMeasurement.h"
#include "zet/trial/TFrm_StopTrial.h"
#include "zet/trial/TrialRun.h"
#include "zet/ui/Action.h"
#include "zet/ui/MessageBoxSink.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"
#include "zet/xyplot/XYPlot.h"

#include "PdfText.h"
#include "TempFolder.h"
#include "UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QWindow>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace zet::test {
namespace {

using namespace zet::diagram;
using namespace zet::heatbalance;
using namespace zet::mainwindow;
using namespace zet::office;
using namespace zet::program;
using namespace zet::reports;
using namespace zet::trend;
using namespace zet::trial;
using namespace zet::xyplot;

// The vessel created ashore. It is typed as the answer to the name prompt and then matched against
// CurrentVessel, the office status bar and the import confirmation text.
constexpr const char* VesselName = "Northern Venture";

// ---------------------------------------------------------------------------
// Driving the program as a user does.

template <class Dialog> Dialog* as(QWidget* modal, const char* what)
{
    // qobject_cast gives null when a different dialog class came up. The expectation then names
    // the class that did appear, and callers return on null instead of driving the wrong dialog.
    auto* dialog = qobject_cast<Dialog*>(modal);
    EXPECT_NE(dialog, nullptr) << what << ": another dialog came up: " << modal->metaObject()->className();
    return dialog;
}

// Captions carry '&' mnemonics and sometimes trailing spaces. Both sides of a comparison go
// through this, so "&Graphic XY Plot..... " and "Graphic XY Plot....." compare equal.
QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

// The menu item of `menu` (object name) with `caption` (ampersands ignored),
// as the user sees it; null when there is none.
QAction* menuItem(const char* menu, const char* caption)
{
    // The menu is looked up by object name. When it is missing, null is returned here and
    // clickMenu reports the menu and caption.
    QMenu* m = Frm_Main->menu(QString::fromLatin1(menu));
    if (!m)
        return nullptr;
    // The first action whose plain caption matches wins, so duplicated captions in one menu
    // resolve to the topmost item.
    for (QAction* a : m->actions())
        if (plain(a->text()) == plain(QString::fromLatin1(caption)))
            return a;
    return nullptr;
}

// Clicks a menu item: it must be there, shown and enabled.
bool clickMenu(const char* menu, const char* caption)
{
    // trigger() emits synchronously, so a modal dialog opened by the item runs its loop inside
    // this call. That is why callers arm whenModal handlers before clicking.
    QAction* item = menuItem(menu, caption);
    EXPECT_NE(item, nullptr) << menu << " / " << caption;
    if (!item)
        return false;
    // Hidden or disabled items are recorded as failures and not triggered. Callers that ASSERT on
    // the false result stop there; callers that only EXPECT carry on.
    EXPECT_TRUE(item->isVisible()) << caption;
    EXPECT_TRUE(item->isEnabled()) << caption;
    if (!item->isVisible() || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

void clickToolButton(const char* actionName)
{
    // The click goes to the toolbar widget showing the program's action, so a button that is
    // disabled or not on the toolbar fails here. A menu-level trigger would not catch that.
    ui::Action& action = Frm_Main->actions()->at(QString::fromLatin1(actionName));
    QWidget* button = Frm_Main->toolBar()->widgetForAction(action.qaction());
    ASSERT_NE(button, nullptr) << actionName;
    ASSERT_TRUE(button->isEnabled()) << actionName;
    QTest::mouseClick(button, Qt::LeftButton);
}

void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " "
                                     << button->text().toStdString();
    // A mouse click at a wide check box's centre can land beyond its indicator and text and not
    // toggle it. Those buttons are therefore clicked 6 pixels from the left edge, at half height,
    // over the indicator.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

void clickRow(QTableView* grid, int row)
{
    // visualRect is in viewport coordinates, so the click goes to the viewport at the centre of
    // the row's first cell.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The first row of a grid with `text` in one of its cells; -1 when none.
int rowWith(QTableView* grid, const QString& text)
{
    // Scans row by row and column by column, comparing trimmed display text. A cell holding "  kW
    // " matches "kW". The first matching row is returned, even when later rows match too.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->index(r, c).data().toString().trimmed() == text)
                return r;
    return -1;
}

int columnTitled(QTableView* grid, const QString& title)
{
    // The match is exact against the horizontal header's display text, without trimming; -1 tells
    // the caller the column is absent.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}

void typeInto(QWidget* edit, const QString& text)
{
    // Focus is set first so the key events reach the edit. Ctrl+A then selects any existing text,
    // so the typed characters replace it instead of being appended.
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Types `text` into a grid cell as the user does: click, F2, the text, Enter.
void typeIntoCell(QTableView* grid, int row, int column, const QString& text)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The ASSERT confirms that the click made this cell current, so F2 opens the editor on the
    // intended column.
    ASSERT_EQ(grid->currentIndex().column(), column);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The delegate's editor is a QLineEdit child of the viewport. The last visible one found is
    // taken as the open editor.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor in " << grid->objectName();
    typeInto(editor, text);
    // Return commits the editor's text to the model, as the user's Enter does.
    QTest::keyClick(editor, Qt::Key_Return);
}

// Typing into the window's controls needs it active (focus moves, edits
// store what was typed when left).
void activateMainWindow()
{
    // activate is asked to bring the main window forward; a failure to do so is recorded and the
    // caller continues.
    EXPECT_TRUE(activate(Frm_Main));
}

bool actionEnabled(const char* name)
{
    // Reads the program's own action state, which follows the data (for example, whether results
    // can be viewed), independently of any toolbar widget.
    return Frm_Main->actions()->at(QString::fromLatin1(name)).enabled();
}

// Opens a dialog from a menu item, checks its class and leaves it with
// Escape, as a user who only looks.
void openAndLeave(const char* menu, const char* caption, const char* className)
{
    QString seen;
    // The handler records the class of whatever modal comes up and closes it with Escape. It is
    // armed before the click because the dialog's loop runs inside clickMenu.
    whenModal(
        [&](QWidget* modal) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            QTest::keyClick(modal, Qt::Key_Escape);
        },
        caption);
    EXPECT_TRUE(clickMenu(menu, caption));
    // className() carries the namespace, for example "zet::config::TFrm_ScreenSystem", hence
    // endsWith. If no dialog came up, seen stays empty and this fails.
    EXPECT_TRUE(seen.endsWith(QString::fromLatin1(className))) << caption << ": " << seen;
}

// ---------------------------------------------------------------------------
// Reading back from disk with readers of our own.

std::vector<std::map<QString, QVariant>> rowsOf(const QString& path)
{
    // Reads a table file directly, giving one map from field name to value per row, without going
    // through the program's own table layer.
    return zet::test::AllRows(path);
}

QStringList trialKeys(const QString& trialTable)
{
    // The keys come back in table order as ISO date-time text. Callers compare whole lists, so
    // both order and count matter.
    QStringList keys;
    for (const auto& row : rowsOf(trialTable))
        keys << row.at(QStringLiteral("TrialDateTime")).toDateTime().toString(Qt::ISODate);
    return keys;
}

int runTool(const QString& program, const QStringList& args, const QByteArray& input = {},
            QString* output = nullptr)
{
    QProcess p;
    // Exit codes distinguish failures: -1 when the tool does not start within 10 s, -2 when it
    // does not finish within 60 s, -3 when it crashes; otherwise the tool's own code.
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    p.write(input);
    // Closing the write channel lets a tool that reads standard input see its end after the given
    // input, such as a password line.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return -2;
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

// ---------------------------------------------------------------------------

class JourneyRun {
public:
    // Only references to the timer and the start hook are kept, so both must outlive this object.
    // RunJourney's parameters do, for the single run() call.
    JourneyRun(const StepTimer& timer, const std::function<void()>& atProgramStart)
        : timer_(timer), atProgramStart_(atProgramStart)
    {
    }
    void run();

private:
    // Runs the program entry; `body` runs from its main message loop, the
    // messages going to the recorder from the main window's first event
    // pass on. `beforeLoop` runs first, from that pass (office mode: before
    // the vessel selection).
    void runProgram(const char* phase, const std::function<void()>& body,
                    const std::function<void()>& beforeLoop = {});
    // Runs one named part of the journey, labelling any failure inside it with the name and
    // reporting its duration.
    void step(const QString& name, const std::function<void()>& body);
    void time(const QString& name, double ms)
    {
        // An empty StepTimer means no one collects timings, and the measurement is dropped.
        if (timer_)
            timer_(name, ms);
    }

    // On board.
    void onBoard();
    // `closeRequest`: the window is asked to close while the trial runs.
    QDateTime loggedTrial(const QString& description, bool closeRequest = false);
    void typeManualValues();
    void viewResults();
    void viewHeatBalance();
    void viewTrend(int& plotted, const QString& offered = {});
    void administration();
    void printReports();
    void printTrendThroughThePrintDialog();
    QString writeDisk(bool transfer, const QString& medium);
    // Ashore.
    void ashore();
    void addVesselAtStart();
    void importArchive(const QString& archive, const QString& expectedStatus);

    void expectOnlyExpectedMessages();

    // Both references are bound to RunJourney's arguments.
    const StepTimer& timer_;
    const std::function<void()>& atProgramStart_;
    // Installation root for the demo layout, the office settings file and TEMP; every table under
    // it is verified at the end.
    TempFolder root_;
    // Private folder used as XDG_RUNTIME_DIR for both program runs.
    TempFolder runtime_;
    // Receives the backup and transfer folders and the printed trend PDF.
    TempFolder media_;
    // Paths of the demo installation; its root is set in run() before the setup tool writes into
    // it.
    demovessel::DemoLayout layout_;
    // External logger process; it runs through the whole on-board phase and is terminated before
    // the ashore phase.
    QProcess logger_;
    // Exists only from a run's first event pass until its body ends. Dereferenced as
    // (*messages_)-> to reach the recorded messages and the queued answers.
    std::unique_ptr<ScopedMessageRecorder> messages_;
    // Texts of every message shown, gathered from both runs before each recorder is dropped.
    QStringList allTexts_;
    // Paths returned by writeDisk; the two transfer archives are imported ashore in order.
    QString backupArchive_, transferArchive1_, transferArchive2_;
    // Trial keys on board right after each transfer disk; the ashore imports must reproduce
    // exactly these lists.
    QStringList trialsAtTransfer1_, trialsAtTransfer2_;
    // Key of the first logged trial, whose averaged values are checked and which is loaded again
    // ashore.
    QDateTime journeyTrial_;
    // Trend table row count after the on-board trend view; after the first import the office copy
    // must have the same number.
    int trendRowsOnBoard_ = 0;
    // Exact message texts, with their '\r' line breaks, allowed to appear in allTexts_.
    std::set<QString> expected_;
};

void JourneyRun::step(const QString& name, const std::function<void()>& body)
{
    // SCOPED_TRACE labels any failure inside body with the step name; the elapsed nanoseconds are
    // reported as milliseconds.
    SCOPED_TRACE(name.toStdString());
    QElapsedTimer clock;
    clock.start();
    body();
    time(name, double(clock.nsecsElapsed()) / 1e6);
}

void JourneyRun::runProgram(const char* phase, const std::function<void()>& body,
                            const std::function<void()>& beforeLoop)
{
    SCOPED_TRACE(phase);
    // QApplication keeps references to argc and argv for its whole life, so they are static. name
    // is a writable array because argv needs char*.
    static int argc = 1;
    static char name[] = "ZET";
    static char* argv[] = {name, nullptr};
    QElapsedTimer cold;
    cold.start();
    bool ran = false;
    // The callback runs on the main window's first event pass, so the "cold start" time spans
    // process setup up to a shown main window.
    const int code = RunZet(argc, argv, [&] {
        time(QStringLiteral("%1: cold start to main window").arg(QString::fromLatin1(phase)),
             double(cold.nsecsElapsed()) / 1e6);
        if (atProgramStart_)
            atProgramStart_();
        // A fresh recorder for each program run, so messages raised before the main window exists
        // are not collected.
        messages_ = std::make_unique<ScopedMessageRecorder>();
        // At the first pass nothing modal may be open and the main window must be shown. Otherwise
        // the menu-driven body below could not work.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(Frm_Main && Frm_Main->isVisible());
        if (beforeLoop)
            beforeLoop();
        // The rest runs from the main loop itself (not from a modal
        // dialog's loop nor from the entry's event passes).
        atMainLoop([&] {
            // ran is checked after RunZet returns, to tell a body that never ran from one that ran
            // and passed.
            ran = true;
            // An exception in the body becomes a test failure, so the exit path below still closes
            // the program.
            try {
                body();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exception " << e.what();
            }
            // The texts are copied out before the recorder is reset, so expectOnlyExpectedMessages
            // sees both runs.
            for (const MessageRequest& m : (*messages_)->messages)
                allTexts_ << m.text;
            // Leave as the user does.
            if (Frm_Main && Frm_Main->isVisible()) {
                (*messages_)->answers.clear();
                clickMenu("Mnu_File", "&Exit");
            }
            // If Exit left the window open, this is recorded and the application is told to quit,
            // so the test does not hang.
            if (Frm_Main && Frm_Main->isVisible()) {
                ADD_FAILURE() << "the main window is still open";
                QApplication::quit();
            }
            // Closing the main window ends the program.
            QTimer::singleShot(3000, qApp, [] {
                QStringList open;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible())
                        open << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                                    w->objectName();
                ADD_FAILURE() << "the program did not end; open windows: " << open.join(QStringLiteral(", "));
                QApplication::quit();
            });
            // Ends recording for this run before control returns to the event loop that is
            // shutting down.
            messages_.reset();
        });
    });
    // Runs after RunZet has returned, when no dialog of this run can still open.
    cancelPendingDialogs();
    // A zero exit code and a reached body are both required.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    // The data module is released before the next run of the program starts.
    data::FreeDataModule();
}

// ---------------------------------------------------------------------------
// On board

QDateTime JourneyRun::loggedTrial(const QString& description, bool closeRequest)
{
    // A logged trial needs the external logger, started in run(), to be running.
    EXPECT_TRUE(LoggerRunning());
    whenModal(
        [&](QWidget* modal) {
            // The wizard's first Next picks the logged-trial path and lands on page 2. Key_Up on
            // the minutes field raises it by one, then the description is typed, and Next and
            // Finish close it from page 3.
            auto* wizard = as<TFrm_NewMeasurement>(modal, "New Measurement");
            if (!wizard)
                return;
            click(wizard->Cmd_Next); // a logged trial is the wizard's choice
            EXPECT_EQ(wizard->currentPage(), 2);
            wizard->Txt_OvcMins->setFocus();
            QTest::keyClick(wizard->Txt_OvcMins, Qt::Key_Up); // one minute
            typeInto(wizard->Txt_TrialDescription, description);
            click(wizard->Cmd_Next);
            EXPECT_EQ(wizard->currentPage(), 3);
            click(wizard->Cmd_Finish);
        },
        "New Measurement");
    // The New toolbar button opens the wizard; once it closes, a trial must be running with a key.
    clickToolButton("Action_New");
    EXPECT_TRUE(TrialRunning());
    // The key is read while the trial runs, because it is gone once the trial stops. It identifies
    // the stored row later.
    const std::optional<QDateTime> key = RunningTrialKey();
    EXPECT_TRUE(key.has_value());
    // A few seconds of logging, then the engineer stops and keeps it.
    QTest::qWait(2500);
    if (closeRequest) {
        // The close box meanwhile: the program asks, in a box of its own, and
        // No lets the trial run on with the window open.
        {
            RealMessageBoxes boxes;
            // Closing the window handle raises the program's own question. answerNextBox answers
            // it with N and returns its text, which is compared after '\r' breaks in
            // CloseDuringTrialText are turned into '\n'.
            EXPECT_EQ(answerNextBox([] { Frm_Main->windowHandle()->close(); }, Qt::Key_N),
                      QString::fromLatin1(CloseDuringTrialText).replace('\r', '\n'));
        }
        // After No, the window stays and the trial keeps running.
        EXPECT_TRUE(Frm_Main && Frm_Main->isVisible());
        EXPECT_TRUE(TrialRunning());
    }
    // The stop dialog's Keep Data button stores the trial; the handler is armed before the File
    // menu item opens it.
    whenModal(
        [](QWidget* modal) {
            if (auto* stop = as<TFrm_StopTrial>(modal, "Stop Performance Trial"))
                click(stop->Cmd_KeepData);
        },
        "Stop Performance Trial");
    // Times from the stop command until the trial has ended and its key is cleared; the label
    // includes TrialEndWaitMs.
    QElapsedTimer clock;
    clock.start();
    clickMenu("Mnu_File", "S&top Performance Trial");
    EXPECT_TRUE(waitUntil([] { return !TrialRunning() && !RunningTrialKey(); }));
    time(QStringLiteral("trial end to pages (stop, wait %1 ms, average, pages)").arg(TrialEndWaitMs),
         double(clock.nsecsElapsed()) / 1e6);
    // An invalid QDateTime comes back when no key was seen, which makes expectAveraged fail its
    // non-empty check.
    return key.value_or(QDateTime());
}

// Every on-line column of the trial near its logger signal's value.
void expectAveraged(const QDateTime& key)
{
    // Maps each logger signal name to the value it sends, read from the shared data folder's
    // variable table.
    std::map<QString, double> signalValues;
    for (const auto& s : rowsOf(data::SharedDataDir + QStringLiteral("QUBDataTab_Var.DB")))
        signalValues[s.at(QStringLiteral("VarName")).toString()] = s.at(QStringLiteral("Value")).toDouble();
    std::map<QString, QVariant> trial;
    // The stored trial row whose TrialDateTime equals the key; if several match, the last one read
    // is used.
    for (const auto& row : rowsOf(data::DM_System->Tab_TrialData.tablePath()))
        if (row.at(QStringLiteral("TrialDateTime")).toDateTime() == key)
            trial = row;
    ASSERT_FALSE(trial.empty());
    int checked = 0;
    // Each On-Line variable has up to four logger references QUBRef1..QUBRef4. Reference n feeds
    // trial field VarName followed by n, so a variable named P with QUBRef2 set is checked in
    // field P2.
    for (const auto& v : rowsOf(data::DM_System->Tab_VarConfig.tablePath())) {
        if (v.at(QStringLiteral("VarType")).toString() != QLatin1String("On-Line"))
            continue;
        for (int n = 1; n <= 4; ++n) {
            const QString ref = v.at(QStringLiteral("QUBRef%1").arg(n)).toString();
            const QString field = v.at(QStringLiteral("VarName")).toString() + QString::number(n);
            // Skipped without failing: empty references, fields missing from the trial table, and
            // signals the logger table does not list.
            if (ref.isEmpty() || !trial.count(field) || !signalValues.count(ref))
                continue;
            const double value = signalValues[ref];
            ASSERT_TRUE(trial.at(field).isValid()) << field;
            // Tolerance is 2% of the signal's magnitude plus 1e-9. A signal of 50 accepts 49 to
            // 51; a signal of 0 needs an almost exact zero.
            EXPECT_NEAR(trial.at(field).toDouble(), value, std::abs(value) * 0.02 + 1e-9) << field;
            ++checked;
        }
    }
    // More than five compared fields are required, so a trial that matched almost nothing does not
    // pass.
    EXPECT_GT(checked, 5);
    EXPECT_TRUE(trial.at(QStringLiteral("TrialPower")).isValid());
}

// One empty manual-entry edit on the input pages, with its variable's unit and absolute limits
// from the variable configuration.
struct ManualEdit {
    PageValueEdit* edit;
    QString variable;
    QString unit;
    double low, high; // internal
};

std::vector<ManualEdit> emptyManualEdits(NumericPages& pages)
{
    std::vector<ManualEdit> out;
    db::Table& vars = data::DM_System->Tab_VarConfig;
    // Each page is made current in turn, so its edits are the visible ones; edits on hidden pages
    // fail the visibility test and are left out. The last page stays current afterwards.
    for (int p = 0; p < pages.pageCount(); ++p) {
        pages.pageControl()->setCurrentIndex(p);
        for (PageValueEdit* e : pages.edits()) {
            if (!e->isEnabled() || !e->isVisible() || !e->text().trimmed().isEmpty())
                continue;
            // The edit's field name is the variable name plus one trailing character, which is
            // dropped: field "X1" gives variable "X".
            const QString variable = e->fieldName.chopped(1);
            // locate moves the variable table's current record, so the fieldByName reads below
            // come from that variable. Edits with no configured variable are skipped.
            if (!vars.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                             QVariantList{e->group, variable}))
                continue;
            if (vars.fieldByName(QStringLiteral("VarType")).asString() != QLatin1String("Manual"))
                continue;
            out.push_back({e, variable, vars.fieldByName(QStringLiteral("Unit")).asString(),
                           vars.fieldByName(QStringLiteral("AbsLimitMin")).asFloat(),
                           vars.fieldByName(QStringLiteral("AbsLimitMax")).asFloat()});
        }
    }
    return out;
}

QString displayed(const QString& unit, double internal)
{
    // The internal value is converted to the current display unit and formatted with three
    // decimals, the text a user would type.
    return FormatFloat(QStringLiteral("0.000"),
                       data::ToDisplayUnit(*data::currentUnitTable(), unit, internal));
}

QPushButton* statusButton(NumericPages& pages, const QString& variable)
{
    // The info button for a variable carries the variable name in its Hint property; null when no
    // button has it.
    for (QPushButton* b : pages.infoButtons())
        if (b->property("Hint").toString() == variable)
            return b;
    return nullptr;
}

void showPageOf(NumericPages& pages, QWidget* control)
{
    // Makes current the page whose surface contains the control; when none does, the current page
    // is unchanged.
    for (int p = 0; p < pages.pageCount(); ++p)
        if (pages.surface(p)->isAncestorOf(control))
            pages.pageControl()->setCurrentIndex(p);
}

// The engineer types the values read by hand, one of them first out of
// range: its data status shows, then it is corrected.
void JourneyRun::typeManualValues()
{
    activateMainWindow();
    NumericPages& pages = *NumericPages::of(Frm_Main);
    // The manual values are typed on the input-group screen. With some of them still empty, View
    // Results must be disabled.
    ASSERT_EQ(pages.screen(), "InputGroups");
    ASSERT_FALSE(emptyManualEdits(pages).empty());
    EXPECT_FALSE(actionEnabled("Action_ViewResults")); // values missing

    // Each empty manual value gets the midpoint of its limits: limits 0 and 100 give 50 internal,
    // converted for display. Tab then leaves the edit so the value is stored.
    const std::vector<ManualEdit> manual = emptyManualEdits(pages);
    for (const ManualEdit& m : manual) {
        showPageOf(pages, m.edit);
        typeInto(m.edit, displayed(m.unit, (m.low + m.high) / 2));
        QTest::keyClick(m.edit, Qt::Key_Tab);
    }
    // Rescanning must find no empty manual edit left. Any that remain are named by field.
    QStringList stillEmpty;
    for (const ManualEdit& m : emptyManualEdits(pages))
        stillEmpty << m.edit->fieldName;
    EXPECT_TRUE(stillEmpty.empty()) << stillEmpty.join(' ');
    // The first edit is reused below, first with a value out of range and then corrected.
    std::optional<ManualEdit> first = manual.front();
    EXPECT_TRUE(actionEnabled("Action_ViewResults"));

    // Out of range: the variable's data status shows it.
    ManualEdit& m = *first;
    showPageOf(pages, m.edit);
    // One limit span above the maximum: limits 0 and 100 give 200, certainly out of range.
    typeInto(m.edit, displayed(m.unit, m.high + (m.high - m.low)));
    QTest::keyClick(m.edit, Qt::Key_Tab);
    QPushButton* button = statusButton(pages, m.variable);
    ASSERT_NE(button, nullptr) << m.variable;
    // Tag 1 on the variable's status button marks the out-of-range value. It disables View Results
    // until corrected.
    EXPECT_EQ(button->property("Tag").toInt(), 1) << m.variable;
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(actionEnabled("Action_ViewResults"));
    QString statusText;
    whenModal(
        [&](QWidget* modal) {
            if (auto* status = as<TFrm_DataStatus>(modal, "data status")) {
                // The status and variable labels are joined with '|', so text starting with '|'
                // means the status label was empty.
                statusText = status->Lbl_Status->text() + QLatin1Char('|') + status->Lbl_Variable->text();
                click(status->Cmd_OK);
            }
        },
        "data status");
    click(button);
    EXPECT_TRUE(statusText.contains(m.variable)) << statusText;
    EXPECT_FALSE(statusText.startsWith(QLatin1Char('|'))) << statusText;

    // Corrected.
    activateMainWindow();
    typeInto(m.edit, displayed(m.unit, (m.low + m.high) / 2));
    QTest::keyClick(m.edit, Qt::Key_Tab);
    EXPECT_EQ(button->property("Tag").toInt(), 0);
    // isVisibleTo(parent) checks the button's own hidden state, whatever the visibility of the
    // window around it.
    EXPECT_FALSE(button->isVisibleTo(button->parentWidget()));
    EXPECT_TRUE(actionEnabled("Action_ViewResults"));
}

// The first line of the first result page, as the library gives it.
QString expectedFirstResult()
{
    // Computes the first result line independently of the result pages. Placeholders starting with
    // '<' are returned when the layout or variable is missing, so the callers' contains checks
    // then fail visibly.
    data::TDM_System& dm = *data::DM_System;
    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm.Tab_ScreenSystem, "Results");
    if (layout.empty() || layout.front().lines.empty())
        return QStringLiteral("<no layout>");
    const auto& line = layout.front().lines.front();
    db::Table& vars = dm.Tab_VarConfig;
    if (!vars.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                     QVariantList{layout.front().varGroup, line.variable}))
        return QStringLiteral("<no variable>");
    // The value is fetched from the calculation array named by CalcRefArray's first character, at
    // CalcRefIndex1.
    double v = data::ReturnAValueFromArray(
        vars.fieldByName(QStringLiteral("CalcRefArray")).asString().at(0).toLatin1(),
        vars.fieldByName(QStringLiteral("CalcRefIndex1")).asInteger());
    const QString unit = vars.fieldByName(QStringLiteral("Unit")).asString();
    // Called for its effect on v: from calculation units to the unit's base form, then to the
    // display unit.
    data::FromCalcUnits(*data::currentUnitTable(), unit, v, false);
    v = data::ToDisplayUnit(*data::currentUnitTable(), unit, v);
    // The format has as many zeros as Decimals, so Decimals 2 gives "0.00" and 12.3456 shows as
    // "12.35".
    return FormatFloat(
        QStringLiteral("0.") + QString(vars.fieldByName(QStringLiteral("Decimals")).asInteger(), '0'), v);
}

void JourneyRun::viewResults()
{
    clickToolButton("Action_ViewResults");
    // Viewing results must mark them computed and switch the numeric pages to the Results screen.
    ASSERT_TRUE(ResultsComputed);
    NumericPages& pages = *NumericPages::of(Frm_Main);
    ASSERT_EQ(pages.screen(), "Results");
    ASSERT_GT(pages.pageCount(), 0);
    // Every label text on the first result page; the independently computed first value must be
    // among them.
    QStringList firstPage;
    for (QLabel* l : pages.surface(0)->findChildren<QLabel*>())
        firstPage << l->text();
    const QString value = expectedFirstResult();
    EXPECT_TRUE(firstPage.contains(value)) << value << " not in " << firstPage.join('|');

    // The plant-operation summary: one row per check, each with its verdict.
    QTableView* summary = Frm_Main->views()->right()->summaryGrid();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    // The plant-operation summary has one row per stored check. Column 1 must hold one of the five
    // verdict texts.
    const int checks = data::DM_System->Tab_PlantOp.recordCount();
    EXPECT_GT(checks, 0);
    EXPECT_EQ(summary->model()->rowCount(), checks);
    for (int r = 0; r < summary->model()->rowCount(); ++r) {
        const QString verdict = summary->model()->index(r, 1).data().toString();
        EXPECT_TRUE(QStringList({"OK", "N/A", "Low", "High", "Not OK"}).contains(verdict)) << verdict;
    }

    // The XY plot panel: the demo's plots listed, the first drawn.
    LeftPanel* left = Frm_Main->views()->left();
    EXPECT_TRUE(left->xyPlotPanel()->isVisible());
    // The XY plot page must list plots, and its chart's graphs together must hold at least one
    // point.
    XYPlotPage& xy = XYPlotPage::of(*left);
    EXPECT_GT(xy.plotList()->count(), 0);
    int points = 0;
    for (int g = 0; g < xy.chart()->graphCount(); ++g)
        points += xy.chart()->graph(g)->dataCount();
    EXPECT_GT(points, 0);
}

void JourneyRun::viewHeatBalance()
{
    ASSERT_TRUE(clickMenu("Mnu_View", "&Heat Balance Diagram"));
    QWidget* frame = Frm_Main->views()->diagramFrame();
    ASSERT_NE(frame, nullptr);
    // The frame shown by the View menu must be the one the program also keeps as HeatBalanceFrame.
    EXPECT_EQ(HeatBalanceFrame, frame);
    auto* view = qobject_cast<diagram::DiagramView*>(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ScrollBox(), nullptr);
    QStringList lines;
    int withValues = 0;
    // Only TValues boxes among the scroll box's children are read. A line counts when it has " = "
    // and ends in a digit, like "T = 42".
    for (const auto& child : view->ScrollBox()->Children())
        if (auto* box = dynamic_cast<diagram::TValues*>(child.get()))
            for (const QString& line : box->Lines()) {
                lines << line;
                withValues += line.contains(QLatin1String(" = ")) && !line.isEmpty() && line.back().isDigit();
            }
    // More than three such lines show that calculated values reached the diagram; all lines are
    // printed on failure.
    EXPECT_GT(withValues, 3) << lines.join('|');
}

void JourneyRun::viewTrend(int& plotted, const QString& offered)
{
    whenModal(
        [&](QWidget* modal) {
            // When a field name is given, it must appear in either the available or the selected
            // list before Plot is clicked.
            if (auto* setup = as<TFrm_TrendGraphSetup>(modal, "trend setup")) {
                if (!offered.isEmpty()) {
                    QStringList fields;
                    for (QListWidget* list : {setup->Lst_AvailableVars, setup->Lst_SelectedVars})
                        for (int i = 0; i < list->count(); ++i)
                            fields << list->item(i)->text();
                    EXPECT_TRUE(fields.contains(offered)) << fields.join('|');
                }
                click(setup->Cmd_Plot);
            }
        },
        "trend setup");
    ASSERT_TRUE(clickMenu("Mnu_View", "&Trend ..."));
    EXPECT_TRUE(Frm_Main->views()->trendPanel()->isVisible());
    QCustomPlot* chart = Frm_Main->views()->trendChart();
    // plotted ends as the largest point count of any curve in the four slots of four curves, not
    // the sum over them.
    plotted = 0;
    for (int slot = 1; slot <= 4; ++slot)
        for (int curve = 0; curve < 4; ++curve)
            if (QCPGraph* g = TrendSlotGraph(*chart, slot, curve))
                plotted = std::max(plotted, g->dataCount());
}

// What the administrator changes, and where each change is then seen.
struct AdminChanges {
    // The first result line's group, variable and unit, taken from the stored layout.
    QString group, variable, unit; // the first result line's
    int decimals = 0;              // its new number of decimals
    QString displayedUnit;         // the unit's new display text
    // These four texts are both typed by the administration steps and looked for afterwards.
    // viewTrend is later given the default trendDescription to find.
    QString lineLabel = QStringLiteral("Journey line");
    QString checkDescription = QStringLiteral("Journey check");
    QString plotTitle = QStringLiteral("Journey plot");
    QString trendDescription = QStringLiteral("Journey trend");
};

AdminChanges adminTargets()
{
    // Returned with an empty variable when the Results layout has no lines; administration ASSERTs
    // on that.
    AdminChanges a;
    data::TDM_System& dm = *data::DM_System;
    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm.Tab_ScreenSystem, "Results");
    if (layout.empty() || layout.front().lines.empty())
        return a;
    a.group = layout.front().varGroup;
    a.variable = layout.front().lines.front().variable;
    db::Table& vars = dm.Tab_VarConfig;
    if (vars.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                    QVariantList{a.group, a.variable})) {
        a.unit = vars.fieldByName(QStringLiteral("Unit")).asString();
        // One decimal more than stored, so the change is visible: 2 becomes 3.
        a.decimals = vars.fieldByName(QStringLiteral("Decimals")).asInteger() + 1;
    }
    // The new display text is "j" followed by the unit's first six characters: unit "kW" gives
    // "jkW".
    a.displayedUnit = QStringLiteral("j") + a.unit.left(6);
    return a;
}

void changeVariable(const AdminChanges& a)
{
    whenModal(
        [&](QWidget* modal) {
            auto* vars = as<config::TFrm_Vars>(modal, "Variables");
            if (!vars)
                return;
            // The group row is selected first so the variable grid lists that group's variables.
            // Then the variable's row is selected.
            const int group = rowWith(vars->DBGrid_VarGroup, a.group);
            ASSERT_GE(group, 0) << a.group;
            clickRow(vars->DBGrid_VarGroup, group);
            const int variable = rowWith(vars->DBGrid_Vars, a.variable);
            ASSERT_GE(variable, 0) << a.variable;
            clickRow(vars->DBGrid_Vars, variable);
            // The inner handler is armed before Edit is clicked, since the details dialog opens
            // inside that click. Tab stores the decimals before OK.
            whenModal(
                [&](QWidget* inner) {
                    if (auto* edit = as<config::TFrm_VarsEdit>(inner, "variable details")) {
                        EXPECT_EQ(edit->DBTxt_VarName->text(), a.variable);
                        typeInto(edit->DBTxt_Decimals, QString::number(a.decimals));
                        QTest::keyClick(edit->DBTxt_Decimals, Qt::Key_Tab);
                        click(edit->Cmd_OK);
                    }
                },
                "variable details");
            click(vars->Cmd_EditVar);
            click(vars->Cmd_OK);
        },
        "Variables");
    clickMenu("Mnu_Administration", "&Variables ...");
    // Administration dialogs must leave results viewable; each change function checks this after
    // its dialog closes.
    EXPECT_TRUE(actionEnabled("Action_ViewResults")) << "after the variables";
}

void changeUnit(const AdminChanges& a)
{
    whenModal(
        [&](QWidget* modal) {
            auto* units = as<config::TFrm_Units>(modal, "Units");
            if (!units)
                return;
            // The unit's row is selected before Edit, so the edit dialog opens on that unit, which
            // the inner handler confirms by name.
            const int row = rowWith(units->DBGrid_Units, a.unit);
            ASSERT_GE(row, 0) << a.unit;
            clickRow(units->DBGrid_Units, row);
            whenModal(
                [&](QWidget* inner) {
                    if (auto* edit = as<config::TFrm_UnitEdit>(inner, "unit")) {
                        EXPECT_EQ(edit->DBTxt_UnitName->text().trimmed(), a.unit);
                        typeInto(edit->DBTxt_Displayed, a.displayedUnit);
                        QTest::keyClick(edit->DBTxt_Displayed, Qt::Key_Tab);
                        click(edit->Cmd_OK);
                    }
                },
                "unit");
            click(units->Cmd_Edit);
            click(units->Cmd_OK);
        },
        "Units");
    clickMenu("Mnu_Administration", "&Unit ...");
    EXPECT_TRUE(actionEnabled("Action_ViewResults")) << "after the units";
}

void changeLayoutLine(const AdminChanges& a)
{
    whenModal(
        [&](QWidget* modal) {
            auto* setup = as<config::TFrm_ScreenSystem>(modal, "Results layout");
            if (!setup)
                return;
            QTableView* grid = setup->DBGrid_ScreenSystem;
            // The Description column is found by its header title. Its first-row cell is edited in
            // place in the grid.
            const int label = columnTitled(grid, QStringLiteral("Description"));
            ASSERT_GE(label, 0);
            typeIntoCell(grid, 0, label, a.lineLabel);
            click(setup->Cmd_OK);
        },
        "Results layout");
    clickMenu("Mnu_Administration", "&Results ...");
    EXPECT_TRUE(actionEnabled("Action_ViewResults")) << "after the layout";
}

void changePlantOpCheck(const AdminChanges& a)
{
    whenModal(
        [&](QWidget* modal) {
            auto* checks = as<config::TFrm_PlantOp>(modal, "Plant Operation");
            if (!checks)
                return;
            // The first check is selected and edited; its new description must later appear in the
            // summary grid.
            clickRow(checks->DBGrid_PlantOp, 0);
            whenModal(
                [&](QWidget* inner) {
                    if (auto* edit = as<config::TFrm_PlantOpEdit>(inner, "plant-operation check")) {
                        typeInto(edit->DBTxt_Description, a.checkDescription);
                        QTest::keyClick(edit->DBTxt_Description, Qt::Key_Tab);
                        click(edit->Cmd_OK);
                    }
                },
                "plant-operation check");
            click(checks->Cmd_Edit);
            click(checks->Cmd_OK);
        },
        "Plant Operation");
    clickMenu("Mnu_Administration", "&Plant Operation ...");
    EXPECT_TRUE(actionEnabled("Action_ViewResults")) << "after the plant operation";
}

void changeXYPlot(const AdminChanges& a)
{
    whenModal(
        [&](QWidget* modal) {
            auto* config = as<TFrm_XYPlotConfig>(modal, "XY plot configuration");
            if (!config)
                return;
            ASSERT_GT(config->TabCtr->count(), 0);
            // The first tab is clicked at its centre, so the title typed belongs to the first
            // plot, whose title the XY panel shows.
            QTest::mouseClick(config->TabCtr, Qt::LeftButton, {}, config->TabCtr->tabRect(0).center());
            typeInto(config->DBEdit_Title, a.plotTitle);
            QTest::keyClick(config->DBEdit_Title, Qt::Key_Tab);
            click(config->Cmd_OK);
        },
        "XY plot configuration");
    clickMenu("Mnu_Administration", "&Graphic XY Plot..... ");
    EXPECT_TRUE(actionEnabled("Action_ViewResults")) << "after the XY plot";
}

void changeTrendField(const AdminChanges& a)
{
    whenModal(
        [&](QWidget* modal) {
            auto* config = as<trend::TFrm_TrendConfig>(modal, "Trend Configuration");
            if (!config)
                return;
            // The trend configuration's first cell of the first row gets the new description,
            // edited in the grid.
            typeIntoCell(config->DBGrid_TrendConfig, 0, 0, a.trendDescription);
            click(config->Cmd_OK);
        },
        "Trend Configuration");
    clickMenu("Mnu_Administration", "&Long Trend ...");
    EXPECT_TRUE(actionEnabled("Action_ViewResults")) << "after the trend configuration";
}

// The number of elements the heat-balance view shows (the view is opened
// from the View menu when it is not up).
std::size_t diagramElements()
{
    auto* view = qobject_cast<diagram::DiagramView*>(Frm_Main->views()->diagramFrame());
    // Zero when the diagram frame is not a DiagramView.
    return view ? view->ElementWidgets().size() : 0;
}

// A new tank, placed where the diagram's menu was opened.
void addDiagramElement()
{
    whenModal(
        [](QWidget* modal) {
            auto* editor = as<heatbalance::TFrm_HeatBalance>(modal, "Heat Balance editor");
            if (!editor)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
            // The point (900, 120) is in the editor frame's coordinates. The deepest child there
            // receives the click, or the frame itself when the point is empty.
            const QPoint spot(900, 120);
            QWidget* target = editor->Frame21->childAt(spot);
            if (!target)
                target = editor->Frame21;
            const QPoint local = target->mapFrom(editor->Frame21, spot);
            // QTest's right click alone does not deliver a context menu event, so one is sent
            // explicitly; the editor's popup menu must then be the active popup.
            QTest::mouseClick(target, Qt::RightButton, {}, local);
            QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
            QApplication::sendEvent(target, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(menu, editor->PopupMenu_Orvel);
            // The size dialog for the new tank gets 40 by 40. Focus is moved back to the width
            // edit so the height edit is left and keeps its text before OK.
            whenModal(
                [](QWidget* d) {
                    auto* width = d->findChild<QLineEdit*>(QStringLiteral("Txt_Width"));
                    auto* height = d->findChild<QLineEdit*>(QStringLiteral("Txt_Height"));
                    ASSERT_TRUE(width && height);
                    typeInto(width, QStringLiteral("40"));
                    typeInto(height, QStringLiteral("40"));
                    width->setFocus();
                    click(d->findChild<QPushButton*>(QStringLiteral("Cmd_OK")));
                },
                "new tank");
            // New Tank is chosen by highlighting it and pressing Return, then the editor's OK
            // stores the diagram.
            menu->setActiveAction(editor->Mnu_NewTank);
            QTest::keyClick(menu, Qt::Key_Return);
            click(editor->Cmd_OK);
        },
        "Heat Balance editor");
    clickMenu("Mnu_Administration", "&Heat Balance ...");
}

// Each change where it is used: the result pages and the summary.
void expectAdminChangesSeen(const AdminChanges& a)
{
    // The Results screen must be current: administration() switches to it just before calling
    // this.
    NumericPages& pages = *NumericPages::of(Frm_Main);
    ASSERT_EQ(pages.screen(), "Results");
    QStringList firstPage;
    for (QLabel* l : pages.surface(0)->findChildren<QLabel*>())
        firstPage << l->text().trimmed();
    const QString value = expectedFirstResult();
    // The part after the point must have the new number of decimals: "12.345" gives "345", three
    // digits.
    EXPECT_EQ(value.section(QLatin1Char('.'), 1).size(), a.decimals) << value;
    EXPECT_TRUE(firstPage.contains(value)) << value << " not in " << firstPage.join('|');
    EXPECT_TRUE(firstPage.contains(a.lineLabel)) << firstPage.join('|');
    EXPECT_TRUE(firstPage.contains(a.displayedUnit)) << firstPage.join('|');
    QTableView* summary = Frm_Main->views()->right()->summaryGrid();
    EXPECT_GE(rowWith(summary, a.checkDescription), 0);
    // The XY panel's title label must read the changed plot title.
    auto* title = Frm_Main->views()->left()->xyPlotPanel()->findChild<QLabel*>(QStringLiteral("Lbl_XYPlot"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), a.plotTitle);
}

void JourneyRun::administration()
{
    // Shift+Alt+F9 on the main window asks for the password.
    whenModal(
        [](QWidget* modal) {
            // The password dialog opens from the key combination below; the handler types the
            // password that run() stored with the setup tool.
            if (auto* dialog = as<TFrm_PasswordDlg>(modal, "password")) {
                typeInto(dialog->Password, QStringLiteral("fendox"));
                click(dialog->OKBtn);
            }
        },
        "password");
    activateMainWindow();
    Frm_Main->setFocus();
    QTest::keyClick(Frm_Main, Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
    QMenu* admin = Frm_Main->menu(QStringLiteral("Mnu_Administration"));
    ASSERT_NE(admin, nullptr);
    // Administration mode shows the Administration menu and names itself in a status bar panel.
    EXPECT_TRUE(admin->menuAction()->isVisible());
    QStringList status;
    for (int i = 0; i < Frm_Main->statusBar1()->panelCount(); ++i)
        status << Frm_Main->statusBar1()->panelText(i);
    EXPECT_TRUE(status.contains(QStringLiteral("ADMINISTRATION MODE"))) << status.join('|');

    // Each change is applied through its own dialog in turn, and then all of them are checked
    // together on the Results screen.
    const AdminChanges changes = adminTargets();
    ASSERT_FALSE(changes.variable.isEmpty());
    changeVariable(changes);
    changeUnit(changes);
    changeLayoutLine(changes);
    changePlantOpCheck(changes);
    changeXYPlot(changes);
    changeTrendField(changes);
    ASSERT_TRUE(clickMenu("Mnu_View", "&Results"));
    expectAdminChangesSeen(changes);
    ASSERT_TRUE(clickMenu("Mnu_View", "&Heat Balance Diagram"));
    // The diagram's element count before adding one tank; the demo diagram has more than ten.
    const std::size_t before = diagramElements();
    EXPECT_GT(before, 10u);
    addDiagramElement();
    // The view reads the stored diagram when it opens.
    ASSERT_TRUE(clickMenu("Mnu_View", "&Results"));
    ASSERT_TRUE(clickMenu("Mnu_View", "&Heat Balance Diagram"));
    EXPECT_EQ(diagramElements(), before + 1);

    // The other administration commands open their windows.
    openAndLeave("Mnu_Administration", "&Input Groups ...", "TFrm_ScreenSystem");
    openAndLeave("Mnu_Administration", "&System Constants ...", "TFrm_SystemConst");
    // The journey continues from the Results screen.
    ASSERT_TRUE(clickMenu("Mnu_View", "&Results"));
}

void JourneyRun::printReports()
{
    const QString pdfFolder = data::DataDir + QStringLiteral("PDF/");
    // The PDF folder is emptied first, so only this call's files are counted.
    QDir(pdfFolder).removeRecursively();
    whenModal(
        [](QWidget* modal) {
            auto* select = as<TFrm_ReportSelect>(modal, "Select reports");
            if (!select)
                return;
            // All five report boxes must be enabled, and each is checked by clicking it unless it
            // already is.
            for (QCheckBox* box : {select->Chk_InputData, select->Chk_Numeric, select->Chk_XYPlot,
                                   select->Chk_Summary, select->Chk_HeatBalance}) {
                EXPECT_TRUE(box->isEnabled()) << box->text();
                if (!box->isChecked())
                    click(box);
            }
            click(select->Cmd_CreatePDF);
            click(select->Cmd_Done);
        },
        "Select reports");
    ASSERT_TRUE(clickMenu("Mnu_File", "Print &Reports ..."));
    const QStringList files = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // The five reports produce exactly two files: one ending " - Input Data.pdf" and one ending "
    // - Results.pdf".
    ASSERT_EQ(files.size(), 2) << files.join('|');
    const QString input = PdfText(pdfFolder + files.filter(QStringLiteral(" - Input Data.pdf")).value(0));
    const QString results = PdfText(pdfFolder + files.filter(QStringLiteral(" - Results.pdf")).value(0));
    EXPECT_TRUE(input.contains(QString::fromLatin1(demovessel::DemoShipName))) << input.left(2000);
    EXPECT_TRUE(results.contains(QString::fromLatin1(demovessel::DemoShipName))) << results.left(2000);
    // Every result report, in the order chosen, with a value of each.
    EXPECT_TRUE(results.contains(expectedFirstResult())) << results.left(3000);
    for (const char* title : {"Numeric", "Plant Operation", "Heat Balance"})
        EXPECT_TRUE(results.contains(QLatin1String(title), Qt::CaseInsensitive)) << title << "\n"
                                                                                 << results.left(4000);
    // The message naming the PDF folder is expected; its text must match exactly, line break
    // included.
    expected_.insert(QStringLiteral("PDF file created in directory :\n") + pdfFolder);
}

void JourneyRun::printTrendThroughThePrintDialog()
{
    const QString file = media_.file(QStringLiteral("trend.pdf"));
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = as<QPrintDialog>(modal, "Printer Setup");
            if (!dialog)
                return;
            // "printers" and "filename" are child object names inside Qt's own print dialog. The
            // printer is chosen with arrow keys, as a user would.
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(printers, nullptr);
            ASSERT_NE(name, nullptr);
            const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
            ASSERT_GE(toFile, 0);
            printers->setFocus();
            while (printers->currentIndex() != toFile)
                QTest::keyClick(printers, printers->currentIndex() < toFile ? Qt::Key_Down : Qt::Key_Up);
            typeInto(name, file);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            click(buttons->button(QDialogButtonBox::Ok));
        },
        "Printer Setup");
    // Printer Setup comes first, so Print Trend Data prints to the chosen PDF file, whose text is
    // read back.
    ASSERT_TRUE(clickMenu("Mnu_File", "&Printer Setup ..."));
    ASSERT_TRUE(clickMenu("Mnu_File", "Print &Trend Data"));
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Orvel Steam Analyzer : Trend Data"))) << text.left(2000);
}

QString JourneyRun::writeDisk(bool transfer, const QString& medium)
{
    QDir().mkpath(medium);
    // The options keep a target folder of 20 characters: the medium is
    // chosen through a short link, as a user would make one.
    const QString link = QStringLiteral("/tmp/zj%1").arg(QCoreApplication::applicationPid());
    // A link left from an earlier run is removed, because QFile::link fails when the link name
    // exists.
    QFile::remove(link);
    EXPECT_TRUE(QFile::link(medium, link));
    QString status;
    whenModal(
        [&](QWidget* modal) {
            auto* disk = as<disks::TFrm_ConfigDisk>(modal, "disk");
            if (!disk)
                return;
            if (transfer) {
                // The disk dialog opens on tab 2 for a transfer. For a config disk, tab 1 is
                // clicked.
                EXPECT_EQ(disk->TabCtrl->currentIndex(), 2);
            } else {
                QTest::mouseClick(disk->TabCtrl, Qt::LeftButton, {}, disk->TabCtrl->tabRect(1).center());
                EXPECT_EQ(disk->TabCtrl->currentIndex(), 1);
            }
            // Ashore the vessel's results need its ship library.
            if (transfer && disk->Chk_LibShip->isEnabled() && !disk->Chk_LibShip->isChecked())
                click(disk->Chk_LibShip);
            (*messages_)->folderAnswers = {link};
            click(disk->Cmd_BrowseTarget);
            click(disk->Cmd_CreateDisk);
            // The status label is read before Done closes the dialog.
            status = disk->Lbl_Status->text();
            click(disk->Cmd_Done);
        },
        "disk");
    clickMenu("Mnu_File", transfer ? "Transfer to &Office" : "Update &Config Disk");
    QFile::remove(link);
    EXPECT_EQ(status, QStringLiteral(" Zip file(s) created successfully !!!"));
    const QString archive = medium + QStringLiteral("/ZET_Data.ZIP");
    QString out;
    // unzip -t tests every member of the archive; its report must say no errors were found.
    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, {}, &out), 0) << out;
    EXPECT_TRUE(out.contains(QStringLiteral("No errors detected"))) << out;
    return archive;
}

void JourneyRun::onBoard()
{
    runProgram("on board", [&] {
        // The caption follows the window's first activation, which the window
        // system delivers when it gets to it.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return Frm_Main->windowTitle().contains(QString::fromLatin1(demovessel::DemoShipName)); },
            10000))
            << Frm_Main->windowTitle();
        // Number of trials the demo installation already stored; the logged trial must add exactly
        // one.
        const int storedTrials = int(trialKeys(data::DM_System->Tab_TrialData.tablePath()).size());
        step(QStringLiteral("logged trial"), [&] {
            // The first trial also tests the close request while it runs.
            journeyTrial_ = loggedTrial(QStringLiteral("Journey trial"), true);
            expectAveraged(journeyTrial_);
            EXPECT_EQ(trialKeys(data::DM_System->Tab_TrialData.tablePath()).size(), storedTrials + 1);
            NumericPages& pages = *NumericPages::of(Frm_Main);
            EXPECT_EQ(pages.screen(), "InputGroups");
            EXPECT_TRUE(Frm_Main->views()->left()->numericPanel()->isVisible());
            // The finished trial is a data set: its input form prints, and
            // closing the window stores what is typed.
            EXPECT_TRUE(actionEnabled("Action_PrintInputData"));
            EXPECT_TRUE(actionEnabled("Action_SaveData"));
            // An on-line value of the trial on its page, as stored.
            int shown = 0;
            // Counts edits whose text equals the stored trial field's text; at least one must
            // match.
            for (PageValueEdit* e : pages.edits())
                if (!e->fieldName.isEmpty() && !e->text().isEmpty())
                    shown += e->text() == data::DM_System->Tab_TrialData.fieldByName(e->fieldName).text();
            EXPECT_GT(shown, 0);
        });
        // Later steps build on the trial, and on the typed values, so a fatal failure ends the
        // body here.
        if (testing::Test::HasFatalFailure())
            return;
        typeManualValues();
        if (testing::Test::HasFatalFailure())
            return;
        step(QStringLiteral("Results"), [&] { viewResults(); });
        step(QStringLiteral("heat-balance view"), [&] { viewHeatBalance(); });
        int plotted = 0;
        viewTrend(plotted);
        // Trend rows after the on-board trend view, for comparison with the office copy after
        // import.
        trendRowsOnBoard_ = int(rowsOf(data::DM_System->Tab_TrendData.tablePath()).size());
        EXPECT_GE(plotted, 2);

        administration();

        // Reports of the trial: the results first (any dialog's close
        // clears them, as on the original program).
        if (!ResultsComputed)
            clickMenu("Mnu_View", "&Results");
        ASSERT_TRUE(ResultsComputed);
        step(QStringLiteral("all reports to PDF"), [&] { printReports(); });
        // The trend setup must offer the description changed in administration.
        viewTrend(plotted, AdminChanges().trendDescription);
        printTrendThroughThePrintDialog();

        // A config disk first, then the first transfer disk, whose trial keys are snapshotted for
        // the ashore check.
        backupArchive_ = writeDisk(false, media_.file(QStringLiteral("backup")));
        step(QStringLiteral("transfer disk"),
             [&] { transferArchive1_ = writeDisk(true, media_.file(QStringLiteral("transfer-1"))); });
        trialsAtTransfer1_ = trialKeys(data::DM_System->Tab_TrialData.tablePath());
        // A later trial goes ashore with the next transfer disk.
        QTest::qWait(1100);
        loggedTrial(QStringLiteral("Second trial"));
        transferArchive2_ = writeDisk(true, media_.file(QStringLiteral("transfer-2")));
        trialsAtTransfer2_ = trialKeys(data::DM_System->Tab_TrialData.tablePath());
    });
}

// ---------------------------------------------------------------------------
// Ashore

void JourneyRun::addVesselAtStart()
{
    // With no vessel yet the program says so and opens the vessel list.
    (*messages_)->inputAnswers = {QString::fromLatin1(VesselName)};
    // In the vessel list, Add asks for a name, answered from inputAnswers with VesselName; then Ok
    // closes the list.
    whenModal(
        [](QWidget* modal) {
            if (auto* list = as<office::TFrm_ConfigVessel>(modal, "Config Vessels")) {
                click(list->Cmd_Add);
                click(list->Cmd_Ok);
            }
        },
        "Config Vessels");
    // The program's message about an empty ship list is expected, with its '\r' line break.
    expected_.insert(QStringLiteral(
        "No vessels have been defined in the ship list.\rPlease add vessels using the ADD Button."));
}

void JourneyRun::importArchive(const QString& archive, const QString& expectedStatus)
{
    QString status;
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = as<office::TFrm_ImportData>(modal, "Import New Vessel Data");
            if (!dialog)
                return;
            (*messages_)->fileAnswers = {archive};
            click(dialog->Cmd_Browse);
            (*messages_)->answers.clear();
            click(dialog->Cmd_StartImport);
            // The status is read before the dialog is closed. Cancel is clicked only when the
            // import left the dialog open.
            status = dialog->Lbl_Status->text();
            if (dialog->isVisible())
                click(dialog->Cmd_Cancel);
        },
        "Import New Vessel Data");
    ASSERT_TRUE(clickMenu("Mnu_File", "&Import New Vessel Data"));
    EXPECT_EQ(status, expectedStatus);
    // The confirmation question naming the vessel is expected, with '\r' between its lines.
    expected_.insert(QStringLiteral("You are about to import data to vessel \r") +
                     QString::fromLatin1(VesselName) + QStringLiteral("\rDo you want to continue ?"));
    QString members;
    // The archive's member list is used only in the failure text, next to the data folder's files.
    runTool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive}, {}, &members);
    EXPECT_TRUE(data::DM_System && data::DM_System->Tab_TrialData.active())
        << "in " << data::DataDir << ": " << QDir(data::DataDir).entryList(QDir::Files).join(' ')
        << "\narchive:\n"
        << members;
}

void JourneyRun::ashore()
{
    // A settings file of its own selects the program mode for the ashore run; ZET_REGISTRY points
    // the program at it.
    QFile settings(root_.file(QStringLiteral("office-registry.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[HKEY_LOCAL_MACHINE\\Software\\Orvel\\Orvel Steam Analyzer]\nProgramMode=2\n");
    settings.close();
    qputenv("ZET_REGISTRY", settings.fileName().toUtf8());

    runProgram(
        "ashore",
        [&] {
            // The run must be in office mode, and the vessel added at start must become the
            // current one through Select Vessel.
            EXPECT_EQ(data::ProgramMode, data::ModeOffice);
            // Choose the new vessel.
            whenModal(
                [](QWidget* modal) {
                    if (auto* select = as<office::TFrm_SelectVessel>(modal, "Select Vessel"))
                        click(select->Cmd_Ok);
                },
                "Select Vessel");
            ASSERT_TRUE(clickMenu("Mnu_File", "&Select Vessel"));
            EXPECT_EQ(data::CurrentVessel, QString::fromLatin1(VesselName));

            step(QStringLiteral("office import"), [&] {
                importArchive(transferArchive1_,
                              QStringLiteral("Importing New Vessel Data completed successfully."));
            });
            ASSERT_TRUE(data::DM_System->Tab_TrialData.active());
            // The first import must give exactly the trial keys stored on board at the first
            // transfer, in the same order.
            EXPECT_EQ(trialKeys(data::DM_System->Tab_TrialData.tablePath()), trialsAtTransfer1_);

            // Its trials: the journey's logged trial loaded and calculated.
            whenModal(
                [&](QWidget* modal) {
                    auto* load = as<TFrm_LoadData>(modal, "Load DataSet");
                    if (!load)
                        return;
                    QTableView* grid = load->DBGrid_LoadData;
                    const int rows = grid->model()->rowCount();
                    // The load grid lists one row per imported trial. The row whose cell reads
                    // "Journey trial" is chosen, or row 0 when none does so that the dialog still
                    // closes.
                    EXPECT_EQ(rows, trialsAtTransfer1_.size());
                    int row = -1;
                    for (int r = 0; r < rows; ++r)
                        for (int c = 0; c < grid->model()->columnCount(); ++c)
                            if (grid->model()->index(r, c).data().toString() ==
                                QLatin1String("Journey trial"))
                                row = r;
                    EXPECT_GE(row, 0);
                    clickRow(grid, std::max(row, 0));
                    click(load->Cmd_OK);
                },
                "Load DataSet");
            ASSERT_TRUE(clickMenu("Mnu_File", "&Load DataSet ..."));
            // Loading opens the input-group screen; results and the trend are then viewed from the
            // imported data.
            EXPECT_TRUE(DataSetLoaded);
            EXPECT_EQ(NumericPages::of(Frm_Main)->screen(), "InputGroups");
            viewResults();
            int plotted = 0;
            viewTrend(plotted);
            EXPECT_GE(plotted, 2);
            // The imported trend table must hold the same number of rows as on board.
            EXPECT_EQ(int(rowsOf(data::DM_System->Tab_TrendData.tablePath()).size()), trendRowsOnBoard_);
            // With a data set loaded, the trend view offers the input form.
            ASSERT_TRUE(clickMenu("Mnu_View", "&Input Form"));
            EXPECT_EQ(NumericPages::of(Frm_Main)->screen(), "InputGroups");
            EXPECT_TRUE(Frm_Main->views()->left()->numericPanel()->isVisible());

            QStringList office;
            // The office status bar must be visible and name the vessel in one of its panels.
            for (int i = 0; i < Frm_Main->statusBarOffice()->panelCount(); ++i)
                office << Frm_Main->statusBarOffice()->panelText(i);
            EXPECT_TRUE(office.join('|').contains(QString::fromLatin1(VesselName))) << office.join('|');
            EXPECT_TRUE(Frm_Main->statusBarOffice()->isVisible());

            // The next archive adds only the later trial; again, nothing.
            importArchive(transferArchive2_,
                          QStringLiteral("Importing New Vessel Data completed successfully."));
            EXPECT_EQ(trialKeys(data::DM_System->Tab_TrialData.tablePath()), trialsAtTransfer2_);
            EXPECT_EQ(trialsAtTransfer2_.size(), trialsAtTransfer1_.size() + 1);
            openAndLeave("Mnu_View", "Import &Log", "TFrm_ImportLog");
            openAndLeave("Mnu_Help", "&About ZET ...", "TFrm_AboutBox");
        },
        [&] { addVesselAtStart(); });
}

// ---------------------------------------------------------------------------

void JourneyRun::expectOnlyExpectedMessages()
{
    // Each recorded text must match an expected one exactly; expected entries that never appeared
    // are not checked.
    for (const QString& text : allTexts_)
        EXPECT_TRUE(expected_.count(text)) << "unexpected message: " << text;
}

void JourneyRun::run()
{
    // The decimal separator is fixed to '.' before either program run, so formatted values compare
    // as the test formats them.
    setDecimalSeparator(QLatin1Char('.'));
    layout_.root = QDir(root_.path()).absolutePath();
    // The demo installation as scripts/demo writes it: vessel, stored
    // trials, trend rows.
    QString out;
    // The demo setup tool fills the installation root from the ship library. Nothing else can run
    // if it fails, hence the ASSERT.
    ASSERT_EQ(
        runTool(QStringLiteral(ZET_DEMO_SETUP), {layout_.root, QStringLiteral(ZET_DEMO_SHIPLIB)}, {}, &out),
        0)
        << out;
    // Environment for both program runs: the layout's settings and alias files, TEMP inside the
    // root and a private runtime folder.
    qputenv("ZET_REGISTRY", layout_.registryFile().toUtf8());
    qputenv("ZET_DBCONFIG", layout_.aliasFile().toUtf8());
    qputenv("TEMP", root_.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    // The global database configuration is reloaded so it reads the alias file just set.
    db::DbConfig::reloadGlobal();
    // The setup tool reads the administration password from standard input, ending with a newline.
    ASSERT_EQ(runTool(QStringLiteral(ZET_SET_ADMIN_PASSWORD), {layout_.registryFile()}, "fendox\n", &out), 0)
        << out;

    // The logger sends values every 100 ms, and its error output passes through. Its first output
    // is waited for so it is up before the program starts.
    logger_.setProgram(QStringLiteral(ZET_DEMO_LOGGER));
    logger_.setArguments({QStringLiteral("--interval-ms"), QStringLiteral("100")});
    logger_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    logger_.start();
    ASSERT_TRUE(logger_.waitForStarted(10000));
    ASSERT_TRUE(logger_.waitForReadyRead(10000));
    // Wait at trial end, in milliseconds; loggedTrial reports it in its timing label.
    TrialEndWaitMs = 2000; // the stand-in's last sums land well inside it

    // Wiring is installed once, before the first run of the program.
    InstallZetWiring();
    onBoard();
    // The logger is only needed on board.
    logger_.terminate();
    logger_.waitForFinished(5000);
    // Ashore needs the archives and keys the on-board run produced, so a fatal failure ends the
    // journey here.
    if (testing::Test::HasFatalFailure())
        return;
    ashore();

    expectOnlyExpectedMessages();
    // Every table the journey wrote verifies clean.
    int verified = 0;
    // Both extensions are searched, since file names are case-sensitive here, in every subfolder
    // of the root; more than twenty tables are expected.
    QDirIterator tables(layout_.root, {QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (tables.hasNext()) {
        const QString path = tables.next();
        const paradox::VerifyResult result = paradox::verifyTable(path);
        EXPECT_TRUE(result.ok) << path << ": " << result.problems.join(' ');
        ++verified;
    }
    EXPECT_GT(verified, 20);
}

} // namespace

// Entry point for the journey: a temporary JourneyRun lives for the one run() call, so the
// references it keeps stay valid.
void RunJourney(const StepTimer& timer, const std::function<void()>& atProgramStart)
{
    JourneyRun(timer, atProgramStart).run();
}

} // namespace zet::test
