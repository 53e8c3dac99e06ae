/*
 * Drives the Results action of the main window end to end against the demo vessel. The fixture
 * builds the window, the data module and the hooks, stores one trial and shows it on the input
 * pages. Each test then runs the action, either from the toolbar or directly, and compares the
 * pages, the check table, the stored trial file and the summary and detail widgets with values
 * read back from the calculation library. Expected page texts are built from library values with
 * FromCalcUnits, then ToDisplayUnit, then FormatFloat using the variable's Decimals. The
 * trend-saving hook is the seam the tests use to count runs, or to put values into the library
 * between the calculation and the building of the pages.
 */
#include "zet/results/ResultsView.h"
#include "zet/common/Messages.h"
#include "zet/common/NumberFormat.h"
#include "zet/data/CalcLib.h"
#include "zet/data/PlantOp.h"
#include "zet/data/ScreenLayout.h"
#include "zet/data/TDM_System.h"
#include "zet/data/Units.h"
#include "zet/demovessel/DemoVessel.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/mainwindow/MainWindowHooks.h"
#include "zet/mainwindow/RightPanel.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/PageHooks.h"
#include "zet/trial/NumericPages.h"
#include "zet/trial/TFrm_LoadData.h"
#include "zet/ui/Action.h"

#include "DemoInstallation.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using namespace zet;
using namespace zet::test;

namespace {

// The demo vessel with one stored trial at its typical values on the input
// pages of a shown main window, with the run on the Results action.
class ResultsViewTest : public ::testing::Test {
protected:
    ResultsViewTest()
    {
        // Fixes '.' as the separator, so texts the tests build with FormatFloat or parse with
        // StrToFloat match what the pages show.
        setDecimalSeparator(QLatin1Char('.'));
        // The hook tables and the results flag are process-wide, so they are reset here in case an
        // earlier test left them set.
        mainwindow::mainWindowHooks() = {};
        mainwindow::mainActionHooks() = {};
        mainwindow::ResultsComputed = false;
        window = std::make_unique<mainwindow::TFrm_Main>(demo.folder.path());
        window->resize(1100, 760);
        data::CreateDataModule();
        // Both installers run before the trend hook is set on the next lines, so nothing they put
        // into mainActionHooks can replace the counter.
        program::InstallPageHooks();
        results::InstallResultsHooks();
        mainwindow::mainActionHooks().saveTrendData = [this] { ++trendCalls; };
        demovessel::AppendDemoTrial(dm().Tab_TrialData, QDateTime(QDate(2024, 5, 17), QTime(14, 30)),
                                    "Trial");
        // Every Logical field of the appended trial is set to true and posted, so the trial starts
        // with all of its yes/no fields on.
        db::Table& trial = dm().Tab_TrialData;
        trial.last();
        trial.edit();
        for (int i = 0; i < trial.fieldCount(); ++i)
            if (trial.field(i).dataType() == db::FieldType::Logical)
                trial.field(i).setAsBoolean(true);
        trial.post();
        // The window is shown and made active so that toolbar clicks, focus and key events reach
        // its widgets; the wait's result is deliberately ignored.
        window->show();
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowActive(window.get());
        trial::ShowCurrentDataSet();
        // Messages from set-up are dropped, so each test's message checks see only its own steps.
        messages->clear();
    }
    ~ResultsViewTest() override
    {
        // The window is destroyed while the data module still exists, the reverse of the set-up
        // order.
        window.reset();
        data::FreeDataModule();
        mainwindow::mainActionHooks() = {};
    }

    data::TDM_System& dm() { return *data::DM_System; }
    trial::NumericPages& pages() { return *trial::NumericPages::of(window.get()); }
    ui::Action& results() { return window->actions()->at("Action_ViewResults"); }

