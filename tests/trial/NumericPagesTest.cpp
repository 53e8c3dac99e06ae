/*
 * Checks how BuildNumericPage lays out input and result pages from a screen layout. Each tab name
 * gets one tab. Each group column gets value edits or result labels at fixed design coordinates
 * passed through the form scale, with IDs and units beside them. The helpers select a page's
 * edits, active boxes or labels by asking whether that page's surface contains the widget, because
 * pages() lists the widgets of all pages together. Further tests cover result values too wide for
 * their column, a unit per result line, the error and partial page past 255 rows, a rebuild that
 * keeps typed text, and wrapping multi-line tabs.
 */
#include "PagesFixture.h"

#include "zet/data/CalcLib.h"
#include "zet/data/TDM_System.h"
#include "zet/mainwindow/LeftPanel.h"
#include "zet/mainwindow/MainViews.h"
#include "zet/trial/InputValidation.h"
#include "zet/trial/NumericPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace zet;
using namespace zet::test;
using trial::NumericPages;

namespace {

class NumericPagesTest : public PagesFixture {
protected:
    NumericPages& pages() { return *NumericPages::of(window.get()); }

    // Keeps only the edits inside the page's surface, in the order edits() gives them.
    std::vector<trial::PageValueEdit*> editsOf(int page)
    {
        std::vector<trial::PageValueEdit*> out;
        for (trial::PageValueEdit* e : pages().edits())
            if (pages().surface(page)->isAncestorOf(e))
                out.push_back(e);
        return out;
    }
    std::vector<QCheckBox*> boxesOf(int page)
    {
        std::vector<QCheckBox*> out;
        for (QCheckBox* b : pages().activeBoxes())
            if (pages().surface(page)->isAncestorOf(b))
                out.push_back(b);
        return out;
    }
    QStringList labelTexts(int page)
    {
        QStringList out;
        // Every label on the surface, including header labels such as Description, ID and Unit.
        for (QLabel* l : pages().surface(page)->findChildren<QLabel*>())
            out << l->text();
        return out;
    }
};

TEST_F(NumericPagesTest, InputPagesFromASmallLayout)
{
    addTrial("First");
    // Tab names match regardless of letter case, so PUMPS joins the Pumps tab; NoSuchGroup is
    // absent from the group table, and ZeroGroup has no columns.
    std::vector<LayoutRow> rows = {
        {"Pumps", "Pumps", "Load", "TLoad"},          {"Quad'x", "Quad", "Quad value", "QR"},
        {"PUMPS", "Other", "Flow", "TFlow"}, // the second spelling joins the first tab
        {"Nowhere", "NoSuchGroup", "Loose", "TLoad"}, {"Zero", "ZeroGroup", "Zero", "Z0"},
    };
    // Five more Quad'x rows give that tab six rows, each with four column edits: 24 in all.
    for (int i = 1; i <= 5; ++i)
        rows.push_back({"Quad'x", "Quad", QStringLiteral("Line %1").arg(i), "QR"});
    setLayout("InputGroups", rows);

    trial::BuildNumericPage("InputGroups");
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    // Four tabs: Pumps, Quad'x, Nowhere and Zero.
    ASSERT_EQ(pages().pageCount(), 4);
    QTabWidget* control = window->views()->left()->numericPages();
    // Tab captions are numbered from 1, while pageName returns the bare name.
    EXPECT_EQ(control->tabText(0), "1. Pumps");
    EXPECT_EQ(control->tabText(1), "2. Quad'x");
    EXPECT_EQ(pages().pageName(1), "Quad'x");
    EXPECT_EQ(window->views()->left()->panelHeading()->text(), "Input Data");

    // Both spellings on one tab, with the group of its first row.
    EXPECT_EQ(editsOf(0).size(), 4u);
    for (trial::PageValueEdit* e : editsOf(0))
        EXPECT_EQ(e->group, "Pumps");
    EXPECT_EQ(editsOf(0)[2]->fieldName, "TFlow1");

    // Four columns: edits at 370, 440, 510, 580; row 5 of tab 2 reads 2.5.
    const auto quad = editsOf(1);
    ASSERT_EQ(quad.size(), 24u);
    const ui::FormScale scale = pageScale();
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(quad[std::size_t(n)]->x(), scale.x(370 + 70 * n));
        // The first-row edit sits 4 above the row's label line at InputPitch + 30.
        EXPECT_EQ(quad[std::size_t(n)]->y(), scale.y(1 * trial::InputPitch + 30 - 4));
        EXPECT_EQ(quad[std::size_t(n)]->width(), scale.x(55));
    }
    QLabel* id = labelAt(1, 260, 5 * trial::InputPitch + 30);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), "2.5");
    QLabel* unit = labelAt(1, 290, 5 * trial::InputPitch + 30);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->text(), "kW");
    // One active box per column above the first row at y 33; the fourth box lines up with the
    // fourth edit at x 580 and is checked.
    ASSERT_EQ(boxesOf(1).size(), 4u);
    EXPECT_EQ(boxesOf(1)[3]->x(), scale.x(580));
    EXPECT_EQ(boxesOf(1)[3]->y(), scale.y(33));
    EXPECT_TRUE(boxesOf(1)[3]->isChecked());
    EXPECT_TRUE(labelTexts(1).contains("Q4"));

    // A group that is not in the group table: labels and units, no columns.
    EXPECT_TRUE(editsOf(2).empty());
    EXPECT_TRUE(boxesOf(2).empty());
    EXPECT_TRUE(labelTexts(2).contains("Loose"));
    EXPECT_TRUE(labelTexts(2).contains("Unit"));

    // A group of 0 columns: Description, ID and Unit only.
    EXPECT_TRUE(editsOf(3).empty());
    const QStringList zero = labelTexts(3);
    EXPECT_TRUE(zero.contains("Description"));
    EXPECT_TRUE(zero.contains("ID"));
    EXPECT_TRUE(zero.contains("Unit"));
    // Building leaves the screen-system table unfiltered.
    EXPECT_FALSE(data::DM_System->Tab_ScreenSystem.filtered());
}

