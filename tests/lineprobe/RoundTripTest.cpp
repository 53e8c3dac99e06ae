/*
 * Runs the main window end to end over a pseudo-terminal pair made by socat. Each fixture test
 * starts socat in a temporary folder, points COM 3 at one end through LINEPROBE_COM3, opens the
 * other end itself as the peer device and builds a fresh TForm1 on a settings file there, while a
 * recorder collects the messages the window reports. The tests click, type and write bytes as a
 * user and a device would, then check the bytes on the wire, the terminal text, the capture file,
 * the settings file and the recorded messages. Waiting always pumps the event loop, since the
 * window only reads the port there.
 */
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/serialtool/TFRM_CaptureToFileSetup.h"
#include "zet/serialtool/TForm1.h"
#include "zet/serialtool/TerminalView.h"

#include "TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace zet::serialtool;

namespace {

// Checks done, then handles events for up to 20 ms and sleeps 5 ms, so port reads and timers keep
// running. It gives false once more than ms have passed without done holding.
template <typename Predicate> bool waitUntil(Predicate done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A pseudo-terminal pair made by socat: the window's COM 3 is one end, the
// test talks through the other.
class RoundTrip : public ::testing::Test {
protected:
    // The separator comes first so stamps read "hh:mm:ss.hh". socat only creates its links some
    // time after it starts, hence the wait for both files. COMPort=2 is the third item, "COM 3",
    // which the variable maps to end "a"; the window is built last, once the peer is open.
    void SetUp() override
    {
        savedSeparator_ = zet::decimalSeparator();
        zet::setDecimalSeparator('.');
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat_.start("socat",
                     {"pty,raw,echo=0,link=" + dir.file("a"), "pty,raw,echo=0,link=" + dir.file("b")});
        ASSERT_TRUE(socat_.waitForStarted(5000)) << "socat is missing";
        ASSERT_TRUE(waitUntil([&] {
            return QFileInfo::exists(dir.file("a")) && QFileInfo::exists(dir.file("b"));
        })) << "socat made no pseudo-terminals";
        qputenv("LINEPROBE_COM3", dir.file("a").toLocal8Bit());
        peer_.setPortName(dir.file("b"));
        ASSERT_TRUE(peer_.open(QIODevice::ReadWrite)) << peer_.errorString().toStdString();
        dir.write("Lineprobe.ini", "[General]\r\nCOMPort=2\r\nBaudRate=10\r\n");
        form_ = std::make_unique<TForm1>(SettingsFile(dir.file("Lineprobe.ini")));
    }

    // The window goes first, so its port end is closed before socat ends. A socat that ignores
    // terminate is killed.
    void TearDown() override
    {
        form_.reset();
        peer_.close();
        qunsetenv("LINEPROBE_COM3");
        socat_.terminate();
        if (!socat_.waitForFinished(3000)) {
            socat_.kill();
            socat_.waitForFinished(3000);
        }
        zet::setDecimalSeparator(savedSeparator_);
    }

    template <typename T> T* child(const char* name) const
    {
        // Widgets are found by object name; a missing one adds a failure naming it.
        T* w = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* button) const { child<QPushButton>(button)->click(); }

    void open()
    {
        click("Btn_OpenPort");
        // On failure the recorded messages explain why the port did not open.
        ASSERT_TRUE(form_->session().isOpen()) << rec->texts().join('\n').toStdString();
    }

    // Reads from the peer until it has exactly the expected bytes.
    QByteArray peerReads(const QByteArray& expected)
    {
        QByteArray got;
        // Stops once at least the expected size has arrived. The 20 ms pause and last readAll let
        // surplus bytes show in the comparison instead of leaking into the next step.
        waitUntil([&] {
            got += peer_.readAll();
            return got.size() >= expected.size();
        });
        QThread::msleep(20);
        QCoreApplication::processEvents();
        return got + peer_.readAll();
    }

    void peerWrites(const QByteArray& bytes)
    {
        peer_.write(bytes);
        // Blocks up to 2 s until the bytes have gone to socat.
        ASSERT_TRUE(peer_.waitForBytesWritten(2000));
    }

    QStringList history() const
    {
        // The items in list order, which is the order they were added.
        QStringList items;
        auto* combo = child<QComboBox>("Combo_OutputStr");
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }

    zet::test::TempFolder dir;
    zet::ScopedMessageRecorder rec;
    QProcess socat_;
    QSerialPort peer_;
    std::unique_ptr<TForm1> form_;
    QChar savedSeparator_;
};

TEST_F(RoundTrip, SendsWhatWasTypedWithAndWithoutCrLfAndKeepsHistory)
{
    auto* text = child<QComboBox>("Combo_OutputStr");
    auto* crlf = child<QCheckBox>("Check_AddCRLF");
    auto* send = child<QPushButton>("Btn_SendString");
    // Send stays disabled until the port is open.
    EXPECT_FALSE(send->isEnabled());
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    open();
    EXPECT_EQ(form_->session().devicePath(), dir.file("a"));
    // While the port is open, the baud rate list is locked.
    EXPECT_FALSE(child<QComboBox>("Combo_BaudRate")->isEnabled());

    // Typed into the box and sent with a click, as the user does: the
    // history's completion must neither change letter case nor replace what
    // was typed.
    const struct {
        const char* text;
        bool addCrLf;
        const char* wire;
        QStringList history;
    } steps[] = {
        {"AT+X=1,2", true, "AT+X=1,2\r\n", {"AT+X=1,2"}},
        {"ABC", false, "ABC", {"AT+X=1,2", "ABC"}},
        {"abc", true, "abc\r\n", {"AT+X=1,2", "ABC"}},
        {"ABC", true, "ABC\r\n", {"AT+X=1,2", "ABC"}},
        {"Ab", false, "Ab", {"AT+X=1,2", "ABC", "Ab"}},
        {"", true, "\r\n", {"AT+X=1,2", "ABC", "Ab"}},
    };
    // Traced through the steps: a sent non-empty text joins the history unless it is already
    // there, compared without letter case, so "abc" after "ABC" adds nothing but "Ab" is new. It
    // is still sent exactly as typed. An empty text sends only CR LF and is not stored.
    for (const auto& s : steps) {
        QLineEdit* edit = text->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // Cleared with keys, not setText, so the typing goes through the box's completion as it
        // does for a user.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(s.text));
        crlf->setChecked(s.addCrLf);
        QTest::mouseClick(send, Qt::LeftButton);
        EXPECT_EQ(peerReads(s.wire), QByteArray(s.wire)) << s.text;
        EXPECT_EQ(history(), s.history) << s.text;
        // The box still shows what was typed: "abc" is not replaced by "ABC".
        EXPECT_EQ(text->currentText(), s.text);
    }
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
}

// With "AT+X=1,2" in the history, typing "AT" and clicking Send puts
// exactly "AT" on the line: nothing completes the typed text. The history is
// offered by the drop-down list.
TEST_F(RoundTrip, SendsATypedPrefixOfAHistoryEntryAsTyped)
{
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QWindow* window = form_->windowHandle();
    // Clicks go to the window at the widget's centre and keys to the window, so both reach the
    // focused widget the way real input does.
    const auto clickAt = [&](QWidget* w) {
        QTest::mouseClick(window, Qt::LeftButton, {}, w->mapTo(form_.get(), w->rect().center()));
    };
    const auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window, *c);
    };
    auto* box = child<QComboBox>("Combo_OutputStr");
    auto* send = child<QPushButton>("Btn_SendString");
    clickAt(child<QPushButton>("Btn_OpenPort"));
    ASSERT_TRUE(form_->session().isOpen()) << rec->texts().join('\n').toStdString();

