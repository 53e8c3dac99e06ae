// What a user does with the focus, a question box, Enter or a drop-down list
// changes the row meant and nothing else: questions come up as real boxes
// that take the focus and are answered by keys; list entries are chosen in
// the opened list. Checked on disk.

#include "DemoInstallation.h"
#include "TableRows.h"
#include "UserInput.h"

#include "zet/config/TFrm_ScreenSystem.h"
#include "zet/config/TFrm_SystemConst.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/dbcontrols/GridDelegate.h"
#include "zet/xyplot/TFrm_XYPlotConfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace zet;
using data::DM_System;
using zet::test::accelerator;
using zet::test::answerNextBox;
using zet::test::clickAt;
using zet::test::clickCell;
using zet::test::columnTitled;
using zet::test::pressKey;
using zet::test::settle;
using zet::test::typeKeys;
using zet::test::waitUntil;

namespace {

// Reads the table's file from disk through AllRows and returns the field of every row as text, in
// the order AllRows gives them; an empty table gives an empty list. The tests compare these lists
// before and after an action, so a change in order counts as a change.
QStringList storedField(const db::Table& table, const QString& field)
{
    QStringList out;
    for (const auto& row : zet::test::AllRows(table.tablePath()))
        out << row.at(field).toString();
    return out;
}

// ---- Deleting while a new row is being inserted ---------------------------

class DeleteWhileInserting : public ::testing::Test {
protected:
    // The members demo and boxes are built before this body runs, so the data module is created
    // only once the demo installation exists.
    DeleteWhileInserting() { data::CreateDataModule(); }

    zet::test::DemoInstallation demo;
    zet::test::RealMessageBoxes boxes;
};

// Each of the two deletes is tried on a freshly inserted, unposted row, and afterwards the
// descriptions on disk must equal the ones read before. The last step deletes a stored row, to
// show that the question then carries its description.
TEST_F(DeleteWhileInserting, SystemConstantsRemovesOnlyTheNewRowByEitherDelete)
{
    db::Table& table = DM_System->Tab_SystemConst;
    const QStringList before = storedField(table, "Description");
    // At least three rows are needed, because the last step deletes grid row 2 and reads
    // before.at(2).
    ASSERT_GE(before.size(), 3);

    config::TFrm_SystemConst dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.DBGrid_SystemConst;

    // name labels the trace, press sends the keys that delete, and question is the exact text the
    // box must show.
    struct Way {
        const char* name;
        std::function<void()> press;
        QString question;
    };
    // The Alt+D question ends in ": " with nothing after it, because the new row has no
    // description yet; for a stored row the description follows, as checked at 530.
    const std::vector<Way> ways{
        {"Delete Line", [&] { pressKey(Qt::Key_D, Qt::AltModifier); },
         "Are you sure you want to delete the line : "},
        {"Ctrl+Delete", [] { pressKey(Qt::Key_Delete, Qt::ControlModifier); }, "Delete record?"},
    };
    // Every pass starts again from grid row 1, so the insert of one pass never carries into the
    // next.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        clickCell(grid, 1, "Description");
        accelerator(dialog.Cmd_InsertLine, Qt::Key_I);
        // Insert state shows that the new row exists only in the dataset and has not been posted.
        ASSERT_EQ(table.state(), db::DataSetState::Insert);
        // answerNextBox runs the delete, answers the one box it raises with Y and returns the
        // box's text.
        const QString asked = answerNextBox(way.press, Qt::Key_Y);
        EXPECT_EQ(asked, way.question);
        settle();
        EXPECT_TRUE(dialog.isVisible());
        // Back in Browse means the unposted row was dropped rather than saved and then deleted.
        EXPECT_EQ(table.state(), db::DataSetState::Browse);
        EXPECT_EQ(storedField(table, "Description"), before) << "a stored row was deleted";
    }

