/*
 * Helpers the benchmarks share. FiguresOf sorts a copy of a series to give its median and range,
 * and FiguresInTurn runs two timed sides alternately and summarises each. The rest read
 * /proc/self/status, rerun this program for a fresh process, time a table copy made durable with
 * fsync, and read the thread or process processor clock.
 */
#include "zet/benchsupport/BenchFigures.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace zet::bench {

Figures FiguresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // For an even count the median is the upper of the two middle values: four timings sorted as
    // 1, 2, 3, 4 give index 2, so 3.
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

std::pair<Figures, Figures> FiguresInTurn(int runs, const std::function<double()>& ours,
                                          const std::function<double()>& anchor)
{
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(ours());
        b.push_back(anchor());
    }
    return {FiguresOf(std::move(a)), FiguresOf(std::move(b))};
}

long ProcessStatusKiB(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(key);
    // Every line is checked, so the last line starting with key wins; atol skips the spaces after
    // the key and stops at the kB unit.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, length) == 0)
            value = std::atol(line + length);
    std::fclose(f);
    return value;
}

QByteArray OutputOfThisProgram(const char* argv0, const std::vector<const char*>& args)
{
    std::vector<char*> argv{const_cast<char*>(argv0)};
    for (const char* a : args)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {};
    }
    // In the child, standard output goes to the pipe; _exit(127) is reached only when execv fails,
    // and the parent then reads nothing and returns empty.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char text[128] = {};
    // A single read, so output past 127 bytes, or output written in later pieces, is not returned.
    const ssize_t n = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return n > 0 ? QByteArray(text, qsizetype(n)) : QByteArray();
}

namespace {

// fsync of a file or a folder.
void syncPath(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
}

} // namespace

double CopyTableAndSyncSeconds(const QString& folder, const QString& from, const QString& to)
{
    const QDir dir(folder);
    QElapsedTimer clock;
    clock.start();
    for (const QString& suffix : {QStringLiteral(".DB"), QStringLiteral(".PX")}) {
        const QString target = dir.filePath(to + suffix);
        // QFile::copy does not overwrite an existing file, hence the remove first.
        QFile::remove(target);
        QFile::copy(dir.filePath(from + suffix), target);
        syncPath(target);
    }
    // Syncing the folder as well makes the new entries durable, and that time is counted.
    syncPath(folder);
    return double(clock.nsecsElapsed()) / 1e9;
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace zet::bench
