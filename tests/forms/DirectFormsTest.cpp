// The windows of ZET that the journey does not open, and every window with
// tabs, each opened on its own over the demo installation's data module, at
// the default font and at a font a quarter larger. A window with tabs is
// opened on each tab it can be opened on, and every other tab is then
// reached by a click on it, as the user reaches it. Not checked anywhere: Qt's own dialogs (printing,
// files, colours, message boxes), which size themselves to their texts, and
// the heat-balance diagram's elements, which keep the drawing's coordinates.
#include "DemoInstallation.h"
#include "FitCheck.h"
#include "FontCase.h"

#include "zet/common/Messages.h"
#include "zet/config/TFrm_Options.h"
#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/config/TFrm_ScreenSystemNew.h"
#include "zet/config/TFrm_VarGroup.h"
#include "zet/data/TDM_System.h"
#include "zet/data/TFrm_TableUtility.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/disks/TFrm_ConfigDisk.h"
#include "zet/heatbalance/TFrm_HBKVPresent.h"
#include "zet/heatbalance/TFrm_HBKeyValues.h"
#include "zet/heatbalance/TFrm_HeatBalanceProperties.h"
#include "zet/heatbalance/TFrm_New3Way.h"
#include "zet/heatbalance/TFrm_New4Way.h"
#include "zet/heatbalance/TFrm_NewBend.h"
#include "zet/heatbalance/TFrm_NewPipe.h"
#include "zet/heatbalance/TFrm_NewPump.h"
#include "zet/heatbalance/TFrm_NewText.h"
#include "zet/heatbalance/TFrm_NewTurbine.h"
#include "zet/heatbalance/TFrm_NewValve.h"
#include "zet/help/HelpFile.h"
#include "zet/help/HelpWindow.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trial/TFrm_TrialProgress.h"
#include "zet/ui/FormScale.h"
#include "zet/ui/GuardedApplication.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include <QLayout>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace zet;

struct Form {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Clicks every other tab of each tab bar of `window` in turn, from the tab
// the window opened on, and gives the fit problems of each tab so reached.
QStringList problemsOfEveryTab(QWidget* window)
{
    QStringList out;
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        const int opened = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (i == opened || !bar->isTabEnabled(i) || !bar->isTabVisible(i))
                continue;
            const QString tab = QStringLiteral("%1 from %2").arg(bar->tabText(i), bar->tabText(opened));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCoreApplication::processEvents();
            if (bar->currentIndex() != i) {
                out << QStringLiteral("%1: tab %2 cannot be reached by a click")
                           .arg(window->windowTitle(), tab);
                continue;
            }
            for (const QString& problem : test::FitProblems(window))
                out << QStringLiteral("[tab %1] %2").arg(tab, problem);
        }
    }
    return out;
}