    // A stored row is deleted by its name.
    clickCell(grid, 2, "Description");
    // This relies on grid row 2 and the third row read from disk being the same row.
    const QString third = before.at(2);
    const QString asked = answerNextBox([] { pressKey(Qt::Key_D, Qt::AltModifier); }, Qt::Key_Y);
    EXPECT_EQ(asked, "Are you sure you want to delete the line : " + third);
    QStringList expected = before;
    expected.removeAt(2);
    EXPECT_EQ(storedField(table, "Description"), expected);
    // reject closes the dialog without OK; the deletion checked above is already on disk.
    dialog.reject();
}

TEST_F(DeleteWhileInserting, ScreenLayoutRemovesOnlyTheNewRow)
{
    db::Table& table = DM_System->Tab_ScreenSystem;
    const QStringList before = storedField(table, "Label");
    // Set before the dialog is built, so that its construction and BuildTabs both see this layout.
    config::LayoutScreen = QStringLiteral("InputGroups");
    config::TFrm_ScreenSystem dialog;
    dialog.BuildTabs();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.DBGrid_ScreenSystem;
    // Row 1 is clicked below, so the grid needs two rows at least.
    ASSERT_GE(grid->gridModel()->rowCount(), 2);

    clickCell(grid, 1, "Description");
    accelerator(dialog.Cmd_InsertLine, Qt::Key_I);
    ASSERT_EQ(table.state(), db::DataSetState::Insert);
    // The grid's own delete, with the focus still in the grid.
    EXPECT_EQ(answerNextBox([] { pressKey(Qt::Key_Delete, Qt::ControlModifier); }, Qt::Key_Y), "Delete record?");
    settle();
    EXPECT_EQ(table.state(), db::DataSetState::Browse);
    // The Label field is compared here, not Description, because this table is read by Label.
    EXPECT_EQ(storedField(table, "Label"), before) << "a stored row was deleted";
    dialog.reject();
}

// The new row gets an Index below every stored one, so if the grid orders by Index the row may
// move to the top once it is posted. The click must still land on the row that was shown under the
// pointer.
TEST_F(DeleteWhileInserting, AClickFromANewRowThatSortsFirstLandsOnTheRowClicked)
{
    db::Table& table = DM_System->Tab_SystemConst;
    // Starting at 0 means an all-positive table gives lowest 0 and firstIndex "-1". Indexes {3, 5,
    // -2} give lowest -2 and firstIndex "-3". Text that is not a number reads as 0.
    int lowest = 0;
    for (const QString& index : storedField(table, "Index"))
        lowest = std::min(lowest, index.toInt());
    const QString firstIndex = QString::number(lowest - 1);

    config::TFrm_SystemConst dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.DBGrid_SystemConst;
    // Row 3 is used for the insert and row 10 for the click, so the grid needs at least 12 rows.
    ASSERT_GE(grid->gridModel()->rowCount(), 12);

    // A new row at the fourth line, with a key that sorts before every row.
    clickCell(grid, 3, "Description");
    accelerator(dialog.Cmd_InsertLine, Qt::Key_I);
    ASSERT_EQ(table.state(), db::DataSetState::Insert);
    // Each cell is opened with F2 before typing, so the keys go into the cell editor and not to
    // the grid.
    clickCell(grid, 3, "Index");
    pressKey(Qt::Key_F2);
    typeKeys(firstIndex);
    clickCell(grid, 3, "Description");
    pressKey(Qt::Key_F2);
    typeKeys("Brand new");

    // A click on a line further down stores the new row and stands on the
    // line clicked, whose value Enter then stores.
    const QString clicked =
        grid->gridModel()->index(10, columnTitled(grid, "Description")).data().toString();
    // clicked was read before this click, while the new row still sat at row 3. The click posts
    // the new row, and the table's current record must then be the row that showed that
    // description.
    clickCell(grid, 10, "Value");
    EXPECT_EQ(table.fieldByName("Description").asString(), clicked);
    pressKey(Qt::Key_F2);
    // Ctrl+A selects the whole cell text, so the typed text replaces the old value instead of
    // joining it.
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("12.5");
    // Return stores the value. The wait below expects it to close the dialog as well.
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));

    bool foundNew = false;
    bool foundClicked = false;
    // The rows are scanned on disk. The new row must keep its low Index, the clicked row must hold
    // 12.5, and no other row may hold 12.5. The last check assumes no stored row held 12.5 before.
    for (const auto& row : zet::test::AllRows(table.tablePath())) {
        const QString description = row.at("Description").toString();
        if (description == "Brand new") {
            foundNew = true;
            EXPECT_EQ(row.at("Index").toString(), firstIndex);
        } else if (description == clicked) {
            foundClicked = true;
            EXPECT_DOUBLE_EQ(row.at("Value").toDouble(), 12.5) << "the value went to another row";
        } else {
            EXPECT_NE(row.at("Value").toDouble(), 12.5) << description << " took the value";
        }
    }
    EXPECT_TRUE(foundNew);
    EXPECT_TRUE(foundClicked);
}