    // Clicks the toolbar button bound to the Results action, so the run takes the same path as a
    // user's click rather than Action::execute. An ASSERT failure here returns only from this
    // helper, not from the calling test.
    void clickResultsOnToolBar()
    {
        QWidget* button = window->toolBar()->widgetForAction(results().qaction());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Every label text of the result pages, page by page.
    QStringList pageTexts()
    {
        // Each entry reads "page|x,y|text", for example "0|120,40|12.34", so comparing two runs
        // also compares where each label sits.
        QStringList out;
        for (int p = 0; p < pages().pageCount(); ++p)
            for (QLabel* l : pages().surface(p)->findChildren<QLabel*>())
                out << QStringLiteral("%1|%2,%3|%4").arg(p).arg(l->x()).arg(l->y()).arg(l->text());
        return out;
    }

    // The Result column of every PlantOp row in table order; the cursor is put back on the first
    // row so callers find it where they expect.
    QStringList checkResults()
    {
        QStringList out;
        db::Table& t = dm().Tab_PlantOp;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName("Result").asString();
        t.first();
        return out;
    }

    // Finds a label by object name anywhere in the window; the result is null if no label has that
    // name.
    QLabel* label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name)); }

    // Clicks a row of the summary grid in its first column.
    void clickSummaryRow(int row)
    {
        dbcontrols::DataGrid* grid = results::PlantOpSummary::of(window.get())->grid();
        ASSERT_NE(grid, nullptr);
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The library place of a variable's first column.
    std::pair<char, int> arrayPlace(const QString& group, const QString& name)
    {
        // Returns {'\0', 0} when the variable is not configured. On success the Tab_VarConfig
        // cursor stays on the located row, and callers read Unit and Decimals from it afterwards.
        db::Table& vars = dm().Tab_VarConfig;
        if (!vars.locate(QStringList{"VarGroup", "VarName"}, QVariantList{group, name}))
            return {'\0', 0};
        return {vars.fieldByName("CalcRefArray").asString().at(0).toLatin1(),
                vars.fieldByName("CalcRefIndex1").asInteger()};
    }

    DemoInstallation demo;
    ScopedMessageRecorder messages;
    std::unique_ptr<mainwindow::TFrm_Main> window;
    int trendCalls = 0;
};

TEST_F(ResultsViewTest, ATypedValueReachesTheLibraryWhenResultsComesFromTheToolBar)
{
    ASSERT_EQ(pages().screen(), "InputGroups");
    ASSERT_TRUE(results().enabled()) << messages->texts().join("|").toStdString();
    // The first edit open to typing (a manual variable), on its page.
    trial::PageValueEdit* edit = nullptr;
    // Each page is made current before its edits are searched, because isVisible is only true for
    // edits on the shown tab.
    for (int p = 0; p < pages().pageCount() && !edit; ++p) {
        pages().pageControl()->setCurrentIndex(p);
        for (trial::PageValueEdit* e : pages().edits())
            if (!edit && e->isEnabled() && e->isVisible())
                edit = e;
    }
    ASSERT_NE(edit, nullptr);
    // The edit takes focus so that the key clicks below go into it.
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(edit->hasFocus());

    // A value inside the variable's limits: the stored one, a little higher.
    db::Field& field = dm().Tab_TrialData.fieldByName(edit->fieldName);
    const QString typed = field.text();
    // With a stored text of "50.00" this gives 50.5, which is typed as "50.50".
    const double newDisplayed = StrToFloat(typed) * 1.01;
    const QString text = FormatFloat("0.00", newDisplayed);
    // Ctrl+A selects the old text, so the typed text replaces it instead of being appended.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // The run rebuilds the pages: keep what the edit showed.
    const QString fieldName = edit->fieldName;
    const QString group = edit->group;
    const int column = edit->column;
    // Nothing commits the edit explicitly; the test relies on the toolbar click alone to take the
    // typed text into the trial and the library.
    clickResultsOnToolBar();
    ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    ASSERT_EQ(pages().screen(), "Results");

    // Stored on disk.
    db::Table reader;
    reader.setTableName(dm().Tab_TrialData.tablePath());
    reader.open();
    reader.last();
    db::Table& vars = dm().Tab_VarConfig;
    // The field name is the variable name plus one trailing character, which chopped(1) drops to
    // find the VarConfig row.
    ASSERT_TRUE(vars.locate(QStringList{"VarGroup", "VarName"}, QVariantList{group, fieldName.chopped(1)}));
    const QString unit = vars.fieldByName("Unit").asString();
    const double internal = data::FromDisplayUnit(unit, StrToFloat(text));
    EXPECT_NEAR(reader.fieldByName(fieldName).asFloat(), internal, 1e-9);

    // In the library.
    double expected = dm().CalibratedTrialValue(group, fieldName.chopped(1), column);
    data::ToCalcUnits(unit, expected);
    const QString array = vars.fieldByName("CalcRefArray").asString();
    // The index field follows the edit's column: column 2 reads CalcRefIndex2.
    const int index = vars.fieldByName(QStringLiteral("CalcRefIndex%1").arg(column)).asInteger();
    EXPECT_NEAR(data::ReturnAValueFromArray(array.at(0).toLatin1(), index), expected, 1e-9);
}