void walk(double factor)
{
    static int argc = 1;
    static char name[] = "ZET";
    static char* argv[] = {name, nullptr};
    ui::GuardedApplication app(argc, argv);
    diagram::RegisterDiagramClasses();
    test::DemoInstallation demo;
    ScopedMessageRecorder messages;
    data::CreateDataModule();
    test::ScopedLargerFont font(factor);
    QWidget mainWindow;

    const std::vector<Form> forms = {
        {"TFrm_Options", [&] { return std::make_unique<config::TFrm_Options>(&mainWindow); }},
        {"TFrm_ScreenSystemNew", [] { return std::make_unique<config::TFrm_ScreenSystemNew>(); }},
        {"TFrm_ScreenSystem", [] { return std::make_unique<config::TFrm_ScreenSystem>(); }},
        // File > Update Config Disk and File > Transfer to Office.
        {"TFrm_ConfigDisk", [] { return std::make_unique<disks::TFrm_ConfigDisk>(false); }},
        {"TFrm_ConfigDisk", [] { return std::make_unique<disks::TFrm_ConfigDisk>(true); }},
        {"TFrm_TrendGraphSetup", [] { return std::make_unique<trend::TFrm_TrendGraphSetup>([] {}); }},
        {"TFrm_XYPlotConfig", [] { return std::make_unique<xyplot::TFrm_XYPlotConfig>(); }},
        {"TFrm_VarGroup", [] { return std::make_unique<config::TFrm_VarGroup>(); }},
        {"TFrm_TableUtility", [] { return std::make_unique<data::TFrm_TableUtility>(); }},
        {"TFrm_TrialProgress", [] { return std::make_unique<trial::TFrm_TrialProgress>(); }},
        {"TFrm_HBKVPresent", [] { return std::make_unique<heatbalance::TFrm_HBKVPresent>(); }},
        {"TFrm_HBKeyValues", [] { return std::make_unique<heatbalance::TFrm_HBKeyValues>(); }},
        {"TFrm_HeatBalanceProperties",
         [] { return std::make_unique<heatbalance::TFrm_HeatBalanceProperties>(); }},
        {"TFrm_New3Way", [] { return std::make_unique<heatbalance::TFrm_New3Way>(); }},
        {"TFrm_New4Way", [] { return std::make_unique<heatbalance::TFrm_New4Way>(); }},
        {"TFrm_NewBend", [] { return std::make_unique<heatbalance::TFrm_NewBend>(); }},
        {"TFrm_NewPipe", [] { return std::make_unique<heatbalance::TFrm_NewPipe>(); }},
        {"TFrm_NewPump", [] { return std::make_unique<heatbalance::TFrm_NewPump>(); }},
        {"TFrm_NewText", [] { return std::make_unique<heatbalance::TFrm_NewText>(); }},
        {"TFrm_NewTurbine", [] { return std::make_unique<heatbalance::TFrm_NewTurbine>(); }},
        {"TFrm_NewValve", [] { return std::make_unique<heatbalance::TFrm_NewValve>(); }},
        // The help file lies beside the program, as it does beside ZET.
        {"HelpWindow",
         [] {
             return std::make_unique<help::HelpWindow>(help::HelpFile::open(
                 QCoreApplication::applicationDirPath() + QStringLiteral("/ZET_Help.chm")));
         }},
    };
    test::WindowFitWatch watch;
    QStringList tabProblems;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        std::unique_ptr<QWidget> window = form.make();
        window->show();
        QCoreApplication::processEvents();
        watch.checkAll();
        tabProblems << problemsOfEveryTab(window.get());
        window->close();
    }
    EXPECT_TRUE(watch.problems().isEmpty()) << watch.problems().join('\n').toStdString();
    EXPECT_TRUE(tabProblems.isEmpty()) << tabProblems.join('\n').toStdString();
    for (const Form& form : forms)
        EXPECT_EQ(watch.windowsSeen().filter(QString::fromLatin1(form.name) + QStringLiteral(" \"")).size(),
                  1)
            << form.name;
    data::FreeDataModule();
}

TEST(ZetFormsNotOnTheJourney, FitAtTheDefaultFont)
{
    walk(1.0);
}

TEST(ZetFormsNotOnTheJourney, FitAtAQuarterLargerFont)
{
    walk(1.25);
}

// The XY plot configuration, from the main window as the program opens it:
// its client area is 811 x 668 design pixels at the font in use, and it
// opens centred on the 1280 x 1024 screen with its frame inside.
void xyPlotPlacement(double factor)
{
    static int argc = 1;
    static char name[] = "ZET";
    static char* argv[] = {name, nullptr};
    ui::GuardedApplication app(argc, argv);
    test::DemoInstallation demo;
    ScopedMessageRecorder messages;
    data::CreateDataModule();
    test::ScopedLargerFont font(factor);
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 700, 500);
    mainWindow.show();
    QCoreApplication::processEvents();
    {
        xyplot::TFrm_XYPlotConfig dialog(&mainWindow);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        const QRect screen = dialog.screen()->availableGeometry();
        ASSERT_EQ(screen.size(), QSize(1280, 1024));
        // Not grown by its layout beyond the design size.
        EXPECT_EQ(dialog.size(), ui::FormScale::of(&dialog).size(QSize(811, 668)))
            << "the layout asks for " << dialog.layout()->totalMinimumSize().width() << " x "
            << dialog.layout()->totalMinimumSize().height();
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.center().x();
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.center().y();
        dialog.close();
    }
    data::FreeDataModule();
}

TEST(XYPlotConfigurationPlacement, CentredOnTheScreenAtTheDefaultFont)
{
    xyPlotPlacement(1.0);
}

TEST(XYPlotConfigurationPlacement, CentredOnTheScreenAtAQuarterLargerFont)
{
    xyPlotPlacement(1.25);
}

} // namespace
