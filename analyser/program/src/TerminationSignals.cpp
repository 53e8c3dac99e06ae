/*
 * Hands termination signals to the event loop through a socket pair. The signal handler writes the
 * signal number as one byte into the non-blocking write end. A QSocketNotifier on the read end
 * reads every pending byte and calls the callback for each. Once the pair exists, further install
 * calls change nothing; if socketpair fails, no signal handler is installed.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zet::program {

namespace {

int signalPipe[2] = {-1, -1};

void writeSignalToPipe(int signal)
{
    // errno is saved and restored because write may change it under the interrupted code.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Non-blocking: a full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void InstallTerminationSignals(QObject* parent, std::function<void(int signal)> handler)
{
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        std::perror("ZET: the termination signals cannot be caught");
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [handler = std::move(handler)] {
        unsigned char byte = 0;
        // The loop reads until the non-blocking socket is empty, so signals arriving together each
        // reach the handler.
        while (::read(signalPipe[0], &byte, 1) == 1)
            handler(byte);
    });
    struct sigaction action = {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace zet::program
