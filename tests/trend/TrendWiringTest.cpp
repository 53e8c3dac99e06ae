/*
 * Drives the trend view through a real main window with the shipped wiring installed, and checks
 * how the toolbar actions behave around it. The first test plots stored trend rows through the
 * setup dialog, then prints the trend to a PDF. TrendFromInputPages first puts a demo trial on the
 * input pages. It then shows that a typed non-number stops the trend setup from opening, and that
 * Results chosen from the trend view is refused and leads back to the input pages. Modal dialogs
 * are answered from timers or helpers that run inside the dialog's own event loop. The fixture
 * destructor restores the global hooks and DataSetLoaded so that state does not leak from one test
 * into the next.
 */
#include "TrendFixture.h"

#include "zet/common/Messages.h"
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/mainwindow/CurrentPrinter.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/TrendHooks.h"
#include "zet/program/ZetWiring.h"
#include "zet/trend/TFrm_TrendGraphSetup.h"
#include "zet/trend/TrendChart.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"
#include "zet/ui/Action.h"

#include "PdfText.h"
#include "QuestionBoxes.h"
#include "UserInput.h"

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <qcustomplot.h>

#include <memory>

using namespace zet;
using namespace zet::mainwindow;
using namespace zet::program;
using namespace zet::trend;
using namespace zet::trial;

class TrendWiring : public TrendFixture {
protected:
    // Resets the action hooks, restores the window hooks saved at construction, and clears
    // DataSetLoaded, because InstallZetWiring and the tests change these process-wide values.
    ~TrendWiring() override
    {
        mainActionHooks() = {};
        mainWindowHooks() = savedWindowHooks;
        DataSetLoaded = false;
    }
    // Copied during fixture construction, before any test installs the wiring.
    const MainWindowHooks savedWindowHooks = mainWindowHooks();
};

TEST_F(TrendWiring, TheTrendActionPlotsOnTheMainWindowAndPrintTrendPrintsIt)
{
    // Two trend rows, so the plotted graph should hold two points.
    addTrendRow(at(2024, 1, 10, 9), {{"ShaftPower", 21000}, {"SpecificFuel", 268}});
    addTrendRow(at(2024, 2, 5, 16), {{"ShaftPower", 22000}, {"SpecificFuel", 266}});
    ScopedMessageRecorder messages;
    TFrm_Main window(demo.folder.path());
    window.show();
    // The shipped wiring: with a data set loaded, the trend view offers the
    // input form again.
    InstallZetWiring();
    DataSetLoaded = true;
    // Input Form is disabled beforehand, so finding it enabled afterwards shows the wiring's
    // reaction to a loaded data set.
    window.actions()->at("Action_ViewInputForm").setEnabled(false);

    // The setup dialog is modal and execute() blocks inside it; this zero-delay timer fires within
    // the dialog's event loop and clicks Plot.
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
    // The graph found for slot 1, graph 0 of the chart holds one point per stored trend row.
    ASSERT_NE(TrendSlotGraph(*window.views()->trendChart(), 1, 0), nullptr);
    EXPECT_EQ(TrendSlotGraph(*window.views()->trendChart(), 1, 0)->dataCount(), 2);

    // Printing goes to a PDF file so the output can be searched for the report heading.
    CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    CurrentPrinter().setOutputFileName(demo.folder.file("snapshot.pdf"));
    ASSERT_TRUE(window.actions()->at("Action_PrintTrend").execute());
    EXPECT_TRUE(
        test::PdfText(demo.folder.file("snapshot.pdf")).contains("Orvel Steam Analyzer : Trend Data"));
    // Clears the file name on the shared printer so that later printing does not write to this
    // file.
    CurrentPrinter().setOutputFileName(QString());
}

namespace {

// The shown main window with the shipped wiring and the stored data set
// `description` on its input pages, as the Input Form action shows it.
class TrendFromInputPages : public TrendWiring {
protected:
    // Order matters: a trend row, a shown and activated window, the wiring, and a demo trial with
    // every Logical field set true. Only then is the Input Form hook called, so the pages are
    // built from that trial.
    void showDataSet(const QString& description)
    {
        addTrendRow(at(2024, 1, 10, 9), {{"ShaftPower", 21000}, {"SpecificFuel", 268}});
        window = std::make_unique<TFrm_Main>(demo.folder.path());
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(test::activate(window.get()));
        InstallZetWiring();
        db::Table& trial = dm().Tab_TrialData;
        demovessel::AppendDemoTrial(trial, at(2024, 5, 17, 14, 30), description);
        trial.edit();
        for (int i = 0; i < trial.fieldCount(); ++i)
            if (trial.field(i).dataType() == db::FieldType::Logical)
                trial.field(i).setAsBoolean(true); // every device active
        trial.post();
        mainActionHooks().viewInputForm();
        test::settle();
    }
    // Runs before the base destructor, so the window is gone before the hooks are restored;
    // ResultsComputed is cleared because a Results run sets it.
    ~TrendFromInputPages() override
    {
        window.reset();
        ResultsComputed = false;
    }

    // The first edit of the shown input page that takes a value.
    PageValueEdit* firstEdit()
    {
        // Skips hidden, disabled, read-only and unbound edits, so the edit returned can take typed
        // text for a stored field; returns nullptr when there is none.
        for (PageValueEdit* e : NumericPages::of(window.get())->edits())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !e->fieldName.isEmpty())
                return e;
        return nullptr;
    }
    void clickTool(const char* action)
    {
        // Clicks the action's toolbar button, as a user would, instead of calling execute(), so
        // the path from a real click is exercised.
        QWidget* button = window->toolBar()->widgetForAction(window->actions()->at(action).qaction());
        ASSERT_NE(button, nullptr);
        test::clickAt(button);
    }