TEST_F(NumericPagesTest, ResultPagesShowLibraryValuesOrError)
{
    addTrial("First");
    setLayout("Results", {{"Res", "Quad", "Quad value", "QR"}, {"Res", "Quad", "Unknown", "NoSuchVar"}});
    // B at index 3 holds 12.345; the third column of the Quad row reads it and shows 12.35.
    data::PutAValueIntoArray('B', 3, 12.345);

    trial::BuildNumericPage("Results");
    EXPECT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    ASSERT_EQ(pages().pageCount(), 1);
    EXPECT_EQ(window->views()->left()->panelHeading()->text(), "Numeric Results");
    // Result rows are spaced by ResultPitch; the value labels sit at x 340 + 70n and are 55 wide
    // after scaling.
    const int row1 = 1 * trial::ResultPitch + 30;
    const int row2 = 2 * trial::ResultPitch + 30;
    for (int n = 0; n < 4; ++n) {
        QLabel* value = labelAt(0, 340 + 70 * n, row1);
        ASSERT_TRUE(value) << n;
        EXPECT_EQ(value->width(), pageScale().x(55));
        QLabel* error = labelAt(0, 340 + 70 * n, row2);
        ASSERT_TRUE(error) << n;
        // NoSuchVar yields no value, so every column of its row reads Error.
        EXPECT_EQ(error->text(), "Error");
    }
    EXPECT_EQ(labelAt(0, 480, row1)->text(), "12.35");
    EXPECT_EQ(labelAt(0, 260, row1)->text(), "kW");
    // Result pages carry no edits.
    EXPECT_TRUE(pages().edits().empty());
}

