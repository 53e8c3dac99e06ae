#include "zet/program/ProgramEntry.h"

#include "zet/data/Globals.h"
#include "zet/data/RegistrySettings.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/mainwindow/HintHidePause.h"
#include "zet/mainwindow/InstanceLock.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/trial/TrialRun.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/ui/MessageBoxSink.h"
#include "zet/ui/ToolBarIconStyle.h"

#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace zet::trials {

namespace {

int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    const auto saved = errno;
    if (::write(terminationPipe[1], &byte, 1) < 0) {
        // A full pipe already holds a request.
    }
    errno = saved;
}

// SIGTERM (the session or the system ends the program) ends the message
// loop as if the program had finished, so what has to be stored at the end
// is stored; no window is asked, since the end cannot be refused.
class TerminationWatch {
public:
    TerminationWatch()
    {
        if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
            char byte = 0;
            while (::read(terminationPipe[0], &byte, 1) > 0) {
            }
            QCoreApplication::exit(0);
        });
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        installed_ = ::sigaction(SIGTERM, &action, &previous_) == 0;
    }
    ~TerminationWatch()
    {
        if (installed_)
            ::sigaction(SIGTERM, &previous_, nullptr);
        notifier_.reset();
        for (int& fd : terminationPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_ = {};
    bool installed_ = false;
};

} // namespace

int RunZet(int argc, char** argv, std::function<void()> started)
{
    heatbalance::RegisterDiagramClasses();

    ui::GuardedApplication app(argc, argv);
    QApplication::setStyle(new ui::ToolBarIconStyle);
    app.installEventFilter(new HintHidePause(5000, &app));
    const QString title = QString::fromLatin1(ApplicationTitle);
    QApplication::setApplicationName(title);

    InstanceMutex = InstanceLock::acquire(title);
    if (!InstanceMutex)
        return 0;

    // The end of the session, a termination signal or any other end of the
    // message loop that no window could refuse: a running trial keeps the
    // values measured so far.
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { StoreRunningTrialNow(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { StoreRunningTrialNow(); });
    const TerminationWatch termination;

    ui::installMessageBoxes();
    ui::MessageBoxSink::setHelpHandler([](int context) { ShowHelpContext(context); });
    auto* window = new TFrm_Main;
    window->setAttribute(Qt::WA_DeleteOnClose);

    ui::guarded([] {
        if (const auto& create = mainWindowHooks().createDataModule)
            create();
        else
            data::ProgramMode = data::ReadProgramMode();
    });
    QCoreApplication::processEvents();

    const auto showWindow = [&] {
        window->show();
        if (started)
            QTimer::singleShot(0, window, std::exchange(started, {}));
    };
    if (data::ProgramMode == data::ModeOffice) {
        showWindow();
        QCoreApplication::processEvents();
        ui::guarded([] {
            if (const auto& select = mainWindowHooks().selectVessel)
                select();
        });
    }

    showWindow();
    const int code = QApplication::exec();
    InstanceMutex.reset();
    return code;
}

} // namespace zet::trials