// ---- A refused cell value and the ways to OK -------------------------------

// The ways towards OK, and Tab, the way to the next cell.
enum class ToOk { Enter, Accelerator, Click, Tab };

// column is the grid title that clickCell and columnTitled look for, and field is the name of the
// same value on disk. typed is the refused text, and message is the exact text of the box it
// raises.
struct RefusedCase {
    const char* name;
    ToOk way;
    QString column; // its title
    QString field;
    QString typed;
    QString message;
};

// The fixture is set up as DeleteWhileInserting is, but takes one RefusedCase per instance.
class RefusedCell : public ::testing::TestWithParam<RefusedCase> {
protected:
    RefusedCell() { data::CreateDataModule(); }

    zet::test::DemoInstallation demo;
    zet::test::RealMessageBoxes boxes;
};

TEST_P(RefusedCell, KeepsTheDialogOpenOnTheCellAndPostsNothing)
{
    const RefusedCase& c = GetParam();
    db::Table& table = DM_System->Tab_SystemConst;
    const auto before = zet::test::AllRows(table.tablePath());
    // Row 0 is edited, so the table must not be empty.
    ASSERT_FALSE(before.empty());

    config::TFrm_SystemConst dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* grid = dialog.DBGrid_SystemConst;
    // Looked up once, so that the cursor can be checked against this column after the refusal.
    const int column = columnTitled(grid, c.column);

    // Another cell of the row changed first: it must not be posted either.
    clickCell(grid, 0, "Description");
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("Changed");
    clickCell(grid, 0, c.column);
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys(c.typed);
    settle();

    // The way to OK runs inside answerNextBox, and the box is answered with Return. Tab is
    // included because moving to the next cell meets the same refusal.
    const QString message = answerNextBox(
        [&] {
            switch (c.way) {
            case ToOk::Enter:
                pressKey(Qt::Key_Return);
                break;
            case ToOk::Accelerator:
                accelerator(dialog.Cmd_OK, Qt::Key_O);
                break;
            case ToOk::Click:
                clickAt(dialog.Cmd_OK);
                break;
            case ToOk::Tab:
                pressKey(Qt::Key_Tab);
                break;
            }
        },
        Qt::Key_Return);
    EXPECT_EQ(message, c.message);
    settle();
    ASSERT_TRUE(dialog.isVisible()) << "the dialog closed over a refused value";
    // Every field of every row is compared, so a partial post would also fail here.
    EXPECT_EQ(zet::test::AllRows(table.tablePath()), before) << "the row was posted";

    // On that cell, the refused text still in its editor.
    auto* editor =
        qobject_cast<QLineEdit*>(static_cast<dbcontrols::GridDelegate*>(grid->itemDelegate())->openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(waitUntil([editor] { return editor->hasFocus(); }, 5000)) << "the focus left the cell";
    EXPECT_EQ(editor->text(), c.typed);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), column);

    // Put right, Enter stores the row and closes the dialog.
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("7");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));
    const auto after = zet::test::AllRows(table.tablePath());
    // The row count is unchanged, so the edit updated row 0 and did not add a row. after.front()
    // is taken to be grid row 0.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.front().at("Description").toString(), "Changed");
    EXPECT_EQ(after.front().at(c.field).toInt(), 7);
}

