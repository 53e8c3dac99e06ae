// The shipped program (InstallZetWiring + RunZet) as a process of its own,
// on the installation that the environment names, for the tests that end it
// from outside while a trial runs.
//
//   trial_program_child [--start DESCRIPTION MINUTES] [--end-wait-ms N]
//
// --start starts a logged trial once the window is up, as Finish of the
// new-measurement wizard does, and prints "started". --end-wait-ms sets the
// wait for the logger's last additions. Every message box that comes up is
// shown for real and answered by the Return key sent to it; its text is
// printed as a line "box: " + text (line breaks as " | ").
#include "QuestionBoxes.h"

#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"
#include "zet/trial/TrialRun.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    QString description;
    int minutes = 0;
    int endWaitMs = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--start") == 0 && i + 2 < argc) {
            description = QString::fromLocal8Bit(argv[i + 1]);
            minutes = std::atoi(argv[i + 2]);
            i += 2;
        } else if (std::strcmp(argv[i], "--end-wait-ms") == 0 && i + 1 < argc) {
            endWaitMs = std::atoi(argv[++i]);
        }
    }
    zet::program::InstallZetWiring();
    std::unique_ptr<zet::test::QuestionBoxes> boxes;
    qsizetype printed = 0;
    const int code = zet::program::RunZet(1, argv, [&] {
        if (endWaitMs >= 0)
            zet::trial::TrialEndWaitMs = endWaitMs;
        boxes = std::make_unique<zet::test::QuestionBoxes>();
        for (int i = 0; i < 50; ++i)
            boxes->answer({Qt::Key_Return});
        auto* poll = new QTimer(qApp);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&boxes, poll] {
            poll->stop();
            boxes.reset();
        });
        QObject::connect(poll, &QTimer::timeout, [&boxes, &printed] {
            for (; boxes && printed < boxes->texts.size(); ++printed) {
                QString text = boxes->texts[printed];
                text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
                std::printf("box: %s\n", text.toLocal8Bit().constData());
                std::fflush(stdout);
            }
        });
        poll->start(10);
        if (!description.isEmpty()) {
            zet::trial::StartMeasurement({false, description, 0, minutes, false});
            std::printf("started\n");
            std::fflush(stdout);
        }
    });
    return code;
}