// A value that its column cannot hold is never cut to its last digits:
// beyond 18 integer digits it is written with an exponent, and a text wider
// than the column shows as a row of '#' with the whole text as its hint.
TEST_F(NumericPagesTest, ResultValuesTooWideForTheirColumn)
{
    addTrial("First");
    setLayout("Results", {{"Res", "Quad", "Quad value", "QR"}});
    const struct {
        double value;
        QString whole; // the text of the value
        bool fits;
    } cases[] = {{1e300, "1E300", true}, {123456789012.5, "123456789012.50", false}, {99.5, "99.50", true}};
    // 1e300 fits as "1E300", and 99.50 fits. 123456789012.5 with two decimals is a 15-character
    // text, which is too wide, so the label shows only '#' and carries the whole text as its
    // tooltip.
    for (const auto& c : cases) {
        data::PutAValueIntoArray('B', 3, c.value);
        // Rebuilt for each case so the label picks up the new B3.
        trial::BuildNumericPage("Results");
        QLabel* value = labelAt(0, 480, 1 * trial::ResultPitch + 30); // column 3 reads B3
        ASSERT_TRUE(value) << c.value;
        if (c.fits) {
            EXPECT_EQ(value->text(), c.whole) << c.value;
            EXPECT_TRUE(value->toolTip().isEmpty()) << c.value;
        } else {
            EXPECT_FALSE(value->text().isEmpty()) << c.value;
            EXPECT_EQ(value->text(), QString(value->text().size(), QLatin1Char('#'))) << c.value;
            EXPECT_EQ(value->toolTip(), c.whole) << c.value;
        }
    }
}

TEST_F(NumericPagesTest, ResultLinesConvertAndShowEachTheirOwnUnit)
{
    // Lines of three units in turn, one of them missing from the units
    // table, and the first unit again.
    db::Table& vars = data::DM_System->Tab_VarConfig;
    // Adds a calculated Quad variable that reads array B at index, with its unit and two decimals.
    const auto addVariable = [&](const QString& name, const QString& unit, int index) {
        vars.append();
        vars.fieldByName("VarGroup").setAsString("Quad");
        vars.fieldByName("VarName").setAsString(name);
        vars.fieldByName("VarType").setAsString("Calculated");
        vars.fieldByName("CalcRefArray").setAsString("B");
        vars.fieldByName("CalcRefIndex1").setAsInteger(index);
        vars.fieldByName("Unit").setAsString(unit);
        vars.fieldByName("Decimals").setAsInteger(2);
        vars.post();
    };
    addVariable("QT", "t/h", 11);  // displayed "t/h", 0.001 of the library's kg/h
    addVariable("QN", "Nope", 21); // no such unit: no unit text, no conversion
    addVariable("QK", "kW", 31);
    addTrial("First");
    setLayout("Results", {{"Res", "Quad", "Power", "QR"},
                          {"Res", "Quad", "Steam", "QT"},
                          {"Res", "Quad", "Unknown unit", "QN"},
                          {"Res", "Quad", "Power again", "QK"}});
    data::PutAValueIntoArray('B', 1, 12.345);
    data::PutAValueIntoArray('B', 11, 5000);
    data::PutAValueIntoArray('B', 21, 7.5);
    data::PutAValueIntoArray('B', 31, 3.25);

    trial::BuildNumericPage("Results");
    ASSERT_TRUE(messages->empty()) << messages->texts().join("|").toStdString();
    const auto row = [](int r) { return r * trial::ResultPitch + 30; };
    const struct {
        const char* unit;
        const char* value;
    } expected[] = {{"kW", "12.35"}, {"t/h", "5.00"}, {"", "7.50"}, {"kW", "3.25"}};
    for (int r = 1; r <= 4; ++r) {
        QLabel* unit = labelAt(0, 260, row(r));
        QLabel* value = labelAt(0, 340, row(r));
        ASSERT_TRUE(unit && value) << r;
        EXPECT_EQ(unit->text(), expected[r - 1].unit) << r;
        EXPECT_EQ(value->text(), expected[r - 1].value) << r;
        // Sized to its text, as a label of its own measures it.
        QLabel probe(unit->text());
        probe.setFont(unit->font());
        probe.adjustSize();
        EXPECT_EQ(unit->size(), probe.size()) << r;
    }
}

TEST_F(NumericPagesTest, TooManyRowsShowTheErrorAndAPartialPage)
{
    addTrial("First");
    std::vector<LayoutRow> rows;
    // 256 rows on one tab: the build stops after 255 rows, 255 × 3 Trio edits, and reports
    // PageBuildErrorText once.
    for (int i = 1; i <= 256; ++i)
        rows.push_back({"Long", "Trio", QStringLiteral("Line %1").arg(i), "T3"});
    rows.push_back({"After", "Trio", "Never built", "T3"});
    setLayout("InputGroups", rows);

    trial::BuildNumericPage("InputGroups");
    ASSERT_EQ(messages->texts(), QStringList{trial::PageBuildErrorText});
    // The After tab exists, but it was never filled.
    EXPECT_EQ(pages().pageCount(), 2);
    EXPECT_EQ(editsOf(0).size(), 255u * 3);
    EXPECT_TRUE(editsOf(1).empty());
    // The numeric panel is shown despite the error.
    EXPECT_TRUE(window->views()->left()->numericPanel()->isVisibleTo(window.get()));
}