using RefusedCellCancel = DeleteWhileInserting;

TEST_F(RefusedCellCancel, ClosesTheDialogAndStoresNothing)
{
    db::Table& table = DM_System->Tab_SystemConst;
    const auto before = zet::test::AllRows(table.tablePath());
    config::TFrm_SystemConst dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Value is a floating point field, so "abc" is refused as soon as the focus tries to leave the
    // cell.
    clickCell(dialog.DBGrid_SystemConst, 0, "Value");
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("abc");
    EXPECT_EQ(answerNextBox([&] { clickAt(dialog.Cmd_Cancel); }, Qt::Key_Return),
              "'abc' is not a valid floating point value");
    // The click that met the refusal may be spent on its message; Cancel
    // then closes the dialog at the next click.
    settle();
    if (dialog.isVisible())
        clickAt(dialog.Cmd_Cancel);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000)) << "Cancel did not close the dialog";
    // Nothing is stored, neither "abc" nor any other part of the row.
    EXPECT_EQ(zet::test::AllRows(table.tablePath()), before);
}

// Six cases are run. The name field becomes each test's name through the last lambda. "1,5" uses a
// comma and is refused as a floating point value. The Tab case expects the same message as the
// ways that lead to OK.
INSTANTIATE_TEST_SUITE_P(WaysToOk, RefusedCell,
                         ::testing::Values(
                             RefusedCase{"Enter", ToOk::Enter, "Value", "Value", "1,5",
                                         "'1,5' is not a valid floating point value"},
                             RefusedCase{"AltO", ToOk::Accelerator, "Value", "Value", "abc",
                                         "'abc' is not a valid floating point value"},
                             RefusedCase{"ClickOK", ToOk::Click, "Value", "Value", "1,5",
                                         "'1,5' is not a valid floating point value"},
                             RefusedCase{"Tab", ToOk::Tab, "Value", "Value", "1,5",
                                         "'1,5' is not a valid floating point value"},
                             // An integer field refuses a fraction rather than round it.
                             RefusedCase{"IntegerEnter", ToOk::Enter, "Index", "Index", "3.7",
                                         "'3.7' is not a valid integer value"},
                             RefusedCase{"IntegerAltO", ToOk::Accelerator, "Index", "Index", "abc",
                                         "'abc' is not a valid integer value"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A list choice is handled with the entry chosen ------------------------

class XYPlotGroups : public ::testing::Test {
protected:
    // Builds a map from each variable group to its NumColumns by walking every VarGroup row. If a
    // name appears twice, the later row wins. The walk leaves that table's cursor at its end.
    XYPlotGroups()
    {
        data::CreateDataModule();
        db::Table& groups = DM_System->Tab_VarGroup;
        for (groups.first(); !groups.eof(); groups.next())
            columns[groups.fieldByName("VarGroup").asString()] =
                groups.fieldByName("NumColumns").asInteger();
    }

    // The plot file is read fresh from disk on every call, and the field of the first row whose
    // PlotID equals plotId is returned. If there is no such row, a failure is recorded and an
    // empty string is returned.
    QString stored(const QString& field) const
    {
        const auto rows = zet::test::AllRows(plots().tablePath());
        for (const auto& row : rows)
            if (row.at("PlotID").toString() == plotId)
                return row.at(field).toString();
        ADD_FAILURE() << "no plot " << plotId;
        return {};
    }
    db::Table& plots() const { return DM_System->Tab_XYPlotConfig; }
    // A plot row as an older version could have left it.
    void addPlot(const QString& id, const std::map<QString, QVariant>& fields)
    {
        db::Table& t = plots();
        // Only PlotID and the fields given are set on the new row, and post writes it to disk.
        t.append();
        t.fieldByName("PlotID").setAsString(id);
        for (const auto& [name, value] : fields)
            t.fieldByName(name).setAsVariant(value);
        t.post();
    }
    // The dialog shown on the plot's tab, reached by a click on it.
    void showPlot(xyplot::TFrm_XYPlotConfig& dialog, const QString& id)
    {
        // plotId is set first, so stored() looks at this plot even when no tab matches.
        plotId = id;
        QTabBar* tabs = dialog.TabCtr;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) != id)
                continue;
            // A tab that is already current is not clicked again.
            if (tabs->currentIndex() != i)
                clickAt(tabs, tabs->tabRect(i).center());
            settle();
            // The current record of the table must follow the chosen tab.
            ASSERT_EQ(plots().fieldByName("PlotID").asString(), id);
            return;
        }
        // FAIL and ASSERT here return from this helper only; the calling test carries on.
        FAIL() << "no tab " << id;
    }
    // An unreadable file gives an empty array. The tests compare these arrays byte for byte to
    // prove that nothing was written.
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    zet::test::DemoInstallation demo;
    zet::test::RealMessageBoxes boxes;
    std::map<QString, int> columns;
    QString plotId;
};