    clickAt(box->lineEdit());
    type("AT+X=1,2");
    clickAt(send);
    EXPECT_EQ(peerReads("AT+X=1,2\r\n"), "AT+X=1,2\r\n");

    clickAt(box->lineEdit());
    // Ctrl+A selects the old text, so the typed "AT" replaces it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    type("AT");
    // "AT" is a prefix of the history entry and must stay "AT".
    EXPECT_EQ(box->currentText(), "AT");
    clickAt(send);
    EXPECT_EQ(peerReads("AT\r\n"), "AT\r\n");
    // "AT" differs from the first entry, so it becomes a second one.
    EXPECT_EQ(history(), (QStringList{"AT+X=1,2", "AT"}));

    // The first entry, chosen from the drop-down list with the keyboard.
    clickAt(box->lineEdit());
    // Alt+Down opens the list; Up and Return pick the entry above the current one, here the first.
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Up);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "AT+X=1,2");
    clickAt(send);
    EXPECT_EQ(peerReads("AT+X=1,2\r\n"), "AT+X=1,2\r\n");
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
}

TEST_F(RoundTrip, ShowsAndCapturesReceivedLinesWithFilterAndStamps)
{
    CaptureSettings capture;
    capture.fileName = dir.file("capture.txt");
    capture.filter = "$GP";
    capture.stampOnCrLf = true;
    capture.stampOnString = true;
    capture.stampString = "<T>";
    form_->setCaptureSettings(capture);
    auto* box = child<QCheckBox>("CheckBox_CaptureToFile");
    // Port closed: the capture starts when it opens.
    box->setChecked(true); // port closed: the capture starts when it opens
    EXPECT_FALSE(form_->capture().capturing());
    open();
    ASSERT_TRUE(form_->capture().capturing());
    // The setup button is locked while a capture runs.
    EXPECT_FALSE(child<QPushButton>("Button_CaptureFileSetup")->isEnabled());

    peerWrites("$GPA<T>B\r\n$PTXT<T>,2\r\n");
    // Waiting until the terminal shows the second line makes sure the window has handled those
    // bytes before the next write.
    ASSERT_TRUE(waitUntil([&] { return form_->terminal()->screenText().contains("$PTXT<T>,2\n"); }));
    // The stamp string split over two writes still gets one stamp.
    peerWrites("$GP1<T");
    ASSERT_TRUE(waitUntil([&] { return form_->terminal()->screenText().endsWith("$GP1<T"); }));
    // The pause after "$GP1<T" appears lets that part be handled on its own, so "<T>" really
    // arrives split across reads.
    QThread::msleep(30);
    peerWrites(">2\r\nno stamp\r\n");
    ASSERT_TRUE(waitUntil([&] { return form_->terminal()->screenText().contains("no stamp"); }));

    box->setChecked(false);
    EXPECT_FALSE(form_->capture().capturing());
    EXPECT_TRUE(child<QPushButton>("Button_CaptureFileSetup")->isEnabled());
    peerWrites("$GP after\r\n");
    ASSERT_TRUE(waitUntil([&] { return form_->terminal()->screenText().contains("$GP after"); }));

    const QString stamp = R"(\d\d:\d\d:\d\d\.\d\d)";
    // "$PTXT" and "no stamp" fail the "$GP" filter, and "$GP after" arrives after the capture
    // stopped. The stamp collected on the "$PTXT" line is dropped in favour of the newer one, so
    // "$GP1<T>2" gets a single stamp.
    const QRegularExpression expected("^" + stamp + R"( - \$GPA<T> )" + stamp + " B\r\n" + stamp +
                                      R"( - \$GP1<T> )" + stamp + " 2\r\n$");
    const QString file = QString::fromLatin1(readAll(capture.fileName));
    EXPECT_TRUE(expected.match(file).hasMatch()) << file.toStdString();
    // The terminal shows every line, filtered or not, with CR LF shown as "\n".
    EXPECT_EQ(form_->terminal()->screenText(), "$GPA<T>B\n$PTXT<T>,2\n$GP1<T>2\nno stamp\n$GP after\n");
    // BitBtn1 empties the terminal.
    click("BitBtn1");
    EXPECT_TRUE(form_->terminal()->screenText().isEmpty());
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
}

