#include "DataSetSteps.h"
#include "ProgramDriver.h"

#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/heatbalance/TFrm_HBKVPresent.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/mainwindow/WrappingTabBar.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/ui/Action.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

namespace zet::test {
namespace {

using namespace zet::heatbalance;
using namespace zet::mainwindow;
using namespace zet::trend;
using namespace zet::trial;

const QString TrendTable = QStringLiteral("ZETDataTab_Trend.DB");
// The complete logged trial of the demo's stored trials.
const QString CompleteTrial = QStringLiteral("Sea trial, 90% MCR");

bool enabled(const char* action)
{
    return Frm_Main->actions()->at(QString::fromLatin1(action)).enabled();
}

bool visible(const char* action)
{
    return Frm_Main->actions()->at(QString::fromLatin1(action)).visible();
}

// The tool bar's button of an action, clicked with the pointer.
void clickToolButton(const char* action)
{
    QWidget* button =
        Frm_Main->toolBar()->widgetForAction(Frm_Main->actions()->at(QString::fromLatin1(action)).qaction());
    ASSERT_NE(button, nullptr) << action;
    ASSERT_TRUE(button->isEnabled()) << action;
    clickAt(button);
}

// The trend setup opened by its tool button; Plot clicked.
void plotTrend()
{
    whenModal(
        [](QWidget* modal) {
            auto* setup = qobject_cast<TFrm_TrendGraphSetup*>(modal);
            ASSERT_NE(setup, nullptr) << modal->metaObject()->className();
            if (setup->Lst_SelectedVars->count() == 0) {
                QListWidget* list = setup->Lst_AvailableVars;
                ASSERT_GT(list->count(), 0);
                clickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
                clickAt(setup->Cmd_Add);
            }
            clickAt(setup->Cmd_Plot);
        },
        "Setup Trend");
    clickToolButton("Action_ViewTrend");
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    Frm_Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm_Main));
    ASSERT_TRUE(Frm_Main->views()->trendPanel()->isVisible());
}

// The first enabled value edit of the first input page whose variable has
// an upper limit (in display units) below `typed`: clicked, its text
// replaced by `typed` by keys, and the cursor left in it.
PageValueEdit* typeAboveLimit(const QString& typed)
{
    NumericPages& pages = *NumericPages::of(Frm_Main);
    data::TDM_System& dm = *data::DM_System;
    PageValueEdit* chosen = nullptr;
    for (int p = 0; p < pages.pageCount() && !chosen; ++p) {
        if (WrappingTabBar* wrapped = pages.wrappingTabBar())
            clickAt(wrapped->tab(p));
        else
            clickAt(pages.pageControl()->tabBar(), pages.pageControl()->tabBar()->tabRect(p).center());
        for (PageValueEdit* e : pages.edits()) {
            if (chosen || !pages.surface(p)->isAncestorOf(e) || !e->isVisible() || !e->isEnabled())
                continue;
            db::Table& vars = dm.Tab_VarConfig;
            if (!vars.locate(QStringList{QStringLiteral("VarGroup"), QStringLiteral("VarName")},
                             QVariantList{e->group, e->fieldName.chopped(1)}) ||
                !vars.fieldByName(QStringLiteral("RelLimitMaxVar")).asString().isEmpty())
                continue;
            const double upper = data::ToDisplayUnit(vars.fieldByName(QStringLiteral("Unit")).asString(),
                                                     vars.fieldByName(QStringLiteral("AbsLimitMax")).asFloat());
            if (upper < typed.toDouble())
                chosen = e;
        }
    }
    EXPECT_NE(chosen, nullptr);
    if (!chosen)
        return nullptr;
    clickAt(chosen);
    EXPECT_EQ(QApplication::focusWidget(), chosen);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys(typed);
    EXPECT_EQ(chosen->text(), typed);
    EXPECT_EQ(QApplication::focusWidget(), chosen);
    return chosen;
}

enum class Way { ToolButton, Menu, FromTrendView };

