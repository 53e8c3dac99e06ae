#pragma once

#include <vector>

namespace zet::bench {

// Median and range of a series of timings.
struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
};

// The series must not be empty.
Figures FiguresOf(std::vector<double> ms);

// Processor time of this thread in milliseconds: less moved by other work on
// a shared machine than wall time.
double CpuMs();
// Processor time of all threads of this process in milliseconds.
double ProcessCpuMs();

} // namespace zet::bench