TEST_F(RoundTrip, CaptureThatCannotStartGivesBackTheBox)
{
    open();
    auto* box = child<QCheckBox>("CheckBox_CaptureToFile");
    auto* setup = child<QPushButton>("Button_CaptureFileSetup");

    // No file name: the setup dialog runs; cancelled, the box is unchecked silently.
    bool dialogShown = false;
    // A zero timer runs once the modal dialog's own event loop runs inside setChecked; cancelling
    // it must uncheck the box without a message.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = dialog == form_->setupDialog();
            dialog->reject();
        }
    });
    box->setChecked(true);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(rec->empty());

    // A file that cannot be created.
    dir.write("plain", "x");
    CaptureSettings bad;
    bad.fileName = dir.file("plain/capture.txt");
    form_->setCaptureSettings(bad);
    box->setChecked(true);
    // One message, then the box is unchecked and setup is usable again.
    EXPECT_EQ(rec->texts(), QStringList{"Failed to write captured data. Please check file permissions."});
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(setup->isEnabled());
    EXPECT_FALSE(form_->capture().capturing());
}

TEST_F(RoundTrip, Rs485IsReportedOnPseudoTerminalsAndRs232RestoresLineBoxes)
{
    auto* dtr = child<QCheckBox>("CHK_DTR");
    auto* rts = child<QCheckBox>("CHK_RTS");
    EXPECT_FALSE(dtr->isChecked());
    EXPECT_TRUE(rts->isChecked());
    // Item 1 is RS-485, which a pseudo-terminal cannot give: the open fails with a message and the
    // port stays closed. DTR and RTS are disabled and cleared, although RTS started checked.
    child<QComboBox>("Combo_Mode")->setCurrentIndex(1);
    click("Btn_OpenPort");
    ASSERT_EQ(rec->messages.size(), 1u);
    EXPECT_TRUE(rec->texts().first().contains("has no RS-485 mode")) << rec->texts().first().toStdString();
    EXPECT_FALSE(form_->session().isOpen());
    EXPECT_TRUE(child<QPushButton>("Btn_OpenPort")->isEnabled());
    EXPECT_FALSE(dtr->isEnabled() || rts->isEnabled() || dtr->isChecked() || rts->isChecked());
    EXPECT_FALSE(form_->session().rts());

    child<QComboBox>("Combo_Mode")->setCurrentIndex(0);
    open();
    // Back in RS-232 the boxes are enabled again but stay cleared.
    EXPECT_TRUE(dtr->isEnabled() && rts->isEnabled());
    EXPECT_FALSE(dtr->isChecked() || rts->isChecked());
    dtr->setChecked(true); // a pseudo-terminal has no DTR line: no failure
    EXPECT_TRUE(form_->session().isOpen());
    click("Btn_ClosePort");
    EXPECT_FALSE(form_->session().isOpen());
    EXPECT_TRUE(child<QComboBox>("Combo_Mode")->isEnabled());
}

