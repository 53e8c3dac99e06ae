#pragma once

#include <functional>
#include <utility>
#include <vector>

class QByteArray;
class QString;

namespace zet::bench {

// Median and range of a series of timings.
struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
};

// The series must not be empty.
Figures FiguresOf(std::vector<double> ms);

// Both sides of a comparison, run by run in turn (ours first), so that both
// meet the same state of the machine and the disk; each call returns a time.
std::pair<Figures, Figures> FiguresInTurn(int runs, const std::function<double()>& ours,
                                          const std::function<double()>& anchor);

// A line of /proc/self/status such as "VmHWM:", in KiB; -1 when absent.
long ProcessStatusKiB(const char* key);

// Runs this program again (/proc/self/exe) with the given arguments, waits
// for it and returns what it printed (at most 127 bytes); empty when it
// could not run. For figures that need a fresh process, such as peak memory.
QByteArray OutputOfThisProgram(const char* argv0, const std::vector<const char*>& args);

// The anchor of a restructure: copies <from>.DB and <from>.PX of folder to
// <to>.DB and <to>.PX (replacing them), syncs both and the folder; seconds.
double CopyTableAndSyncSeconds(const QString& folder, const QString& from, const QString& to);

// Processor time of this thread in milliseconds: less moved by other work on
// a shared machine than wall time.
double CpuMs();
// Processor time of all threads of this process in milliseconds.
double ProcessCpuMs();

} // namespace zet::bench
