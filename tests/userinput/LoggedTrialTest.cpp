#include "ProgramDriver.h"

#include "TableRows.h"
#include "zet/mainwindow/CurrentPrinter.h"

#include "zet/data/TDM_System.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/PanelStatusBar.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_NewMeasurement.h"
#include "zet/trial/TrialRun.h"
#include "zet/ui/Action.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zet::test {
namespace {

using namespace zet::mainwindow;
using namespace zet::trial;

const QString TrialTable = QStringLiteral("ZETDataTab_Trial.db");

// The tool bar's New, then the wizard: Next (a logged trial is its
// choice), one minute, a description, Next, "Print Input Form" as asked,
// Finish; all by pointer and keys.
// `beforeFinish` runs with the wizard still up, just before Finish.
void startLoggedTrial(const QString& description, bool print = false,
                      const std::function<void()>& beforeFinish = {})
{
    whenModal(
        [&](QWidget* modal) {
            auto* wizard = qobject_cast<TFrm_NewMeasurement*>(modal);
            ASSERT_NE(wizard, nullptr) << modal->metaObject()->className();
            if (wizard->currentPage() == 0)
                clickAt(wizard->Cmd_Next);
            ASSERT_EQ(wizard->currentPage(), 2);
            clickAt(wizard->Txt_OvcMins);
            pressKey(Qt::Key_Up);
            clickAt(wizard->Txt_TrialDescription);
            typeKeys(description);
            clickAt(wizard->Cmd_Next);
            ASSERT_EQ(wizard->currentPage(), 3);
            if (wizard->Chk_PrintInputForm->isChecked() != print)
                clickAt(wizard->Chk_PrintInputForm, QPoint(6, wizard->Chk_PrintInputForm->height() / 2));
            if (beforeFinish)
                beforeFinish();
            clickAt(wizard->Cmd_Finish);
        },
        "New Measurement");
    ui::Action& action = Frm_Main->actions()->at(QStringLiteral("Action_New"));
    clickAt(Frm_Main->toolBar()->widgetForAction(action.qaction()));
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
}

// A key to a box, as the window system sends it to the box's window (which
// has the focus; the offscreen platform may not have moved it yet when the
// box came up in the middle of a click).
void keyToBox(QMessageBox* box, int key)
{
    QTest::keyClick(box->windowHandle(), Qt::Key(key));
}

// The answer to the next message box, by a key, once its text is checked.
void answerBox(const QString& text, int key, const char* what)
{
    whenModal(
        [text, key](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << modal->metaObject()->className();
            EXPECT_EQ(box->text(), text);
            keyToBox(box, key);
            EXPECT_TRUE(waitUntil([box] { return !box->isVisible(); }, 5000));
        },
        what);
}

QString shown(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The stand-in logger as a process of its own, beside the program on a
// demo installation; message boxes shown for real.
class LoggedTrial : public ::testing::Test {
protected:
    LoggedTrial()
    {
        program.realBoxes = true;
        // The stand-in samples every 50 ms: its last sums land well inside.
        TrialEndWaitMs = 1000;
        logger.setProgram(QStringLiteral(ZET_DEMO_LOGGER));
        logger.setArguments({QStringLiteral("--interval-ms"), QStringLiteral("50")});
        logger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        logger.start();
        EXPECT_TRUE(logger.waitForReadyRead(60000));
        output = logger.readAllStandardOutput();
    }
    ~LoggedTrial() override
    {
        TrialEndWaitMs = 17000;
        if (logger.state() != QProcess::NotRunning) {
            logger.terminate();
            logger.waitForFinished(5000);
        }
    }
    QString shared(const char* file) const { return program.layout.sharedDir() + QString::fromLatin1(file); }
    // The logger's "Time Trial" sum on disk: the seconds logged.
    double loggedSeconds() const
    {
        for (const auto& row : AllRows(shared("QUBDataTab_Var.DB")))
            if (row.at(QStringLiteral("VarName")).toString() == QLatin1String("Time Trial"))
                return row.at(QStringLiteral("AccTrial")).toDouble();
        return 0;
    }
    // Also once the program has ended: no event loop is needed.
    bool loggerSaid(const char* text)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(text) && logger.state() == QProcess::Running && clock.elapsed() < 60000) {
            logger.waitForReadyRead(500);
            output += logger.readAllStandardOutput();
        }
        output += logger.readAllStandardOutput();
        return output.contains(text);
    }
    // The trial's row on disk (by description); empty when there is none.
    std::map<QString, QVariant> trialRow(const QString& description) const
    {
        for (const auto& row : program.rows(TrialTable))
            if (row.at(QStringLiteral("TrialDescription")).toString() == description)
                return row;
        return {};
    }
    // Every on-line column of the row holds a value near its signal's (the
    // stand-in's values wobble within 1 %).
    void expectMeasured(const std::map<QString, QVariant>& row, double tolerance = 0.02) const
    {
        ASSERT_FALSE(row.empty());
        std::map<QString, double> signalValues;
        for (const auto& s : AllRows(shared("QUBDataTab_Var.DB")))
            signalValues[s.at(QStringLiteral("VarName")).toString()] =
                s.at(QStringLiteral("Value")).toDouble();
        int checked = 0;
        for (const auto& v : program.rows(QStringLiteral("ZETConfigTab_Var.DB"))) {
            if (v.at(QStringLiteral("VarType")).toString() != QLatin1String("On-Line"))
                continue;
            for (int n = 1; n <= 4; ++n) {
                const QString ref = v.at(QStringLiteral("QUBRef%1").arg(n)).toString();
                const QString field = v.at(QStringLiteral("VarName")).toString() + QString::number(n);
                if (ref.isEmpty() || !row.count(field) || !signalValues.count(ref))
                    continue;
                const double value = signalValues.at(ref);
                ASSERT_TRUE(row.at(field).isValid()) << field << " is empty on disk";
                EXPECT_NEAR(row.at(field).toDouble(), value, std::abs(value) * tolerance + 1e-9) << field;
                ++checked;
            }
        }
        EXPECT_GT(checked, 5);
    }