TEST_F(RoundTrip, ClosingWritesSettingsAndEndsTheCapture)
{
    CaptureSettings capture;
    capture.fileName = dir.file("capture.txt");
    form_->setCaptureSettings(capture);
    open();
    child<QCheckBox>("CheckBox_CaptureToFile")->setChecked(true);
    child<QComboBox>("Combo_OutputStr")->setEditText("x=1");
    click("Btn_SendString");
    child<QComboBox>("Combo_OutputStr")->setEditText("second");
    click("Btn_SendString");
    child<QComboBox>("Combo_OutputStr")->setEditText("typed");
    peerWrites("last line\r\n");
    ASSERT_TRUE(waitUntil([&] { return form_->terminal()->screenText().contains("last line"); }));

    // Closing the window ends the capture and writes the settings file. With no line stamp the
    // captured line starts with " - ". The two sent strings fill the history, and the text typed
    // but not sent is stored as LastString.
    form_->close();
    EXPECT_FALSE(form_->capture().capturing());
    EXPECT_EQ(readAll(capture.fileName), " - last line\r\n");
    const QByteArray ini = readAll(dir.file("Lineprobe.ini"));
    EXPECT_TRUE(ini.startsWith("[General]\r\nCOMPort=2\r\nBaudRate=10\r\nParity=0\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[Transmit]\r\nAddCRLF=1\r\nLastString=typed\r\n[History]\r\nString1=x=1\r\n"
                             "String2=second\r\n[FileCapture]\r\nFileName=" +
                             capture.fileName.toLocal8Bit() + "\r\n"))
        << ini.toStdString();

    // Clear history asks first.
    rec->answers = {zet::MessageButton::No, zet::MessageButton::Yes};
    click("Btn_ClearHistory");
    EXPECT_EQ(history().size(), 2);
    click("Btn_ClearHistory");
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(child<QComboBox>("Combo_OutputStr")->currentText().isEmpty());
    EXPECT_EQ(rec->texts(),
              (QStringList{"OK to clear transmit history ?", "OK to clear transmit history ?"}));
}