struct RefusedCase {
    const char* name;
    Way way;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResultsWithValueAboveLimit : public ::testing::TestWithParam<RefusedCase> {};

// A value above its limit typed into a stored trial and not yet left: Results
// keeps the input pages with the value refused, computes nothing and stores
// no trend row, however it is reached.
TEST_P(ResultsWithValueAboveLimit, StoresNothing)
{
    const RefusedCase& c = GetParam();
    DemoProgram program;
    demovessel::WriteDemoTrials(program.layout.dataDir());
    // Rows to plot: the trend setup offers Plot only with some.
    demovessel::WriteDemoTrendRows(program.layout.dataDir(), QDateTime::currentDateTime().addDays(-7));
    std::vector<std::map<QString, QVariant>> trendBefore;
    std::vector<std::map<QString, QVariant>> trendAfter;
    bool computed = true;
    QString screen;
    bool resultsEnabled = true;
    const int code = program.run([&] {
        loadDataSet(CompleteTrial);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(enabled("Action_ViewResults"));
        trendBefore = program.rows(TrendTable);
        if (!typeAboveLimit(QStringLiteral("999")))
            return;
        switch (c.way) {
        case Way::ToolButton:
            clickToolButton("Action_ViewResults");
            break;
        case Way::Menu:
            EXPECT_TRUE(clickMainMenu("Mnu_View", "&Results"));
            break;
        case Way::FromTrendView:
            // The edit is left for the trend setup, not by an exit of its own.
            plotTrend();
            if (::testing::Test::HasFatalFailure())
                return;
            clickToolButton("Action_ViewResults");
            break;
        }
        QTest::qWait(50);
        computed = ResultsComputed;
        screen = NumericPages::of(Frm_Main)->screen();
        resultsEnabled = enabled("Action_ViewResults");
        trendAfter = program.rows(TrendTable);
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(computed);
    EXPECT_EQ(screen, QStringLiteral("InputGroups"));
    EXPECT_FALSE(resultsEnabled);
    EXPECT_EQ(trendAfter.size(), trendBefore.size());
    EXPECT_TRUE(trendAfter == trendBefore) << "the trend table changed on disk";
}

INSTANTIATE_TEST_SUITE_P(Ways, ResultsWithValueAboveLimit,
                         ::testing::Values(RefusedCase{"tool_button", Way::ToolButton},
                                           RefusedCase{"View_menu", Way::Menu},
                                           RefusedCase{"from_the_trend_view", Way::FromTrendView}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

// The same trial with its values as stored: Results computes and stores its
// trend row (the refusal above is the value's doing).
TEST(ResultsOfAStoredTrial, StoreOneTrendRow)
{
    DemoProgram program;
    demovessel::WriteDemoTrials(program.layout.dataDir());
    std::size_t before = 0;
    std::size_t after = 0;
    const int code = program.run([&] {
        loadDataSet(CompleteTrial);
        if (::testing::Test::HasFatalFailure())
            return;
        before = program.rows(TrendTable).size();
        clickToolButton("Action_ViewResults");
        EXPECT_TRUE(ResultsComputed);
        EXPECT_EQ(NumericPages::of(Frm_Main)->screen(), QStringLiteral("Results"));
        after = program.rows(TrendTable).size();
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(after, before + 1);
}

class TrendAfterHeatBalance : public ::testing::TestWithParam<bool> {};

// Results, Heat Balance (its key values looked at or not), then Trend: the
// trend view offers the diagram again, and the diagram's key values are
// gone with it.
TEST_P(TrendAfterHeatBalance, OffersTheDiagramAgain)
{
    const bool keyValuesSeen = GetParam();
    DemoProgram program;
    demovessel::WriteDemoTrials(program.layout.dataDir());
    const int code = program.run([&] {
        loadDataSet(CompleteTrial);
        if (::testing::Test::HasFatalFailure())
            return;
        clickToolButton("Action_ViewResults");
        ASSERT_TRUE(ResultsComputed);
        clickToolButton("Action_ViewHeatBalance");
        ASSERT_TRUE(visible("Action_ViewHeatBalanceKeyValues"));
        ASSERT_FALSE(enabled("Action_ViewHeatBalance"));
        if (keyValuesSeen) {
            whenModal(
                [](QWidget* modal) {
                    auto* keyValues = qobject_cast<heatbalance::TFrm_HBKVPresent*>(modal);
                    ASSERT_NE(keyValues, nullptr) << modal->metaObject()->className();
                    clickAt(keyValues->Cmd_OK);
                },
                "key values");
            clickToolButton("Action_ViewHeatBalanceKeyValues");
            ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
            Frm_Main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frm_Main));
        }
        plotTrend();
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(enabled("Action_ViewHeatBalance"));
        EXPECT_FALSE(visible("Action_ViewHeatBalanceKeyValues"));
        EXPECT_TRUE(enabled("Action_ViewResults"));
        // Back to the diagram from the trend view, by the menu.
        EXPECT_TRUE(clickMainMenu("Mnu_View", "&Heat Balance Diagram"));
        EXPECT_NE(Frm_Main->views()->diagramFrame(), nullptr);
        EXPECT_TRUE(clickMainMenu("Mnu_File", "&Exit"));
    });
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(KeyValues, TrendAfterHeatBalance, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "key_values_seen" : "key_values_not_seen");
                         });

} // namespace
} // namespace zet::test