    DemoProgram program;
    QProcess logger;
    QByteArray output;
};

// The close box (or Alt+F4) while a trial runs asks; No keeps the program
// and the trial running, Yes stops the trial as Keep does and closes the
// program once the values measured so far are stored.
TEST_F(LoggedTrial, CloseRequestAsksAndKeepsWhatWasMeasured)
{
    const QString description = QStringLiteral("Closed while logging");
    const QString question = shown(CloseDuringTrialText);
    const int code = program.run([&] {
        startLoggedTrial(description);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(TrialRunning());
        ASSERT_TRUE(waitUntil([&] { return loggedSeconds() >= 1.0; }, 300000));

        // What the window system sends for the close box and for Alt+F4.
        answerBox(question, Qt::Key_N, "close request, answered No");
        Frm_Main->windowHandle()->close();
        ASSERT_TRUE(Frm_Main && Frm_Main->isVisible());
        EXPECT_TRUE(TrialRunning());
        const double before = loggedSeconds();
        EXPECT_TRUE(waitUntil([&] { return loggedSeconds() > before; }, 300000)) << "the logging stopped";

        answerBox(question, Qt::Key_Y, "close request, answered Yes");
        Frm_Main->windowHandle()->close();
        EXPECT_TRUE(waitUntil([] { return !Frm_Main || !Frm_Main->isVisible(); }, 60000));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(program.messages(), QStringList({QString::fromLatin1(CloseDuringTrialText),
                                               QString::fromLatin1(CloseDuringTrialText)}));
    EXPECT_TRUE(loggerSaid("stopped, kept")) << output.toStdString();
    for (const auto& setup : AllRows(shared("QUBConfigTab_TrialReportSetup.DB")))
        EXPECT_EQ(setup.at(QStringLiteral("ManualStopTrial")).toInt(), 1);
    const auto row = trialRow(description);
    expectMeasured(row);
    if (!row.empty()) {
        EXPECT_TRUE(row.at(QStringLiteral("TrialPower")).isValid());
    }
}

// A logger that ends in the middle of a trial is noticed at the next tick:
// the user is told, what it logged is stored, and the trial says how long
// it really ran.
TEST_F(LoggedTrial, LoggerGoneMidTrialIsToldAndWhatItLoggedIsKept)
{
    const QString description = QStringLiteral("Logger went away");
    QString status;
    const int code = program.run([&] {
        startLoggedTrial(description);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return loggedSeconds() >= 2.0; }, 300000));
        whenModal(
            [](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr) << modal->metaObject()->className();
                EXPECT_TRUE(box->text().startsWith(
                    QStringLiteral("The QUB Log software has stopped during the performance trial")))
                    << box->text();
                EXPECT_TRUE(box->text().endsWith(QStringLiteral("of the 1 min. planned.\nThe values measured "
                                                                "until then are kept, and the trial is "
                                                                "stored with the time that was logged.")))
                    << box->text();
                keyToBox(box, Qt::Key_Return);
            },
            "the logger has stopped");
        logger.kill();
        ASSERT_TRUE(logger.waitForFinished(10000));
        EXPECT_TRUE(waitUntil([] { return !TrialRunning() && !RunningTrialKey(); }, 10000));
        EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
        status = Frm_Main->statusBar1()->panelText(2);
        EXPECT_TRUE(Frm_Main->actions()->at(QStringLiteral("Action_New")).enabled());
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, QString());
    const auto row = trialRow(description);
    // A logger killed while it writes its sums may leave one sample more in
    // some of them than in its time.
    const double logged = loggedSeconds();
    expectMeasured(row, 0.012 + 0.06 / std::max(logged, 1.0));
    if (row.empty())
        return;
    // Less than the minute asked for was logged.
    EXPECT_LT(logged, 60.0);
    // Under a minute logged: written as one minute ("0hrs 0min." is a trial
    // in which nothing was logged).
    EXPECT_EQ(row.at(QStringLiteral("TrialDuration")).toString(), QStringLiteral("0hrs 1min."));
    for (const auto& setup : AllRows(shared("QUBConfigTab_TrialReportSetup.DB")))
        EXPECT_EQ(setup.at(QStringLiteral("ManualStopTrial")).toInt(), 1);
}