TEST_F(ResultsViewTest, TheRunShowsLibraryValuesChecksAndReportAndRepeatsTheSame)
{
    // Runs the action directly rather than through the toolbar.
    ASSERT_TRUE(results().execute());
    ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    EXPECT_TRUE(mainwindow::ResultsComputed);
    // After a run the action is disabled and checked, and the trend hook has run exactly once.
    EXPECT_FALSE(results().enabled());
    EXPECT_TRUE(results().checked());
    EXPECT_EQ(trendCalls, 1);
    ASSERT_GT(pages().pageCount(), 0);

    // A result line: the first variable of the first result page, converted
    // and formatted from the library's value.
    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm().Tab_ScreenSystem, "Results");
    ASSERT_FALSE(layout.empty());
    const auto& line = layout.front().lines.front();
    db::Table& vars = dm().Tab_VarConfig;
    ASSERT_TRUE(vars.locate(QStringList{"VarGroup", "VarName"},
                            QVariantList{layout.front().varGroup, line.variable}));
    double v = data::ReturnAValueFromArray(vars.fieldByName("CalcRefArray").asString().at(0).toLatin1(),
                                           vars.fieldByName("CalcRefIndex1").asInteger());
    const QString unit = vars.fieldByName("Unit").asString();
    data::FromCalcUnits(unit, v, false);
    v = data::ToDisplayUnit(unit, v);
    // Decimals 2 gives the pattern "0.00" and Decimals 3 gives "0.000".
    const QString expected = FormatFloat("0." + QString(vars.fieldByName("Decimals").asInteger(), '0'), v);
    QStringList firstPage;
    for (QLabel* l : pages().surface(0)->findChildren<QLabel*>())
        firstPage << l->text();
    // Only presence is checked, not which label holds the text.
    EXPECT_TRUE(firstPage.contains(expected)) << expected.toStdString();

    // Every check has the library's verdict; the report holds the others.
    int notGood = 0;
    db::Table& ops = dm().Tab_PlantOp;
    for (ops.first(); !ops.eof(); ops.next()) {
        const double code =
            data::ReturnAValueFromArray(ops.fieldByName("CalcRefArray").asString().at(0).toLatin1(),
                                        ops.fieldByName("CalcRefIndex").asInteger());
        const auto verdict = data::PlantOpVerdict(code);
        // Every check's code in the library must map to a verdict; a code without one fails here.
        ASSERT_TRUE(verdict);
        EXPECT_EQ(ops.fieldByName("Result").asString(), *verdict);
        // Any verdict other than "OK" or "N/A" counts as not good, and the report table on disk
        // must hold exactly that many rows.
        notGood += *verdict != "OK" && *verdict != "N/A";
    }
    db::Table report;
    report.setTableName(dm().Tab_QRPlantOpDetail.tablePath());
    report.open();
    EXPECT_EQ(report.recordCount(), notGood);

    const QStringList firstTexts = pageTexts();
    const QStringList firstResults = checkResults();
    // The run leaves the action disabled, so it is re-enabled before the second run. That run must
    // reproduce every label text and position and every verdict.
    results().setEnabled(true);
    ASSERT_TRUE(results().execute());
    EXPECT_EQ(pageTexts(), firstTexts);
    EXPECT_EQ(checkResults(), firstResults);
    EXPECT_EQ(trendCalls, 2);
}

