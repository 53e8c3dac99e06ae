#include "TrendFixture.h"

#include "zet/common/Messages.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/TrendHooks.h"
#include "zet/program/ZetWiring.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trend/TrendChart.h"
#include "zet/trial/InputValidation.h"
#include "zet/ui/Action.h"

#include "PdfText.h"

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

using namespace zet;
using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::trend;
using namespace zet::trial;

class TrendWiring : public TrendFixture {
protected:
    ~TrendWiring() override
    {
        mainActionHooks() = {};
        mainWindowHooks() = savedWindowHooks;
        DataSetLoaded = false;
    }
    const MainWindowHooks savedWindowHooks = mainWindowHooks();
};

TEST_F(TrendWiring, TheTrendActionPlotsOnTheMainWindowAndPrintTrendPrintsIt)
{
    addTrendRow(at(2024, 1, 10, 9), {{"ShaftPower", 21000}, {"SpecificFuel", 268}});
    addTrendRow(at(2024, 2, 5, 16), {{"ShaftPower", 22000}, {"SpecificFuel", 266}});
    ScopedMessageRecorder messages;
    TFrm_Main window(demo.folder.path());
    window.show();
    // The shipped wiring: with a data set loaded, the trend view offers the
    // input form again.
    InstallZetWiring();
    DataSetLoaded = true;
    window.actions()->at("Action_ViewInputForm").setEnabled(false);

    QTimer::singleShot(0, [] {
        if (auto* setup = qobject_cast<TFrm_TrendGraphSetup*>(QApplication::activeModalWidget()))
            QTest::mouseClick(setup->Cmd_Plot, Qt::LeftButton);
    });
    ASSERT_TRUE(window.actions()->at("Action_ViewTrend").execute());
    EXPECT_TRUE(window.views()->trendPanel()->isVisible());
    EXPECT_FALSE(window.views()->left()->isVisible());
    EXPECT_TRUE(window.actions()->at("Action_ViewTrend").checked());
    EXPECT_TRUE(window.actions()->at("Action_PrintTrend").visible());
    EXPECT_TRUE(window.actions()->at("Action_ViewInputForm").enabled());
    ASSERT_NE(TrendSlotGraph(*window.views()->trendChart(), 1, 0), nullptr);
    EXPECT_EQ(TrendSlotGraph(*window.views()->trendChart(), 1, 0)->dataCount(), 2);

    CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    CurrentPrinter().setOutputFileName(demo.folder.file("snapshot.pdf"));
    ASSERT_TRUE(window.actions()->at("Action_PrintTrend").execute());
    EXPECT_TRUE(
        test::PdfText(demo.folder.file("snapshot.pdf")).contains("Orvel Steam Analyzer : Trend Data"));
    CurrentPrinter().setOutputFileName(QString());
}