TEST_F(NumericPagesTest, TooManyResultRowsShowTheErrorAndAPartialPage)
{
    addTrial("First");
    std::vector<LayoutRow> rows;
    for (int i = 1; i <= 256; ++i)
        rows.push_back({"Long", "Trio", QStringLiteral("Line %1").arg(i), "T3"});
    rows.push_back({"After", "Trio", "Never built", "T3"});
    setLayout("Results", rows);
    window->show();

    trial::BuildNumericPage("Results");
    ASSERT_EQ(messages->texts(), QStringList{trial::PageBuildErrorText});
    ASSERT_EQ(pages().pageCount(), 2);
    const QStringList first = labelTexts(0);
    EXPECT_TRUE(first.contains("Line 255"));
    EXPECT_FALSE(first.contains("Line 256"));
    EXPECT_EQ(first.count("Error"), 0);
    // bottomLines holds one entry per built row: 255.
    EXPECT_EQ(pages().surface(0)->bottomLines.size(), 255u);
    // The description of row 255 at x 10 is the last label built.
    QLabel* last = labelAt(0, 10, 255 * trial::ResultPitch + 30);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text(), "Line 255");
    EXPECT_TRUE(last->isVisible());

    // The page after the failure was never reached: it stays empty when shown.
    QTabBar* tabs = pages().pageControl()->tabBar();
    // Showing the unfilled tab neither builds it nor raises a second message.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(pages().pageControl()->currentIndex(), 1);
    EXPECT_TRUE(labelTexts(1).isEmpty()) << labelTexts(1).join("|").toStdString();
    EXPECT_EQ(messages->texts().size(), 1);
}

TEST_F(NumericPagesTest, ANewBuildKeepsATypedValueAndRunsNoHandlers)
{
    const QDateTime key = addTrial("First", {{"T31", 5.0}});
    setLayout("InputGroups", {{"Trio", "Trio", "T", "T3"}});
    window->show();
    trial::BuildNumericPage("InputGroups");
    trial::PageValueEdit* edit = editsOf(0)[0];
    edit->setFocus();
    // Ctrl+A and then typing replaces the shown 5 with 6.5 in the edit only.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "6.5");
    trial::BuildNumericPage("InputGroups");
    // The typed text went into the field; nothing was posted by a handler
    // of the old build.
    EXPECT_EQ(trial().fieldByName("T31").asFloat(), 6.5);
    // The rebuild left the change unposted, so the test posts it itself.
    trial().post();
    EXPECT_EQ(storedTrialValue(key, "T31").toDouble(), 6.5);
}

TEST_F(NumericPagesTest, MultiLineTabsWrap)
{
    addTrial("First");
    std::vector<LayoutRow> rows;
    for (int i = 1; i <= 12; ++i)
        rows.push_back({QStringLiteral("A rather long tab name %1").arg(i), "Trio", "T", "T3"});
    setLayout("InputGroups", rows);
    // MultiLinePageControl replaces the tab widget's own bar with a WrappingTabBar that holds all
    // twelve tabs over more than one line.
    setOption("MultiLinePageControl", true);
    window->show();
    trial::BuildNumericPage("InputGroups");
    mainwindow::WrappingTabBar* bar = pages().wrappingTabBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(window->views()->left()->numericPages()->tabBar()->isVisible());
    EXPECT_EQ(bar->count(), 12);
    EXPECT_GT(bar->lineCount(), 1);
    // Clicking a wrapped tab selects the same index in the tab widget.
    QTest::mouseClick(bar->tab(3), Qt::LeftButton);
    EXPECT_EQ(window->views()->left()->numericPages()->currentIndex(), 3);

    // Turning the option off and rebuilding hides the wrapping bar and shows the tab widget's own
    // bar again.
    setOption("MultiLinePageControl", false);
    trial::BuildNumericPage("InputGroups");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(window->views()->left()->numericPages()->tabBar()->isVisible());
}

} // namespace
