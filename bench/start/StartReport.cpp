#include "StartReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace zet::bench {

namespace {

long peakResidentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

} // namespace

void ReportShown()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("SHOWN\t%lld\t%ld\n", ns, peakResidentKiB());
    std::fflush(stdout);
}

} // namespace zet::bench