TEST_F(XYPlotGroups, TheChosenXGroupIsCopiedToYByClickAndByKeys)
{
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // plotId is taken from the record that is current when the dialog opens.
    plotId = plots().fieldByName("PlotID").asString();
    auto* x = dialog.DBLookupCmb_XVarGroup;
    // The test uses entries pick and pick - 1, so at least three entries are needed.
    ASSERT_GE(x->count(), 3);
    const QString was = stored("XVarGroup");

    // By click: an entry other than the one shown.
    const int pick = x->findText(was) == 1 ? 2 : 1;
    const QString clicked = x->itemText(pick);
    zet::test::chooseByClick(x, clicked);
    settle();
    EXPECT_EQ(stored("XVarGroup"), clicked);
    // Y takes the X group that was chosen; the displayed text of the Y box is checked as well.
    EXPECT_EQ(stored("YVarGroup"), clicked);
    EXPECT_EQ(dialog.DBLookupCmb_YVarGroup->displayedText(), clicked);

    // By keys: open the list, Up, Return. The Return takes the row and is
    // not the dialog's OK as well.
    zet::test::openList(x);
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Return);
    // Waiting for the popup to close makes sure Return was taken by the list.
    ASSERT_TRUE(waitUntil([x] { return !x->view()->isVisible(); }, 5000));
    settle();
    // The dialog still being open shows that the same Return did not also act as OK.
    ASSERT_TRUE(dialog.isVisible());
    const QString keyed = x->itemText(pick - 1);
    EXPECT_EQ(stored("XVarGroup"), keyed);
    EXPECT_EQ(stored("YVarGroup"), keyed);
    EXPECT_EQ(dialog.DBLookupCmb_YVarGroup->displayedText(), keyed);
    dialog.close();
}

TEST_F(XYPlotGroups, EscapeInAnOpenListChangesNothingAndLeavesTheDialogOpen)
{
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    plotId = plots().fieldByName("PlotID").asString();
    // This snapshot covers every way of opening both lists below.
    const QByteArray before = fileBytes(plots().tablePath());
    // The list opened by a click, then on the focused box by Space, F4 and
    // Alt+Down: each Esc closes the list only.
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> openingKeys = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
    for (auto* list : {dialog.DBLookupCmb_XVarGroup, dialog.DBLookupCmb_YVarGroup}) {
        // Way 0 opens the list by a click; ways 1 to 3 use the keys of openingKeys in order.
        for (std::size_t way = 0; way <= openingKeys.size(); ++way) {
            const std::string how = way == 0 ? "by click" : "by key " + std::to_string(way);
            if (way == 0) {
                zet::test::openList(list);
            } else {
                // Each key way expects the focus to be left on the box after the previous Esc.
                ASSERT_EQ(QApplication::focusWidget(), list) << how;
                pressKey(openingKeys[way - 1].first, openingKeys[way - 1].second);
                ASSERT_TRUE(waitUntil([list] { return list->view()->isVisible(); }, 5000)) << how;
            }
            // Down moves the highlight first, so an Esc that kept the highlighted entry would
            // change the file.
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([list] { return !list->view()->isVisible(); }, 5000)) << how;
            settle();
            ASSERT_TRUE(dialog.isVisible()) << list->objectName().toStdString() << " opened " << how;
            EXPECT_TRUE(fileBytes(plots().tablePath()) == before) << list->objectName() << " changed the table";
        }
    }
    // Esc outside any list is the dialog's Cancel.
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&dialog] { return !dialog.isVisible(); }, 5000));
    EXPECT_TRUE(fileBytes(plots().tablePath()) == before);
}