TEST_F(ResultsViewTest, APageFirstShownAfterTheRunShowsTheValuesOfTheRun)
{
    ASSERT_TRUE(results().execute());
    ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm().Tab_ScreenSystem, "Results");
    ASSERT_GE(layout.size(), 2u);
    ASSERT_EQ(pages().pageCount(), int(layout.size()));
    const data::LayoutPage& second = layout[1];
    // arrayPlace leaves Tab_VarConfig on this variable's row, which the Unit and Decimals reads
    // below depend on.
    const auto place = arrayPlace(second.varGroup, second.lines.front().variable);
    ASSERT_NE(place.first, '\0');
    db::Table& vars = dm().Tab_VarConfig;
    const QString unit = vars.fieldByName("Unit").asString();
    const QString pattern = "0." + QString(vars.fieldByName("Decimals").asInteger(), '0');
    // libraryValue is taken by value, so the in-place unit conversion never changes the caller's
    // number.
    const auto shown = [&](double libraryValue) {
        data::FromCalcUnits(unit, libraryValue, false);
        return FormatFloat(pattern, data::ToDisplayUnit(unit, libraryValue));
    };
    const double computed = data::ReturnAValueFromArray(place.first, place.second);
    const QString expected = shown(computed);
    // The library changes before the page is first looked at (another view
    // may write to it): the page still shows what the run computed.
    const double later = computed * 2 + 10;
    ASSERT_NE(shown(later), expected);
    data::PutAValueIntoArray(place.first, place.second, later);

    QTabBar* tabs = pages().pageControl()->tabBar();
    ASSERT_TRUE(tabs->isVisible());
    // The tab is clicked at its own rectangle, as a user would, instead of setting the index;
    // processEvents lets the deferred page work finish before the labels are read.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(pages().pageControl()->currentIndex(), 1);
    QApplication::processEvents();
    QStringList texts;
    int hidden = 0;
    for (QLabel* l : pages().surface(1)->findChildren<QLabel*>()) {
        texts << l->text();
        // Counts labels that are not visible; every label of the newly shown page must be visible.
        hidden += !l->isVisible();
    }
    EXPECT_TRUE(texts.contains(expected))
        << expected.toStdString() << " not in " << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(second.lines.front().label));
    EXPECT_EQ(hidden, 0) << "of " << texts.size() << " labels";
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
}

TEST_F(ResultsViewTest, ALibraryWithoutBoilerCalcStopsTheRunNamingIt)
{
    ASSERT_TRUE(data::LoadCalcLib(QStringLiteral(PARTIAL_LIBRARY_DIR)));
    // The action's state is captured so the failed run can be shown to leave it unchanged.
    const bool enabled = results().enabled();
    const bool checked = results().checked();
    clickResultsOnToolBar();
    // Exactly one message must appear, and it must name the missing BoilerCalc. No trend save,
    // results flag or screen change may follow.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts().at(0).contains("BoilerCalc")) << messages->texts().at(0).toStdString();
    EXPECT_EQ(trendCalls, 0);
    EXPECT_FALSE(mainwindow::ResultsComputed);
    EXPECT_EQ(results().enabled(), enabled);
    EXPECT_EQ(results().checked(), checked);
    EXPECT_EQ(pages().screen(), "InputGroups");
}