// The far end goes away while the port is open: one error box that says the
// device is gone, and the window is back in its closed state with the
// capture ended.
TEST_F(RoundTrip, LostDeviceIsReportedOnceAndClosesThePort)
{
    CaptureSettings capture;
    capture.fileName = dir.file("capture.txt");
    form_->setCaptureSettings(capture);
    open();
    child<QCheckBox>("CheckBox_CaptureToFile")->setChecked(true);
    ASSERT_TRUE(form_->capture().capturing());
    peer_.close();
    socat_.terminate();
    ASSERT_TRUE(socat_.waitForFinished(3000));
    ASSERT_TRUE(waitUntil([&] { return !form_->session().isOpen(); }));
    // A fixed 200 ms wait, since done never holds, so a second message would arrive before the
    // count is checked.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(form_->session().state(), SessionState::Error);
    ASSERT_EQ(rec->messages.size(), 1u);
    EXPECT_EQ(rec->texts().first(), "The device of COM 3 (" + dir.file("a") +
                                        ") is gone (unplugged or switched off); the port is closed.");
    EXPECT_TRUE(child<QPushButton>("Btn_OpenPort")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Btn_SendString")->isEnabled());
    EXPECT_FALSE(form_->capture().capturing());
    EXPECT_FALSE(child<QCheckBox>("CheckBox_CaptureToFile")->isChecked());
}

// The line that has not yet got its CR LF when the capture ends (the box is
// unchecked, the port is closed, the device goes away or the window closes)
// is written too, with the line stamp of its last bytes.
enum class CaptureEnd { Unchecked, PortClosed, DeviceGone, WindowClosed };

// Gives each instance a readable test name; WindowClosed falls through to the return after the
// switch.
std::string captureEndName(CaptureEnd end)
{
    switch (end) {
    case CaptureEnd::Unchecked:
        return "Unchecked";
    case CaptureEnd::PortClosed:
        return "PortClosed";
    case CaptureEnd::DeviceGone:
        return "DeviceGone";
    case CaptureEnd::WindowClosed:
        break;
    }
    return "WindowClosed";
}

// The pseudo-terminal fixture with the way the capture ends as its parameter.
class PartialLine : public RoundTrip, public ::testing::WithParamInterface<CaptureEnd> {};

TEST_P(PartialLine, IsWrittenWhenTheCaptureEnds)
{
    CaptureSettings capture;
    capture.fileName = dir.file("capture.txt");
    capture.stampOnCrLf = true;
    form_->setCaptureSettings(capture);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // Clicks the widget itself at its centre.
    const auto clickOn = [&](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    auto* box = child<QCheckBox>("CheckBox_CaptureToFile");
    clickOn(child<QPushButton>("Btn_OpenPort"));
    ASSERT_TRUE(form_->session().isOpen()) << rec->texts().join('\n').toStdString();
    clickOn(box);
    ASSERT_TRUE(form_->capture().capturing());

    // "half a line\r" has no LF, so its line is still open when the capture ends. The CR may be
    // the first half of CR LF and is not written as content: the regex below allows exactly one CR
    // LF after "half a line".
    peerWrites("whole\r\nhalf a line\r");
    ASSERT_TRUE(waitUntil([&] { return form_->terminal()->screenText().contains("half a line"); }));

    switch (GetParam()) {
    case CaptureEnd::Unchecked:
        clickOn(box);
        break;
    case CaptureEnd::PortClosed:
        clickOn(child<QPushButton>("Btn_ClosePort"));
        break;
    case CaptureEnd::DeviceGone:
        peer_.close();
        socat_.terminate();
        ASSERT_TRUE(socat_.waitForFinished(3000));
        ASSERT_TRUE(waitUntil([&] { return !form_->session().isOpen(); }));
        // Only the device-gone message.
        ASSERT_EQ(rec->messages.size(), 1u);
        break;
    case CaptureEnd::WindowClosed:
        form_->close();
        break;
    }
    EXPECT_FALSE(form_->capture().capturing());

    const QString stamp = R"(\d\d:\d\d:\d\d\.\d\d)";
    const QRegularExpression expected("^" + stamp + " - whole\r\n" + stamp + " - half a line\r\n$");
    const QString file = QString::fromLatin1(readAll(capture.fileName));
    EXPECT_TRUE(expected.match(file).hasMatch()) << file.toStdString();
}

// One instance for each way the capture can end, named by captureEndName.
INSTANTIATE_TEST_SUITE_P(Ends, PartialLine,
                         ::testing::Values(CaptureEnd::Unchecked, CaptureEnd::PortClosed,
                                           CaptureEnd::DeviceGone, CaptureEnd::WindowClosed),
                         [](const auto& info) { return captureEndName(info.param); });

// A flood at full speed from another process: every line that passes the
// filter reaches the file, in order, with its stamps; the window keeps its
// last lines and stays usable.
TEST_F(RoundTrip, CapturesAFloodOfLinesLineByLine)
{
    // Each line is 58 bytes: "$GP" or "$XX", six digits, ",<T>,", 42 characters and CR LF. That
    // fits line[64] and the 60 bytes reserved per line.
    constexpr int Lines = 100000;
    QByteArray data;
    data.reserve(Lines * 60);
    for (int i = 0; i < Lines; ++i) {
        char line[64];
        // Every tenth line is filtered out; the others carry the stamp string.
        const int n = std::snprintf(line, sizeof line, "%s%06d,<T>,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\r\n",
                                    i % 10 == 9 ? "$XX" : "$GP", i);
        data.append(line, n);
    }
    dir.write("flood.txt", data);

    CaptureSettings capture;
    capture.fileName = dir.file("capture.txt");
    capture.filter = "$GP";
    capture.stampOnCrLf = true;
    capture.stampOnString = true;
    capture.stampString = "<T>";
    form_->setCaptureSettings(capture);
    open();
    child<QCheckBox>("CheckBox_CaptureToFile")->setChecked(true);
    ASSERT_TRUE(form_->capture().capturing());

    QProcess writer;
    // cat writes to end "b" at full speed in its own process, so the flood does not wait on the
    // test's event loop.
    writer.start("sh", {"-c", "cat \"$0\" > \"$1\"", dir.file("flood.txt"), dir.file("b")});
    ASSERT_TRUE(writer.waitForStarted(5000));
    // The event loop runs freely; the end is checked ten times a second.
    const QString last = QStringLiteral("$XX099999,<T>,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\n");
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (writer.state() == QProcess::NotRunning && form_->terminal()->screenText().endsWith(last))
            loop.quit();
    });
    // Caps the wait at 120 s; the assertion below then fails instead of hanging.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    check.start(100);
    loop.exec();
    ASSERT_TRUE(form_->terminal()->screenText().endsWith(last));
    // The terminal keeps only its last MaxLines lines.
    EXPECT_EQ(form_->terminal()->lineCount(), TerminalView::MaxLines);
    child<QCheckBox>("CheckBox_CaptureToFile")->setChecked(false);

    const QList<QByteArray> lines = readAll(capture.fileName).split('\n');
    // 100000 lines minus every tenth leaves 90000 lines, and splitting after the last "\n" adds
    // one empty part.
    ASSERT_EQ(lines.size(), Lines / 10 * 9 + 1); // the last split is empty
    EXPECT_TRUE(lines.last().isEmpty());
    // Each line: line stamp, " - ", "$GP" with the six-digit number, then "<T>" followed by its
    // own stamp, then the rest of the line ending in CR.
    const QRegularExpression shape(R"(^\d\d:\d\d:\d\d\.\d\d - \$GP(\d{6}),<T> \d\d:\d\d:\d\d\.\d\d ,0123456789A)"
                                   R"(BCDEFGHIJKLMNOPQRSTUVWXYZ012345\r$)");
    int expected = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // Numbers ending in 9 were "$XX" lines and are skipped: after 8 comes 10.
        if (expected % 10 == 9)
            ++expected;
        const auto match = shape.match(QString::fromLatin1(lines[i]));
        ASSERT_TRUE(match.hasMatch()) << i << ": " << lines[i].toStdString();
        ASSERT_EQ(match.captured(1).toInt(), expected) << i;
        ++expected;
    }
    EXPECT_TRUE(rec->empty()) << rec->texts().join('\n').toStdString();
}

