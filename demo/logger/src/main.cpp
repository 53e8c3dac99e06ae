// zet-demo-logger [--interval-ms N]: serves logged trials of the demo vessel
// (tables of the alias "QUB Common" in the file named by ZET_DBCONFIG) until
// it is ended by a signal.
#include "DemoLogger.h"

#include "zet/common/Error.h"
#include "zet/common/InstanceLock.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

// A signal handler writes only this volatile sig_atomic_t. The timer callback polls it, so the
// quit happens in the event loop and not inside the handler.
volatile std::sig_atomic_t stopRequested = 0;

void quitOnSignal(int) { stopRequested = 1; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The default is one sample per second. Any value outside 10 to 60000 ms, or one that is not a
    // number, ends the run with exit code 2.
    int interval = 1000;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        // "--interval-ms" given without a value, or any other argument, falls through to the usage
        // message.
        if (args[i] == QLatin1String("--interval-ms") && i + 1 < args.size()) {
            bool ok = false;
            interval = args[++i].toInt(&ok);
            if (!ok || interval < 10 || interval > 60000) {
                std::fprintf(stderr, "zet-demo-logger: --interval-ms takes 10 to 60000\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: zet-demo-logger [--interval-ms N]\n");
            return 2;
        }
    }
    // The lock is held in `lock` until main returns, so a second logger started meanwhile exits
    // with code 1.
    auto lock = zet::InstanceLock::acquire(QStringLiteral("QUB Logging Program"));
    if (!lock) {
        std::fprintf(stderr, "zet-demo-logger: another logger is running\n");
        return 1;
    }
    zet::demologger::DemoLogger logger(interval);
    try {
        // If a table cannot be opened, the run ends with exit code 1 before any sampling starts.
        logger.open();
    } catch (const zet::Error& e) {
        std::fprintf(stderr, "zet-demo-logger: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zet-demo-logger: %s\n", e.what());
        return 1;
    }
    // The handlers are installed only after the tables are open. Until then, SIGINT and SIGTERM
    // keep their default action and end the process directly.
    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    std::printf("zet-demo-logger: running, one sample every %d ms\n", interval);
    std::fflush(stdout);
    QTimer timer;
    timer.setInterval(interval);
    // A stop request is seen at the next tick, up to one interval late. An exception thrown by
    // sample() is printed, and sampling goes on at the next tick.
    QObject::connect(&timer, &QTimer::timeout, [&logger] {
        if (stopRequested) {
            QCoreApplication::quit();
            return;
        }
        try {
            const QString report = logger.sample();
            if (!report.isEmpty()) {
                std::printf("%s\n", report.toLocal8Bit().constData());
                std::fflush(stdout);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zet-demo-logger: %s\n", e.what());
        }
    });
    timer.start();
    return app.exec();
}
