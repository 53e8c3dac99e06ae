// zet-demo-screens <folder> [--office]: runs the analyser with the program's
// own wiring on the installation that ZET_REGISTRY and ZET_DBCONFIG name,
// works its main views through actions and dialog buttons as a user would,
// and saves a picture of each into <folder>. On board: the input pages, the
// results, the heat-balance diagram and the trend; with --office (an office
// installation): the vessel selection over the results of the sea trial
// and the office status. Any message
// box on the way ends the run with exit code 1.
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/office/TFrm_SelectVessel.h"
#include "zet/program/ProgramEntry.h"
#include "zet/program/ZetWiring.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/ui/Action.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using zet::mainwindow::Frm_Main;

void installWiring()
{
    zet::program::InstallZetWiring();
}

// In Load DataSet: the logged trial at sea, whose inputs are all in range.
void chooseSeaTrial(zet::trial::TFrm_LoadData* dialog)
{
    zet::data::DM_System->Tab_TrialData.locate(QStringLiteral("TrialDescription"),
                                               QStringLiteral("Sea trial, 90% MCR"));
    dialog->Cmd_OK->click();
}

// One step of the tour: runs on every tick until it returns true.
struct Step {
    const char* what;
    std::function<bool()> run;
};

class Tour : public QObject {
public:
    Tour(QString folder, bool office) : folder_(std::move(folder)), office_(office)
    {
        timer_.setInterval(150);
        connect(&timer_, &QTimer::timeout, this, &Tour::tick);
        connect(qApp, &QCoreApplication::aboutToQuit, &timer_, &QTimer::stop);
        if (office_)
            officeSteps();
        else
            onBoardSteps();
    }
    void start() { timer_.start(); }
    // Failures, counting a tour that did not reach its end.
    int failures() const { return failures_ + (next_ < steps_.size() ? 1 : 0); }

private:
    void onBoardSteps()
    {
        steps_ = {
            {"main window", [this] { return mainWindowReady(); }},
            {"Load DataSet", [this] { return trigger("Action_LoadData"); }},
            {"choose the sea trial", [this] { return answer<zet::trial::TFrm_LoadData>(chooseSeaTrial); }},
            {"input pages",
             [this] { return settledThen([this] { save("input-pages", Frm_Main->grab()); }); }},
            {"Results", [this] { return trigger("Action_ViewResults"); }},
            {"results", [this] { return settledThen([this] { save("results", Frm_Main->grab()); }); }},
            {"Heat Balance", [this] { return trigger("Action_ViewHeatBalance"); }},
            {"heat balance",
             [this] { return settledThen([this] { save("heat-balance", Frm_Main->grab()); }); }},
            {"Trend", [this] { return trigger("Action_ViewTrend"); }},
            {"plot the trend",
             [this] {
                 return answer<zet::trend::TFrm_TrendGraphSetup>([](auto* d) { d->Cmd_Plot->click(); });
             }},
            {"trend", [this] { return settledThen([this] { save("trend", Frm_Main->grab()); }); }},
        };
    }

    void officeSteps()
    {
        const auto chooseFirstVessel = [](zet::office::TFrm_SelectVessel* d) {
            zet::data::DM_System->Tab_Vessels.first();
            d->Cmd_Ok->click();
        };
        steps_ = {
            {"vessel selection at start",
             [this, chooseFirstVessel] { return answer<zet::office::TFrm_SelectVessel>(chooseFirstVessel); }},
            {"main window", [this] { return mainWindowReady(); }},
            {"Load DataSet", [this] { return trigger("Action_LoadData"); }},
            {"choose the sea trial", [this] { return answer<zet::trial::TFrm_LoadData>(chooseSeaTrial); }},
            // The imported vessel's diagram and trend as on board, then back
            // to its results.
            {"Results", [this] { return trigger("Action_ViewResults"); }},
            {"results ashore", [this] { return settledThen([] {}); }},
            {"Heat Balance", [this] { return trigger("Action_ViewHeatBalance"); }},
            {"heat balance ashore", [this] { return settledThen([] {}); }},
            {"Trend", [this] { return trigger("Action_ViewTrend"); }},
            {"plot the trend",
             [this] {
                 return answer<zet::trend::TFrm_TrendGraphSetup>([](auto* d) { d->Cmd_Plot->click(); });
             }},
            {"trend ashore", [this] { return settledThen([] {}); }},
            {"Results again", [this] { return trigger("Action_ViewResults"); }},
            {"results again", [this] { return settledThen([] {}); }},
            {"Select Vessel", [this] { return trigger("Action_SelectVessel"); }},
            {"vessel selection over the office status",
             [this, chooseFirstVessel] {
                 return answer<zet::office::TFrm_SelectVessel>([this, chooseFirstVessel](auto* d) {
                     save("office", withDialog(d));
                     chooseFirstVessel(d);
                 });
             }},
            {"settle", [this] { return settledThen([] {}); }},
        };
    }