TEST_F(ResultsViewTest, ClickingThroughTheSummaryShowsTheDetailsOfChecksThatAreNotGood)
{
    ASSERT_TRUE(results().execute());
    ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    // Four verdicts, set after the run; the fourth one's actual variable is unknown.
    db::Table& ops = dm().Tab_PlantOp;
    const char* verdicts[] = {"OK", "N/A", "Low", "High"};
    ops.first();
    // The first four checks get these verdicts in order; the fourth also points its actual value
    // at a variable that does not exist.
    for (const char* verdict : verdicts) {
        ops.edit();
        ops.fieldByName("Result").setAsString(verdict);
        if (QLatin1String(verdict) == QLatin1String("High"))
            ops.fieldByName("ActualVarName").setAsString("NoSuchVariable");
        ops.post();
        ops.next();
    }
    ops.first();
    // setRecNo is 1-based, so record 3 is the check given "Low"; the reads that follow stay on
    // that record.
    const QString lowActualGroup = [&] {
        ops.setRecNo(3);
        return ops.fieldByName("ActualVarGroup").asString();
    }();
    const QString lowActualName = ops.fieldByName("ActualVarName").asString();
    const QString lowDescription = ops.fieldByName("Description").asString();
    const QString lowCheckList = ops.fieldByName("CheckList").asString();
    const QString lowNormal = ops.fieldByName("NormalText").asString();
    const QString lowLimit = ops.fieldByName("LimitText").asString();
    ops.first();

    dbcontrols::DataGrid* grid = results::PlantOpSummary::of(window.get())->grid();
    ASSERT_NE(grid, nullptr);
    auto clickRow = [&](int row) {
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    };
    auto* memo = window->findChild<QPlainTextEdit*>("DBMemo_CheckList");
    ASSERT_NE(memo, nullptr);

    for (int row : {0, 1}) {
        clickRow(row);
        // Grid row n maps to record n + 1. For the good verdicts in rows 0 and 1, the detail lines
        // stay hidden and the heading is empty.
        EXPECT_EQ(ops.recNo(), row + 1);
        EXPECT_FALSE(label("Lbl_PODetailsTop2")->isVisible()) << row;
        EXPECT_FALSE(memo->isVisible());
        EXPECT_FALSE(label("Lbl_Actual")->isVisible());
        EXPECT_FALSE(label("Lbl_ActualValue")->isVisible());
        EXPECT_EQ(label("Lbl_CheckBoxHeading")->text(), "");
    }

    clickRow(2);
    EXPECT_EQ(ops.recNo(), 3);
    EXPECT_TRUE(label("Lbl_PODetailsTop2")->isVisible());
    EXPECT_EQ(label("Lbl_PODetailsTop2")->text(), lowDescription);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->toPlainText(), lowCheckList);
    EXPECT_EQ(label("Lbl_CheckBoxHeading")->text(), "Please check :");
    EXPECT_TRUE(label("Lbl_Condition")->isVisible());
    // The expected actual line comes from the same lookup, with column 1, that the details are
    // checked against.
    const auto actual = data::PlantOpVariableValue(dm(), lowActualGroup, lowActualName, 1, "x");
    ASSERT_TRUE(actual);
    EXPECT_TRUE(label("Lbl_ActualValue")->isVisible());
    EXPECT_EQ(label("Lbl_ActualValue")->text(), actual->value);
    EXPECT_EQ(label("Lbl_ActualUnitName")->text(), actual->unit);
    EXPECT_FALSE(label("Lbl_ActualText")->isVisible());
    EXPECT_TRUE(label("Lbl_NormalText")->isVisible());
    EXPECT_EQ(label("Lbl_NormalText")->text(), lowNormal);
    EXPECT_FALSE(label("Lbl_NormalValue")->isVisible());
    EXPECT_EQ(label("Lbl_LimitText")->text(), lowLimit);

    // The "High" check's unknown variable still shows the Actual caption, but with an empty value
    // and unit.
    clickRow(3);
    EXPECT_TRUE(label("Lbl_Actual")->isVisible());
    EXPECT_EQ(label("Lbl_ActualValue")->text(), "");
    EXPECT_EQ(label("Lbl_ActualUnitName")->text(), "");

    // Cell colours: green for good verdicts, red for the others, white in
    // the selected row while the grid has the focus.
    auto colour = [&](int row) {
        QStyleOptionViewItem option;
        // onDrawCell fills the option for column 1 of the row; row 3 is white because it was the
        // last clicked and so is selected while the grid has focus.
        grid->gridDelegate()->onDrawCell(row, 1, option);
        return option.palette.color(QPalette::Text);
    };
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(colour(0), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(colour(1), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(colour(2), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(colour(3), QColor(Qt::white));
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
}

TEST_F(ResultsViewTest, NonFiniteLibraryValuesShowAsTextOnThePagesAndInTheDetails)
{
    // The first line of the first result page, and the actual variable of
    // the third check.
    const std::vector<data::LayoutPage> layout = data::ReadScreenLayout(dm().Tab_ScreenSystem, "Results");
    ASSERT_FALSE(layout.empty());
    const auto page = arrayPlace(layout.front().varGroup, layout.front().lines.front().variable);
    ASSERT_NE(page.first, '\0');
    db::Table& ops = dm().Tab_PlantOp;
    ops.setRecNo(3);
    const auto actual =
        arrayPlace(ops.fieldByName("ActualVarGroup").asString(), ops.fieldByName("ActualVarName").asString());
    ASSERT_NE(actual.first, '\0');
    // The check's actual variable must use column 1, because arrayPlace returns the CalcRefIndex1
    // place.
    ASSERT_EQ(ops.fieldByName("ActualVarColumn").asInteger(), 1);
    ops.first();

    struct Case {
        double value;
        const char* shown;
    };
    for (const Case& c : {Case{std::numeric_limits<double>::quiet_NaN(), "NAN"},
                          Case{std::numeric_limits<double>::infinity(), "INF"},
                          Case{-std::numeric_limits<double>::infinity(), "-INF"}}) {
        // The trend hook runs after the calculation and before the pages
        // are built: the library then holds the value the pages read.
        mainwindow::mainActionHooks().saveTrendData = [&] {
            data::PutAValueIntoArray(page.first, page.second, c.value);
            data::PutAValueIntoArray(actual.first, actual.second, c.value);
        };
        // A previous iteration's run leaves the action disabled, so it is re-enabled before each
        // run.
        results().setEnabled(true);
        ASSERT_TRUE(results().execute()) << c.shown;
        ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
        QStringList firstPage;
        for (QLabel* l : pages().surface(0)->findChildren<QLabel*>())
            firstPage << l->text();
        EXPECT_TRUE(firstPage.contains(c.shown)) << c.shown << ": " << firstPage.join("|").toStdString();

        // The third check is made "Low" so that its details, including the actual value, are
        // shown.
        ops.setRecNo(3);
        ops.edit();
        ops.fieldByName("Result").setAsString("Low");
        ops.post();
        ops.first();
        // Row 0 is clicked first so the click on row 2 always changes the row, even when row 2 was
        // current from the previous iteration.
        clickSummaryRow(0);
        clickSummaryRow(2);
        ASSERT_EQ(ops.recNo(), 3);
        EXPECT_TRUE(label("Lbl_ActualValue")->isVisible()) << c.shown;
        EXPECT_EQ(label("Lbl_ActualValue")->text(), c.shown);
        EXPECT_FALSE(label("Lbl_ActualUnitName")->text().isEmpty()) << c.shown;
        EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    }
    // The hook captures the loop's c by reference, which ends with the loop, so the hook is
    // removed here.
    mainwindow::mainActionHooks().saveTrendData = {};
}

TEST_F(ResultsViewTest, ACheckWhoseActualColumnIsOutOfRangeShowsAnEmptyActualLine)
{
    ASSERT_TRUE(results().execute());
    ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    dbcontrols::DataGrid* grid = results::PlantOpSummary::of(window.get())->grid();
    db::Table& ops = dm().Tab_PlantOp;
    // Columns 0 and 5 are both outside the range the check's actual value can use.
    for (int column : {0, 5}) {
        ops.setRecNo(3);
        ops.edit();
        ops.fieldByName("Result").setAsString("Low");
        ops.fieldByName("ActualBasedOn").setAsInteger(1);
        ops.fieldByName("ActualVarColumn").setAsInteger(column);
        ops.post();
        ops.first();
        clickSummaryRow(0);
        clickSummaryRow(2);
        ASSERT_EQ(ops.recNo(), 3) << column;
        // The rest of the details still show; the Actual line is its caption.
        EXPECT_EQ(label("Lbl_PODetailsTop2")->text(), ops.fieldByName("Description").asString()) << column;
        EXPECT_TRUE(label("Lbl_Actual")->isVisible()) << column;
        EXPECT_EQ(label("Lbl_ActualValue")->text(), "") << column;
        EXPECT_EQ(label("Lbl_ActualUnitName")->text(), "") << column;
        EXPECT_EQ(label("Lbl_ActualText")->text(), "") << column;
        EXPECT_EQ(label("Lbl_NormalText")->text(), ops.fieldByName("NormalText").asString()) << column;
        // Painting the grid again reads nothing of the check.
        grid->viewport()->repaint();
        QApplication::processEvents();
        EXPECT_TRUE(messages->empty()) << column << ": " << messages->texts().join("|").toStdString();
    }
}

} // namespace
