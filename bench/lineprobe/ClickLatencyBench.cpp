// How long Lineprobe takes to react to a click while a flood arrives.
//
// Runs on a real X server (xvfb-run) with the xcb platform, so a click takes
// the way a user's click takes: the X server, Qt's event reader thread, the
// event loop of the window. A second thread with its own X connection clicks
// the "Add CR + LF" box every 150 ms (once the previous click was answered)
// and notes the time; the window notes when the box is drawn in its new
// state. The flood is the 60-byte lines of the throughput benchmark,
// written without pause into one end of a socat pseudo-terminal pair whose
// other end is Lineprobe's open port, with the capture (filter and stamps) on.
// The flood lasts as long as the clicks, some seconds.
//
//   bench_lineprobe_click     prints one line:
//   click idle <median> <max> ms  flood <median> <max> ms  <n> clicks  <MB/s> received
// The idle clicks (port open, no data) are the anchor of the same run.
// run.sh repeats it and gives median and range.

#include "zet/common/Messages.h"
#include "zet/serialtool/LineprobeSettings.h"
#include "zet/serialtool/SettingsFile.h"
#include "zet/serialtool/TForm1.h"
#include "zet/serialtool/TerminalView.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace zet::serialtool;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitFor(const QString& path)
{
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path)) {
        if (t.elapsed() > 5000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Clicks at a point of an X window through its own connection, as the
// pointer would, and keeps the time of each click.
class Clicker {
public:
    Clicker(xcb_window_t window, QPoint at) : window_(window), at_(at)
    {
        connection_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Clicker() { xcb_disconnect(connection_); }
    bool ok() const { return xcb_connection_has_error(connection_) == 0; }

    // Sends one press and release; `sentAt` gets the time, before the
    // window can see them.
    void click(std::atomic<qint64>& sentAt)
    {
        time_ += 1000; // far apart: no double click
        send(XCB_BUTTON_PRESS, 0);
        send(XCB_BUTTON_RELEASE, XCB_BUTTON_MASK_1);
        sentAt = nowNs();
        xcb_flush(connection_);
    }

private:
    void send(std::uint8_t type, std::uint16_t state)
    {
        xcb_button_press_event_t e;
        std::memset(&e, 0, sizeof e);
        e.response_type = type;
        e.detail = 1;
        e.time = time_;
        e.root = root_;
        e.event = window_;
        e.root_x = e.event_x = static_cast<std::int16_t>(at_.x());
        e.root_y = e.event_y = static_cast<std::int16_t>(at_.y());
        e.state = state;
        e.same_screen = 1;
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_;
    QPoint at_;
    xcb_timestamp_t time_ = 1;
};

struct Figures {
    double median = 0;
    double max = 0;
};

Figures figures(std::vector<double> ms)
{
    if (ms.empty())
        return {-1, -1};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms.back()};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_NO_XI2", "1"); // pointer events as core X events
    QApplication app(argc, argv);
    zet::ScopedMessageRecorder rec;

    QTemporaryDir dir;
    const QString flood = dir.filePath("flood.txt");
    {
        QFile f(flood);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        for (int i = 0; i < 20000; ++i)
            f.write(QString::asprintf("%s%06d,<T>,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB\r\n",
                                      i % 10 == 9 ? "$XX" : "$GP", i)
                        .toLatin1());
    }
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    QProcess socat;
    socat.start("socat", {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!socat.waitForStarted(5000) || !waitFor(a) || !waitFor(b)) {
        std::fprintf(stderr, "socat made no pseudo-terminals\n");
        return 2;
    }
    qputenv("LINEPROBE_COM3", a.toLocal8Bit());
    {
        QFile ini(dir.filePath("Lineprobe.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\r\nCOMPort=2\r\nBaudRate=10\r\n");
    }
    TForm1 form(SettingsFile(dir.filePath("Lineprobe.ini")));
    CaptureSettings capture;
    capture.fileName = dir.filePath("capture.txt");
    capture.filter = "$XX"; // one line in ten: the file stays small in a long flood
    capture.stampOnCrLf = true;
    capture.stampOnString = true;
    capture.stampString = "<T>";
    form.setCaptureSettings(capture);
    form.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    form.findChild<QPushButton*>("Btn_OpenPort")->click();
    form.findChild<QCheckBox*>("CheckBox_CaptureToFile")->setChecked(true);
    if (!form.session().isOpen() || !form.capture().capturing()) {
        std::fprintf(stderr, "the port or the capture did not open: %s\n",
                     qPrintable(rec->texts().join('\n')));
        return 2;
    }

    auto* box = form.findChild<QCheckBox*>("Check_AddCRLF");
    Clicker clicker(static_cast<xcb_window_t>(form.winId()), box->mapTo(&form, QPoint(8, box->height() / 2)));
    if (!clicker.ok()) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return 2;
    }

    std::atomic<qint64> sentAt{0};
    std::atomic<int> answered{0};
    std::vector<double> latencies;
    // The click has its answer when the box is drawn in its new state.
    struct PaintWatch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && painted)
                painted();
            return false;
        }
    } watch;
    bool toggled = false;
    box->installEventFilter(&watch);
    QObject::connect(box, &QCheckBox::toggled, [&] { toggled = true; });
    qint64 received = 0;
    QObject::connect(&form.session(), &SerialSession::dataReceived,
                     [&](const QByteArray& bytes) { received += bytes.size(); });
    watch.painted = [&] {
        if (!toggled)
            return;
        toggled = false;
        latencies.push_back(static_cast<double>(nowNs() - sentAt.load()) / 1e6);
        answered.fetch_add(1);
    };

    constexpr int IdleClicks = 10;
    constexpr int FloodClicks = 30;
    std::atomic<bool> flooding{false};
    std::atomic<bool> done{false};
    std::thread clicks([&] {
        for (int i = 0; i < IdleClicks + FloodClicks; ++i) {
            if (i == IdleClicks) {
                flooding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the flood is under way
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            clicker.click(sentAt);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (answered.load() <= i && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        done = true;
    });

    QProcess writer;
    std::vector<double> idle;
    qint64 floodStart = 0;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (flooding && writer.state() == QProcess::NotRunning && idle.empty()) {
            idle = latencies;
            latencies.clear();
            received = 0;
            floodStart = nowNs();
            writer.start("sh", {"-c", "while cat \"$0\"; do :; done > \"$1\"", flood, b});
        }
        if (done)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    clicks.join();
    const double floodSeconds = static_cast<double>(nowNs() - floodStart) / 1e9;
    writer.kill();
    writer.waitForFinished(3000);
    form.findChild<QCheckBox*>("CheckBox_CaptureToFile")->setChecked(false);
    const Figures i = figures(idle);
    const Figures f = figures(latencies);
    std::printf("click idle %.1f %.1f ms  flood %.1f %.1f ms  %zu clicks  %.1f MB/s received\n", i.median,
                i.max, f.median, f.max, latencies.size(), static_cast<double>(received) / 1e6 / floodSeconds);
    socat.terminate();
    socat.waitForFinished(3000);
    return 0;
}
