#include "zet/program/ProgramEntry.h"

#include "TerminationSignals.h"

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
#include <QTimer>

#include <cstdio>
#include <utility>

namespace zet::program {

using namespace zet::mainwindow;
using namespace zet::trial;

int RunZet(int argc, char** argv, std::function<void()> started)
{
    diagram::RegisterDiagramClasses();

    ui::GuardedApplication app(argc, argv);
    QApplication::setStyle(new ui::ToolBarIconStyle);
    app.installEventFilter(new HintHidePause(5000, &app));
    const QString title = QString::fromLatin1(ApplicationTitle);
    QApplication::setApplicationName(title);

    InstanceMutex = InstanceLock::acquire(title);
    if (!InstanceMutex)
        return 0;

    // The end of the session, or any other end of the message loop that no
    // window could refuse: a running trial keeps the values measured so far.
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { StoreRunningTrialNow(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { StoreRunningTrialNow(); });
    // A termination signal (the session or a service manager ends the
    // program, the terminal is closed, Ctrl+C): the trial is stored as the
    // close request's Yes stores it, then the program ends without asking.
    InstallTerminationSignals(&app, [](int signal) {
        static bool asked = false;
        if (std::exchange(asked, true))
            return;
        std::fprintf(stderr, "ZET: ending on signal %d\n", signal);
        EndTrialThenQuit([] { QCoreApplication::quit(); });
    });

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
    // A trial that an earlier run of the program left unfinished is
    // completed once the window is up.
    if (data::ProgramMode == data::ModeNormal)
        QTimer::singleShot(0, window, [] { ui::guarded([] { CompleteUnfinishedTrials(); }); });
    const int code = QApplication::exec();
    InstanceMutex.reset();
    return code;
}

} // namespace zet::program
