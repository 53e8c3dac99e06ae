#pragma once

#include <QObject>

#include <functional>

namespace zet::program {

// SIGTERM, SIGHUP and SIGINT are caught and handed to `handler` on the
// user-interface thread, from the event loop (also from a nested one such as
// a modal dialog's): the signal handler itself only writes the signal's
// number into a pipe, which a socket notifier owned by `parent` reads. Call
// once, after the application object exists.
void InstallTerminationSignals(QObject* parent, std::function<void(int signal)> handler);

} // namespace zet::program