TEST(Lineprobe, StartsWithDefaultsAndUnknownIndexLeavesListEmpty)
{
    zet::test::TempFolder dir;
    zet::ScopedMessageRecorder rec;
    {
        // With no settings file, each list starts at its first item, Add CR LF is checked and the
        // history is empty.
        TForm1 form(SettingsFile(dir.file("Lineprobe.ini")));
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_COMPort")->currentText(), "COM 1");
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_BaudRate")->currentText(), "1200");
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_Parity")->currentText(), "None");
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_DataBits")->currentText(), "8");
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_StopBits")->currentText(), "1");
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_Mode")->currentText(), "RS-232");
        EXPECT_TRUE(form.findChild<QCheckBox*>("Check_AddCRLF")->isChecked());
        EXPECT_EQ(form.findChild<QComboBox*>("Combo_OutputStr")->count(), 0);
        EXPECT_FALSE(form.findChild<QPushButton*>("Btn_ClosePort")->isEnabled());
        EXPECT_EQ(form.windowTitle(), "Orvel Lineprobe");
    }
    // Baud rate item 11 does not exist, so the list is left without a choice, and opening converts
    // its empty text and fails.
    dir.write("Lineprobe.ini", "[General]\r\nBaudRate=11\r\n");
    TForm1 form(SettingsFile(dir.file("Lineprobe.ini")));
    EXPECT_EQ(form.findChild<QComboBox*>("Combo_BaudRate")->currentIndex(), -1);
    form.findChild<QPushButton*>("Btn_OpenPort")->click();
    EXPECT_EQ(rec->texts(), QStringList{"'' is not a valid integer value"});
    EXPECT_FALSE(form.session().isOpen());
}

} // namespace