TEST_F(XYPlotGroups, AYGroupOfAnotherColumnCountIsWarnedAndNotStored)
{
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    plotId = plots().fieldByName("PlotID").asString();
    const QString xGroup = stored("XVarGroup");
    // The X group must have a known column count, or no other group can be told apart from it.
    ASSERT_TRUE(columns.count(xGroup)) << xGroup;
    auto* y = dialog.DBLookupCmb_YVarGroup;
    QString other;
    // Takes the first Y entry whose column count differs from X's. Entries that are not in the map
    // are skipped.
    for (int i = 0; i < y->count() && other.isEmpty(); ++i)
        if (columns.count(y->itemText(i)) && columns[y->itemText(i)] != columns[xGroup])
            other = y->itemText(i);
    ASSERT_FALSE(other.isEmpty()) << "the demo has groups of one column count only";

    const QString warning = answerNextBox([&] { zet::test::chooseByClick(y, other); }, Qt::Key_Return);
    EXPECT_EQ(warning, xGroup + " and " + other +
                           " contains different number of columns.\n"
                           "Please select variable groups with the same number of columns.");
    settle();
    // The refused group is not stored, and the previous Y group is not kept in its place either.
    EXPECT_EQ(stored("YVarGroup"), QString());
    EXPECT_EQ(stored("XVarGroup"), xGroup);
    EXPECT_EQ(y->displayedText(), QString());
    // A later store of the row (a Clear button writes what the controls
    // show) keeps the refused group out.
    clickAt(dialog.Cmd_ClearRef[2]);
    settle();
    EXPECT_EQ(stored("YVarGroup"), QString());

    // The same by keys in the open list.
    const QString keyed = answerNextBox(
        [&] {
            // Home moves to the top, then Down is pressed once per index up to the entry. For
            // example, an entry at index 4 takes four presses of Down.
            zet::test::openList(y);
            pressKey(Qt::Key_Home);
            for (int i = 0; i < y->findText(other); ++i)
                pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Return);
        },
        Qt::Key_Return);
    EXPECT_EQ(keyed, warning);
    settle();
    EXPECT_EQ(y->displayedText(), QString());
    clickAt(dialog.Cmd_ClearRef[2]);
    settle();
    EXPECT_EQ(stored("YVarGroup"), QString());
    dialog.close();
}

// ---- A change on the closed list is a choice -------------------------------

struct ClosedWay {
    const char* name;
    std::function<void(QComboBox*)> act; // one entry down the closed box
};

// gtest uses PrintTo to show a parameter, so a failure names the way instead of printing raw
// bytes.
void PrintTo(const ClosedWay& way, std::ostream* out)
{
    *out << way.name;
}

// XYPlotGroups supplies the setup and helpers, and WithParamInterface supplies the ClosedWay that
// each TEST_P reads through GetParam.
class XYPlotClosedList : public XYPlotGroups, public ::testing::WithParamInterface<ClosedWay> {
protected:
    // The base constructor has already created the data module and filled columns when this plot
    // is added.
    XYPlotClosedList()
    {
        // One-column groups on both axes; "Boilers" (two columns) follows
        // "Boiler Plant" in the lists.
        addPlot("Closed Box", {{"XVarGroup", "Boiler Plant"},
                               {"XVarName", "Steam flow"},
                               {"YVarGroup", "Boiler Plant"},
                               {"YVarName", "Efficiency"}});
    }
};