    void tick()
    {
        if (busy_)
            return; // a modal loop of this step's own action runs the timer too
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "zet-demo-screens: message at \"%s\": %s\n", steps_[next_].what,
                         qPrintable(box->text()));
            ++failures_;
            box->reject();
            return;
        }
        if (++ticks_ > 200) { // 30 s on one step
            std::fprintf(stderr, "zet-demo-screens: stuck at \"%s\"\n", steps_[next_].what);
            finish();
            return;
        }
        busy_ = true;
        const bool done = steps_[next_].run();
        busy_ = false;
        if (!done)
            return;
        ticks_ = 0;
        settled_ = 0;
        if (++next_ == steps_.size())
            finish();
    }

    void finish()
    {
        timer_.stop();
        if (Frm_Main)
            Frm_Main->close();
        QApplication::exit(failures() == 0 ? 0 : 1);
    }

    bool mainWindowReady()
    {
        if (!Frm_Main || !Frm_Main->isVisible() || QApplication::activeModalWidget())
            return false;
        Frm_Main->resize(1024, 768);
        return true;
    }

    // The action runs from the event loop, as from its menu item, so a
    // modal dialog it opens does not hold this step.
    bool trigger(const char* name)
    {
        zet::ui::Action* action = Frm_Main->action(QString::fromLatin1(name));
        if (action == nullptr || !action->enabled()) {
            std::fprintf(stderr, "zet-demo-screens: %s is not available\n", name);
            ++failures_;
            return true;
        }
        QTimer::singleShot(0, action->qaction(), &QAction::trigger);
        return true;
    }

    // Waits for the modal dialog of that class and works it.
    template <class Dialog, class Work> bool answer(Work work)
    {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return false;
        if (++settled_ < 3)
            return false; // painted and laid out
        work(dialog);
        return true;
    }

    // A few ticks without a modal dialog, then `work`.
    bool settledThen(const std::function<void()>& work)
    {
        if (QApplication::activeModalWidget() != nullptr) {
            settled_ = 0;
            return false;
        }
        if (++settled_ < 4)
            return false;
        work();
        return true;
    }

    // The main window with the dialog, under a plain title bar, drawn over
    // its middle (the virtual display has no window manager to draw frames).
    static QPixmap withDialog(QWidget* dialog)
    {
        QPixmap shot = Frm_Main->grab();
        const QPixmap front = dialog->grab();
        QPainter painter(&shot);
        constexpr int TitleHeight = 24;
        const QPoint at((shot.width() - front.width()) / 2, (shot.height() - front.height()) / 3);
        const QRect title(at.x(), at.y() - TitleHeight, front.width(), TitleHeight);
        painter.fillRect(title, QColor(0, 51, 102));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         dialog->windowTitle());
        painter.drawPixmap(at, front);
        painter.setPen(QColor(0, 51, 102));
        painter.drawRect(title.united(QRect(at, front.size())).adjusted(0, 0, -1, -1));
        return shot;
    }

    void save(const char* name, const QPixmap& picture)
    {
        const QString path = QDir(folder_).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (!picture.save(path, "PNG", 9)) {
            std::fprintf(stderr, "zet-demo-screens: cannot write %s\n", qPrintable(path));
            ++failures_;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    }

    QString folder_;
    bool office_;
    QTimer timer_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    int settled_ = 0;
    int failures_ = 0;
    bool busy_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QString folder;
    bool office = false;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--office"))
            office = true;
        else if (folder.isEmpty() && !arg.startsWith(QLatin1Char('-')))
            folder = arg;
        else
            usage = true;
    }
    if (usage || folder.isEmpty() || !QDir().mkpath(folder)) {
        std::fputs("usage: zet-demo-screens <folder> [--office]\n", stderr);
        return 2;
    }
    installWiring();

    // The tour starts once the program's entry has made the data module,
    // inside its application.
    static std::unique_ptr<Tour> tour;
    auto& hooks = zet::mainwindow::mainWindowHooks();
    hooks.createDataModule = [create = hooks.createDataModule, folder, office] {
        if (create)
            create();
        if (!tour) {
            tour = std::make_unique<Tour>(folder, office);
            tour->start();
        }
    };
    // The program sees no arguments of its own.
    const int code = zet::program::RunZet(1, argv);
    const int failures = tour ? tour->failures() : 1;
    tour.reset();
    return code != 0 ? code : failures != 0 ? 1 : 0;
}
