/*
 * Makes a started program report its start and end at once. ReportWhenMainWindowPainted registers
 * a pre-routine, run as the application object is built, that installs an application-wide
 * PaintWatcher. The first paint of a visible main window schedules reportAndEnd for the next event
 * pass, which prints the time and memory line and ends the process.
 */
#include "StartReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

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
        // VmHWM is the resident high-water mark in kB; strtol skips the spaces and stops at the
        // unit. kib stays -1 without the file or the line.
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

[[noreturn]] void reportAndEnd()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("SHOWN\t%lld\t%ld\n", ns, peakResidentKiB());
    // _Exit flushes no stdio buffers and runs no destructors, so the line is flushed here first
    // and no teardown is measured.
    std::fflush(stdout);
    std::_Exit(0);
}

class PaintWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window->isVisible() && qobject_cast<const QMainWindow*>(window)) {
                seen_ = true;
                // The whole window is painted and flushed in this pass.
                QTimer::singleShot(0, this, [] { reportAndEnd(); });
            }
        }
        // No event is ever swallowed; every one goes on to its target.
        return false;
    }

private:
    bool seen_ = false;
};

void installWatcher()
{
    QCoreApplication::instance()->installEventFilter(new PaintWatcher(QCoreApplication::instance()));
}

} // namespace

void ReportWhenMainWindowPainted()
{
    qAddPreRoutine(installWatcher);
}

} // namespace zet::bench