TEST_P(XYPlotClosedList, AnXGroupChangedOnTheClosedListIsFollowedByY)
{
    // These checks pin the demo data the test depends on: one column for "Boiler Plant" and two
    // for "Boilers".
    ASSERT_EQ(columns["Boiler Plant"], 1);
    ASSERT_EQ(columns["Boilers"], 2);
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    showPlot(dialog, "Closed Box");
    auto* x = dialog.DBLookupCmb_XVarGroup;
    ASSERT_EQ(x->currentText(), "Boiler Plant");
    ASSERT_EQ(x->itemText(x->currentIndex() + 1), "Boilers");

    GetParam().act(x);
    settle();
    // The change was made without opening the popup.
    EXPECT_FALSE(x->view()->isVisible());
    EXPECT_EQ(stored("XVarGroup"), "Boilers");
    EXPECT_EQ(stored("YVarGroup"), "Boilers") << "Y did not follow X";
    // Changing the group clears both variable names.
    EXPECT_EQ(stored("XVarName"), QString());
    EXPECT_EQ(stored("YVarName"), QString());
    EXPECT_EQ(dialog.DBLookupCmb_YVarGroup->displayedText(), "Boilers");
    // Spinners for columns up to 2 show and the one for column 3 does not, matching the two
    // columns of "Boilers".
    EXPECT_TRUE(dialog.findChild<QSpinBox*>("DBSpin_Var2Width")->isVisible())
        << "the rows do not follow the X group";
    EXPECT_FALSE(dialog.findChild<QSpinBox*>("DBSpin_Var3Width")->isVisible());
    dialog.close();
}

TEST_P(XYPlotClosedList, AYGroupOfAnotherColumnCountOnTheClosedListIsWarnedAndNotStored)
{
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    showPlot(dialog, "Closed Box");
    auto* y = dialog.DBLookupCmb_YVarGroup;
    ASSERT_EQ(y->currentText(), "Boiler Plant");

    // One step down from "Boiler Plant" reaches "Boilers", whose column count differs from X's, so
    // the warning comes up.
    const QString warning = answerNextBox([&] { GetParam().act(y); }, Qt::Key_Return);
    EXPECT_EQ(warning, "Boiler Plant and Boilers contains different number of columns.\n"
                       "Please select variable groups with the same number of columns.");
    settle();
    EXPECT_EQ(stored("XVarGroup"), "Boiler Plant");
    EXPECT_EQ(stored("YVarGroup"), QString());
    EXPECT_EQ(stored("YVarName"), QString());
    EXPECT_EQ(y->displayedText(), QString());

    // OK then stores the plot as the warning left it.
    accelerator(dialog.Cmd_OK, Qt::Key_O);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(stored("YVarGroup"), QString());
}