    std::unique_ptr<TFrm_Main> window;
};

} // namespace

// A text that is no number, then a click on T: the refusal comes over the
// main window before the trend setup opens, which then does not open, and
// the typed text stays in its edit to be mended.
TEST_F(TrendFromInputPages, ATextThatIsNoNumberIsRefusedBeforeTheTrendSetupAndStaysTyped)
{
    ASSERT_NO_FATAL_FAILURE(showDataSet("Sea trial, 90% MCR"));
    PageValueEdit* edit = firstEdit();
    ASSERT_NE(edit, nullptr);
    const QString field = edit->fieldName;
    // Captured before typing, to show afterwards that the refused text never reached the field.
    const QString stored = dm().Tab_TrialData.fieldByName(field).text();
    test::clickAt(edit);
    ASSERT_TRUE(edit->hasFocus());
    // Ctrl+A selects the current text, so the typed letters replace it.
    test::pressKey(edit, Qt::Key_A, Qt::ControlModifier);
    test::typeKeys(edit, "abc");
    ASSERT_EQ(edit->text(), "abc");

    bool setupOpened = false;
    // Polls every 5 ms for the setup dialog; if it ever appears, the flag records it and the
    // dialog is rejected so the test cannot hang.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&setupOpened] {
        if (auto* setup = qobject_cast<TFrm_TrendGraphSetup*>(QApplication::activeModalWidget())) {
            setupOpened = true;
            setup->reject();
        }
    });
    watch.start(5);
    test::QuestionBoxes boxes;
    // Return answers the refusal box; boxes.texts collects the text of each box shown.
    boxes.answer({Qt::Key_Return});
    ASSERT_NO_FATAL_FAILURE(clickTool("Action_ViewTrend"));
    test::settle();
    watch.stop();
    EXPECT_EQ(boxes.texts, QStringList{"The value abc you entered is not a valid number.\nPlease try again."});
    EXPECT_EQ(boxes.unexpected, 0);
    EXPECT_FALSE(setupOpened);
    EXPECT_EQ(edit->text(), "abc");
    // Focus returns to the edit that holds the refused text, ready for mending.
    EXPECT_EQ(window->focusWidget(), edit);
    EXPECT_EQ(dm().Tab_TrialData.fieldByName(field).text(), stored);
    // The trend action stays unchecked because its view never opened.
    EXPECT_FALSE(window->actions()->at("Action_ViewTrend").checked());
}

// After a run and its heat-balance view, the input pages again with a value
// out of range, then the trend: Results there is refused, says why and
// brings the input pages back with the refusal on them.
TEST_F(TrendFromInputPages, ResultsRefusedFromTheTrendSaysWhyAndShowsTheInputPages)
{
    diagram::RegisterDiagramClasses();
    ASSERT_NO_FATAL_FAILURE(showDataSet("Sea trial, 90% MCR"));
    test::QuestionBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(clickTool("Action_ViewResults"));
    // Waits until the Results run has set ResultsComputed.
    ASSERT_TRUE(test::waitUntil([] { return ResultsComputed; }));
    ASSERT_NO_FATAL_FAILURE(clickTool("Action_ViewHeatBalance"));
    test::settle();
    ASSERT_NO_FATAL_FAILURE(clickTool("Action_ViewInputForm"));
    test::settle();
    NumericPages& pages = *NumericPages::of(window.get());
    ASSERT_EQ(pages.screen(), "InputGroups");
    PageValueEdit* edit = firstEdit();
    ASSERT_NE(edit, nullptr);
    test::clickAt(edit);
    test::pressKey(edit, Qt::Key_A, Qt::ControlModifier);
    // 999999 is a number but out of range; unlike a non-number, it does not stop the trend setup
    // from opening.
    test::typeKeys(edit, "999999");

    // Registered before the click, so Plot is pressed as soon as the trend setup becomes modal.
    test::whenModal(
        [](QWidget* modal) {
            auto* setup = qobject_cast<TFrm_TrendGraphSetup*>(modal);
            ASSERT_NE(setup, nullptr);
            test::clickAt(setup->Cmd_Plot);
        },
        "trend setup");
    ASSERT_NO_FATAL_FAILURE(clickTool("Action_ViewTrend"));
    ASSERT_TRUE(test::waitUntil([this] { return window->views()->trendPanel()->isVisible(); }));
    ASSERT_TRUE(window->actions()->at("Action_ViewResults").enabled());
    // No box yet: the range is not checked on the way into the trend.
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();

    boxes.answer({Qt::Key_Return});
    ASSERT_NO_FATAL_FAILURE(clickTool("Action_ViewResults"));
    test::settle();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("Results cannot be calculated")) << boxes.texts[0].toStdString();
    // The refusal names the first input page together with its range error.
    EXPECT_TRUE(boxes.texts[0].contains(pages.pageName(0) + " : Range Error")) << boxes.texts[0].toStdString();
    EXPECT_EQ(boxes.unexpected, 0);
    EXPECT_FALSE(ResultsComputed);
    EXPECT_EQ(pages.screen(), "InputGroups");
    EXPECT_TRUE(window->views()->left()->isVisible());
    EXPECT_FALSE(window->views()->trendPanel()->isVisible());
    // Results is disabled again, and the first page's image shows StatusRange.
    EXPECT_FALSE(window->actions()->at("Action_ViewResults").enabled());
    EXPECT_FALSE(window->actions()->at("Action_ViewTrend").checked());
    EXPECT_EQ(pages.pageImage(0), StatusRange);
}
