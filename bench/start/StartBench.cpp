// bench_start [runs]: the start of ZET to its shown main window on the demo
// installation against an empty Qt main window, each side started `runs`
// times (at least 5) as a process of its own, the two sides in turn. Prints
// the median and range of each side's wall time (from the spawn of the
// process until its main window is painted), of its processor time (less
// moved by other work on a shared machine) and of its peak resident memory
// up to then, and the ratios.
#include "zet/benchsupport/BenchFigures.h"
#include "zet/benchsupport/DemoBenchFolder.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Start {
    double ms = 0;    // wall time, spawn to painted
    double cpuMs = 0; // processor time of the process (user and system)
    double peakMiB = 0;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts `program` and waits for it to end; false when it did not report its
// shown window or failed.
bool startOnce(const std::string& program, Start& start)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const long long spawned = monotonicNs();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::fprintf(stderr, "bench_start: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        return false;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    long long shown = 0;
    long kib = 0;
    const size_t at = text.find("SHOWN\t");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "SHOWN\t%lld\t%ld", &shown, &kib) != 2 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_start: %s did not report its shown window (status %d):\n%s\n",
                     program.c_str(), status, text.c_str());
        return false;
    }
    start.ms = double(shown - spawned) / 1e6;
    start.peakMiB = double(kib) / 1024.0;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    start.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return true;
}

void printRow(const char* what, const std::vector<double>& values, const char* unit)
{
    const auto f = zet::bench::FiguresOf(values);
    std::printf("%-44s %10.1f %10.1f %10.1f  %s (n=%zu)\n", what, f.median, f.low, f.high, unit,
                values.size());
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = std::max(5, argc >= 2 ? std::atoi(argv[1]) : 5);
    // Writing the demo diagram measures text.
    QGuiApplication app(argc, argv);
    const std::string programDir =
        QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString() + '/';
    // The demo installation as scripts/demo writes it: the vessel with its
    // stored trials and three years of trend rows, in normal mode.
    zet::bench::DemoBenchFolder demo;
    zet::demovessel::WriteDemoTrials(demo.layout().dataDir());
    zet::demovessel::AppendDemoTrialHistory(demo.layout().dataDir());
    zet::demovessel::WriteDemoTrendRows(demo.layout().dataDir(), QDateTime::currentDateTime());

    const std::string anchor = programDir + "bench_start_anchor";
    const std::string zet = programDir + "bench_start_zet";
    std::vector<double> anchorMs, zetMs, anchorCpu, zetCpu, anchorMiB, zetMiB, timeRatio, cpuRatio,
        memoryRatio;
    // One start of each side first, not counted: the files in the cache.
    Start start;
    if (!startOnce(anchor, start) || !startOnce(zet, start))
        return 1;
    for (int run = 0; run < runs; ++run) {
        Start a, z;
        // The side that starts first changes from run to run.
        const bool anchorFirst = run % 2 == 0;
        if (!startOnce(anchorFirst ? anchor : zet, anchorFirst ? a : z) ||
            !startOnce(anchorFirst ? zet : anchor, anchorFirst ? z : a))
            return 1;
        anchorMs.push_back(a.ms);
        zetMs.push_back(z.ms);
        anchorCpu.push_back(a.cpuMs);
        zetCpu.push_back(z.cpuMs);
        cpuRatio.push_back(z.cpuMs / a.cpuMs);
        anchorMiB.push_back(a.peakMiB);
        zetMiB.push_back(z.peakMiB);
        timeRatio.push_back(z.ms / a.ms);
        memoryRatio.push_back(z.peakMiB / a.peakMiB);
    }
    std::printf("%-44s %10s %10s %10s\n", "start to shown main window", "median", "min", "max");
    printRow("anchor: empty QMainWindow", anchorMs, "ms");
    printRow("ZET on the demo vessel", zetMs, "ms");
    printRow("ratio ZET / anchor (per run pair)", timeRatio, "x");
    printRow("anchor: processor time", anchorCpu, "ms");
    printRow("ZET: processor time", zetCpu, "ms");
    printRow("ratio ZET / anchor (per run pair)", cpuRatio, "x");
    printRow("anchor: peak resident memory", anchorMiB, "MiB");
    printRow("ZET: peak resident memory", zetMiB, "MiB");
    printRow("ratio ZET / anchor (per run pair)", memoryRatio, "x");
    const auto a = zet::bench::FiguresOf(anchorMs);
    const auto z = zet::bench::FiguresOf(zetMs);
    const auto ac = zet::bench::FiguresOf(anchorCpu);
    const auto zc = zet::bench::FiguresOf(zetCpu);
    const auto am = zet::bench::FiguresOf(anchorMiB);
    const auto zm = zet::bench::FiguresOf(zetMiB);
    std::printf("ratio of medians: wall time %.2fx, processor time %.2fx, memory %.2fx\n",
                z.median / a.median, zc.median / ac.median, zm.median / am.median);
    return 0;
}