// Each way moves exactly one entry down on the closed box. The TypedLetter way types "b" on
// "Boiler Plant"; the next entry, "Boilers", also begins with b.
INSTANTIATE_TEST_SUITE_P(Ways, XYPlotClosedList,
                         ::testing::Values(ClosedWay{"Wheel",
                                                     [](QComboBox* b) { zet::test::turnWheel(b, -1); }},
                                           ClosedWay{"Down",
                                                     [](QComboBox* b) {
                                                         ASSERT_TRUE(zet::test::tabTo(b));
                                                         pressKey(Qt::Key_Down);
                                                     }},
                                           ClosedWay{"PageDown",
                                                     [](QComboBox* b) {
                                                         ASSERT_TRUE(zet::test::tabTo(b, true));
                                                         pressKey(Qt::Key_PageDown);
                                                     }},
                                           ClosedWay{"TypedLetter",
                                                     [](QComboBox* b) {
                                                         ASSERT_TRUE(zet::test::tabTo(b));
                                                         typeKeys("b");
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XYPlotGroups, OkRefusesAPlotWhoseGroupsDifferInColumns)
{
    ASSERT_NE(columns["Boilers"], columns["Boiler Plant"]);
    // The plot is saved with an X group of two columns and a Y group of one.
    addPlot("Mismatch", {{"XVarGroup", "Boilers"}, {"YVarGroup", "Boiler Plant"}});
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    showPlot(dialog, "Mismatch");
    // The snapshot is taken after the tab is shown, so only what OK does is compared.
    const QByteArray before = fileBytes(plots().tablePath());

    const QString warning = answerNextBox([&] { accelerator(dialog.Cmd_OK, Qt::Key_O); }, Qt::Key_Return);
    EXPECT_EQ(warning, "Boilers and Boiler Plant contains different number of columns.\n"
                       "Please select variable groups with the same number of columns.");
    settle();
    // The dialog stays open and the file keeps its bytes.
    EXPECT_TRUE(dialog.isVisible()) << "OK stored a plot it cannot draw";
    EXPECT_TRUE(fileBytes(plots().tablePath()) == before);

    // With a Y group of as many columns, OK stores the plot.
    zet::test::chooseByClick(dialog.DBLookupCmb_YVarGroup, "Boilers");
    settle();
    accelerator(dialog.Cmd_OK, Qt::Key_O);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(stored("XVarGroup"), "Boilers");
    EXPECT_EQ(stored("YVarGroup"), "Boilers");
}

TEST_F(XYPlotGroups, EnterWithARefusedValueSaysSoOnceAndKeepsTheText)
{
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    plotId = plots().fieldByName("PlotID").asString();
    const QByteArray before = fileBytes(plots().tablePath());
    // Found by object name; the assertion below stops the test if it is absent.
    auto* xMin = dialog.findChild<QLineEdit*>("DBEdit_XMin");
    ASSERT_NE(xMin, nullptr);
    clickAt(xMin);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("abc");

    // A second box is a failure of answerNextBox.
    const QString message = answerNextBox([] { pressKey(Qt::Key_Return); }, Qt::Key_Return);
    EXPECT_EQ(message, "'abc' is not a valid floating point value");
    settle();
    EXPECT_TRUE(dialog.isVisible());
    // The refused text is left in the field for the user to correct.
    EXPECT_EQ(xMin->text(), "abc");
    EXPECT_TRUE(fileBytes(plots().tablePath()) == before);

    // Put right, Enter stores it and closes the dialog.
    EXPECT_TRUE(waitUntil([xMin] { return xMin->hasFocus(); }, 5000));
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeKeys("12");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_DOUBLE_EQ(stored("XMin").toDouble(), 12);
}

TEST_F(XYPlotGroups, WidthSpinnersShowWhatIsStored)
{
    // Only Var1Width is given a value; the other width fields are left as append made them.
    addPlot("Widths", {{"XVarGroup", "Boilers"}, {"YVarGroup", "Boilers"}, {"Var1Width", 3}});
    xyplot::TFrm_XYPlotConfig dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    showPlot(dialog, "Widths");
    auto* first = dialog.findChild<QSpinBox*>("DBSpin_Var1Width");
    auto* second = dialog.findChild<QSpinBox*>("DBSpin_Var2Width");
    auto* curve = dialog.findChild<QSpinBox*>("DBSpin_RefCurve1Width");
    ASSERT_TRUE(first && second && curve);
    // "Boilers" has two columns, so the spinner for column 2 is shown.
    ASSERT_TRUE(second->isVisible());
    EXPECT_EQ(first->text(), "3");
    EXPECT_EQ(second->text().trimmed(), QString()) << "no width is stored for column 2";
    EXPECT_EQ(curve->text().trimmed(), QString());

    // The spinner's Up on the empty field gives the lowest width; the
    // stored one steps on from where it is.
    clickAt(second);
    // Up on an empty spinner gives its lowest width, "1", while the stored 3 steps on to 4.
    pressKey(Qt::Key_Up);
    EXPECT_EQ(second->text(), "1");
    clickAt(first);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(first->text(), "4");
    accelerator(dialog.Cmd_OK, Qt::Key_O);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }, 5000));
    // Only the widths that were changed are stored; Var3Width and RefCurve1Width stay empty.
    EXPECT_EQ(stored("Var1Width"), "4");
    EXPECT_EQ(stored("Var2Width"), "1");
    EXPECT_EQ(stored("Var3Width"), QString());
    EXPECT_EQ(stored("RefCurve1Width"), QString());
}

} // namespace
