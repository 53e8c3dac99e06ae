// bench_journey [runs]: runs the journey of tests/journey `runs` times (at
// least 5), each in a process of its own (a cold start), together with the
// anchor, and prints the median and range of each step's wall time.
//
//   bench_journey --once    one journey; prints "step<TAB>ms" lines
//   bench_journey --anchor  an empty main window: application object to the
//                           first event pass after show (the anchor of the
//                           cold start)
#include "Journey.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace {

TEST(JourneyBench, Once)
{
    zet::test::RunJourney([](const QString& step, double ms) {
        std::printf("STEP\t%s\t%.1f\n", qPrintable(step), ms);
        std::fflush(stdout);
    });
}

int anchor(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1000, 700);
    window.show();
    QTimer::singleShot(0, [&] {
        std::printf("STEP\tanchor: empty main window, application to first event pass\t%.1f\n",
                    double(clock.nsecsElapsed()) / 1e6);
        QApplication::quit();
    });
    return QApplication::exec();
}

// The main window of the journey opens its help file beside the program; a
// missing one would hold it in a message box that nobody answers.
bool helpFileBesideTheProgram()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path help = program.parent_path() / "ZET_Help.chm";
    if (!error && std::filesystem::is_regular_file(help, error))
        return true;
    std::fprintf(stderr,
                 "bench_journey: %s is missing. Build the target bench_journey, which puts it there, or copy "
                 "ZET_Help.chm beside the program.\n",
                 help.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!helpFileBesideTheProgram())
        return 1;
    if (argc >= 2 && std::strcmp(argv[1], "--once") == 0) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    if (argc >= 2 && std::strcmp(argv[1], "--anchor") == 0)
        return anchor(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = std::max(5, argc >= 2 ? std::atoi(argv[1]) : 5);
    std::vector<QString> order;
    std::map<QString, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        for (const char* mode : {"--anchor", "--once"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(mode)});
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench_journey: run %d (%s) failed:\n%s\n", run + 1, mode,
                             child.readAllStandardOutput().constData());
                return 1;
            }
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split('\t');
                if (parts.size() != 3 || parts[0] != "STEP")
                    continue;
                const QString step = QString::fromUtf8(parts[1]);
                if (!times.count(step))
                    order.push_back(step);
                times[step].push_back(parts[2].toDouble());
            }
        }
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    std::printf("%-70s %10s %10s %10s\n", "step (ms)", "median", "min", "max");
    for (const QString& step : order) {
        std::vector<double> v = times[step];
        std::sort(v.begin(), v.end());
        const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        std::printf("%-70s %10.1f %10.1f %10.1f   (n=%zu)\n", qPrintable(step), median, v.front(), v.back(),
                    v.size());
    }
    return 0;
}
