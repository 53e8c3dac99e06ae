// One run of the serial flood: 200,000 lines of 60 bytes with CR LF (12 MB)
// written at full speed into one end of a socat pseudo-terminal pair.
//   bench_lineprobe lineprobe  Lineprobe's window reads the other end, with
//                              the capture to a file (append), a filter and
//                              stamps on CR LF and after a stamp string on
//   bench_lineprobe head       head(1) reads the other end (the anchor)
// Prints one line: side, MB/s, CPU seconds, peak RSS in MB, and for
// Lineprobe the longest gap between 10 ms timer ticks during the flood (how
// long the window could not repaint or take a key). run.sh repeats both
// sides and gives median and range.

#include "zet/common/Messages.h"
#include "zet/serialtool/LineprobeSettings.h"
#include "zet/serialtool/SettingsFile.h"
#include "zet/serialtool/TForm1.h"
#include "zet/serialtool/TerminalView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace zet::serialtool;

namespace {

constexpr int Lines = 200000;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double peakMb(int who)
{
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

QString lineText(int i)
{
    // 58 characters and CR LF; every tenth line fails the filter.
    return QString::asprintf("%s%06d,<T>,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB\r\n",
                             i % 10 == 9 ? "$XX" : "$GP", i);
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString side = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("lineprobe");

    QTemporaryDir dir;
    const QString flood = dir.filePath("flood.txt");
    qint64 bytes = 0;
    {
        QFile f(flood);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        for (int i = 0; i < Lines; ++i)
            bytes += f.write(lineText(i).toLatin1());
    }
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    QProcess socat;
    socat.start("socat", {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!socat.waitForStarted(5000) || !waitFor(a) || !waitFor(b)) {
        std::fprintf(stderr, "socat made no pseudo-terminals\n");
        return 2;
    }

    QProcess writer;
    if (side == "head") {
        QProcess reader;
        reader.start("sh", {"-c", "head -c \"$1\" \"$0\" > /dev/null", a, QString::number(bytes)});
        reader.waitForStarted();
        QElapsedTimer t;
        t.start();
        writer.start("sh", {"-c", "cat \"$0\" > \"$1\"", flood, b});
        reader.waitForFinished(-1);
        const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
        writer.waitForFinished(-1);
        std::printf("head %.2f MB/s  %.2f cpu-s  %.1f MB peak\n", static_cast<double>(bytes) / 1e6 / s,
                    0.0, peakMb(RUSAGE_CHILDREN));
    } else {
        zet::ScopedMessageRecorder rec;
        QFile::remove(dir.filePath("capture.txt"));
        qputenv("LINEPROBE_COM3", a.toLocal8Bit());
        QFile ini(dir.filePath("Lineprobe.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\r\nCOMPort=2\r\nBaudRate=10\r\n");
        ini.close();
        TForm1 form(SettingsFile(dir.filePath("Lineprobe.ini")));
        form.show();
        CaptureSettings capture;
        capture.fileName = dir.filePath("capture.txt");
        capture.openMode = static_cast<int>(ExistingFileMode::Append);
        capture.filter = "$GP";
        capture.stampOnCrLf = true;
        capture.stampOnString = true;
        capture.stampString = "<T>";
        form.setCaptureSettings(capture);
        form.findChild<QPushButton*>("Btn_OpenPort")->click();
        form.findChild<QCheckBox*>("CheckBox_CaptureToFile")->setChecked(true);
        if (!form.session().isOpen() || !form.capture().capturing()) {
            std::fprintf(stderr, "the port or the capture did not open: %s\n",
                         qPrintable(rec->texts().join('\n')));
            return 2;
        }
        const QString last = lineText(Lines - 1).chopped(2) + "\n";
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        QElapsedTimer tick;
        qint64 worstGap = 0;
        QEventLoop loop;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstGap = std::max(worstGap, tick.restart());
            if (writer.state() == QProcess::NotRunning && form.terminal()->screenText().endsWith(last))
                loop.quit();
        });
        t.start();
        tick.start();
        writer.start("sh", {"-c", "cat \"$0\" > \"$1\"", flood, b});
        ticker.start(10);
        loop.exec();
        const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        form.findChild<QCheckBox*>("CheckBox_CaptureToFile")->setChecked(false);
        const qint64 captured = QFileInfo(capture.fileName).size();
        std::printf("lineprobe %.2f MB/s  %.2f cpu-s  %.1f MB peak  %lld ms worst tick gap  %lld bytes captured\n",
                    static_cast<double>(bytes) / 1e6 / s, cpu, peakMb(RUSAGE_SELF),
                    static_cast<long long>(worstGap), static_cast<long long>(captured));
    }
    socat.terminate();
    socat.waitForFinished(3000);
    return 0;
}