// "Print Input Form" ticked and the print-out fails: the user is told why,
// that the trial runs without it and how to print it later; the trial runs.
TEST_F(LoggedTrial, PrintOutThatFailsDoesNotHoldUpTheTrial)
{
    const QString description = QStringLiteral("Printer out of order");
    TempFolder folder;
    const QString unwritable = folder.file(QStringLiteral("no such folder/input.pdf"));
    QString told;
    bool started = false;
    const int code = program.run([&] {
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(unwritable);
        startLoggedTrial(description, true, [&] {
            whenModal(
                [&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
                    told = box->text();
                    keyToBox(box, Qt::Key_Return);
                },
                "the print-out failed");
        });
        CurrentPrinter().setOutputFileName(QString());
        CurrentPrinter().setOutputFormat(QPrinter::NativeFormat);
        if (::testing::Test::HasFatalFailure())
            return;
        started = TrialRunning();
        EXPECT_TRUE(waitUntil([&] { return loggedSeconds() >= 1.0; }, 300000));
        EXPECT_FALSE(Frm_Main->actions()->at(QStringLiteral("Action_LoadData")).enabled());
        if (!started) {
            EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
            return;
        }
        answerBox(shown(CloseDuringTrialText), Qt::Key_Y, "close request, answered Yes");
        Frm_Main->windowHandle()->close();
        EXPECT_TRUE(waitUntil([] { return !Frm_Main || !Frm_Main->isVisible(); }, 60000));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(told, QStringLiteral("The report could not be printed: the file %1 cannot be written.\n"
                                   "The performance trial has been started without the print-out.\n"
                                   "Once a printer is chosen in File, Printer Setup, the form can be "
                                   "printed with File, Print Empty Input Form.")
                        .arg(unwritable));
    expectMeasured(trialRow(description));
}

} // namespace
} // namespace zet::test
