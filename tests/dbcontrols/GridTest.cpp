/*
 * Tests DataGrid, a table view bound through a DataSource to a keyed Consts.DB table, with a
 * look-up column that resolves VarGroup keys to Groups.DB captions. The Grid fixture creates both
 * tables, defines the look-up field and sets five columns: one titled with a fixed width, one
 * plain, one with a pick list, the look-up and a hidden raw key column. Tests read cells and the
 * row indicator through the grid's model and drive edits with setData, current-index changes and
 * simulated keys. They check what was stored by reading the file afresh with descriptions().
 * ScopedMessageRecorder captures messages, so refusals and confirmations are counted rather than
 * shown.
 */
#include "ControlsTestSupport.h"

#include <zet/common/Messages.h>
#include <zet/common/NumberFormat.h>
#include <zet/dbcontrols/DataGrid.h>
#include <zet/ui/FormScale.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace zet;
using namespace zet::db;
using namespace zet::dbcontrols;
using namespace zet::dbcontrols::test;

namespace {

// Constants keyed by description, each naming a variable group.
void createConstants(const QString& folder)
{
    Table t;
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("Consts.DB"));
    t.fieldDefs.add(QStringLiteral("Description"), FieldType::Alpha, 30);
    t.fieldDefs.add(QStringLiteral("Value"), FieldType::Number);
    t.fieldDefs.add(QStringLiteral("Included"), FieldType::Logical);
    t.fieldDefs.add(QStringLiteral("VarGroup"), FieldType::Alpha, 30);
    // Description is the key: descriptions() reads rows back in Description order, and a duplicate
    // Description is refused on post.
    t.indexDefs.add(QString(), QStringLiteral("Description"));
    t.createTable();
    t.open();
    const QStringList fields{QStringLiteral("Description"), QStringLiteral("Value"),
                             QStringLiteral("Included"), QStringLiteral("VarGroup")};
    addRow(t, fields, {QStringLiteral("Alpha"), 1.0, true, QStringLiteral("Boiler")});
    addRow(t, fields, {QStringLiteral("Beta"), 2.0, false, QStringLiteral("Pump")});
    addRow(t, fields, {QStringLiteral("Gamma"), 3.0, true, QStringLiteral("Turbine")});
}

// A width of 0 gives the column no width of its own, so the grid sizes it from the field and its
// title.
GridColumn column(const QString& field, const QString& title = {}, int width = 0)
{
    GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = width;
    return c;
}

class Grid : public ::testing::Test {
protected:
    Grid()
    {
        createConstants(tmp.path());
        createGroups(tmp.path());
        openOn(groups, tmp.path(), QStringLiteral("Groups.DB"));
        // Maps consts.VarGroup to groups.VarGroup and returns Caption; groups is already open,
        // while consts is opened only after this.
        consts.addLookupField(QStringLiteral("GroupLookup"), QStringLiteral("VarGroup"), groups,
                              QStringLiteral("VarGroup"), QStringLiteral("Caption"));
        openOn(consts, tmp.path(), QStringLiteral("Consts.DB"));
        grid.setDataSource(&source);
        GridColumn description = column(QStringLiteral("Description"), QStringLiteral("Name"), 150);
        GridColumn value = column(QStringLiteral("Value"));
        GridColumn included = column(QStringLiteral("Included"));
        included.pickList = {QStringLiteral("True"), QStringLiteral("False")};
        // The look-up column also names its table and result field, so its editor can offer
        // Caption values.
        GridColumn group = column(QStringLiteral("GroupLookup"), QStringLiteral("Variable Group"));
        group.lookupTable = &groups;
        group.lookupField = QStringLiteral("Caption");
        // The raw key sits in hidden column 4.
        GridColumn hidden = column(QStringLiteral("VarGroup"));
        hidden.visible = false;
        grid.setColumns({description, value, included, group, hidden});
        grid.resize(600, 300);
        grid.show();
    }

    GridModel& model() { return *grid.gridModel(); }
    // Returns the display-role text, the role QAbstractItemModel::data uses by default.
    QString cell(int row, int column) { return model().data(model().index(row, column)).toString(); }
    // The vertical header carries the row indicator: the current-row mark, "I" on a row being
    // edited, "*" on a new row, and empty otherwise.
    QString indicator(int row) { return model().headerData(row, Qt::Vertical).toString(); }
    QStringList descriptions() const
    {
        // A separate Table on the same file sees only what was posted, whatever consts's cursor or
        // pending edits.
        Table reader;
        reader.setDatabaseName(tmp.path());
        reader.setTableName(QStringLiteral("Consts.DB"));
        reader.open();
        QStringList out;
        for (reader.first(); !reader.eof(); reader.next())
            out << reader.fieldByName(QStringLiteral("Description")).asString();
        return out;
    }

    zet::test::TempFolder tmp;
    Table groups{QStringLiteral("Tab_VarGroup")};
    Table consts{QStringLiteral("Tab_SystemConst")};
    DataSource source{QStringLiteral("DS_SystemConst"), &consts};
    DataGrid grid;
};

} // namespace

TEST_F(Grid, ShowsColumnsAndFollowsTheCursor)
{
    EXPECT_EQ(model().rowCount(), 3);
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_EQ(grid.columnWidth(0), zet::ui::FormScale::of(&grid).x(150)); // design pixels, scaled to the font
    EXPECT_TRUE(grid.isColumnHidden(4));
    EXPECT_EQ(cell(1, 3), QStringLiteral("Feed pumps"));
    EXPECT_EQ(indicator(0), QStringLiteral("\u25b6"));

    consts.last();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(indicator(2), QStringLiteral("\u25b6"));
    EXPECT_EQ(indicator(0), QString());

    // Making a grid cell current moves the table cursor to that row, here Beta.
    grid.setCurrentIndex(model().index(1, 1));
    EXPECT_EQ(consts.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Beta"));

    // a disabled grid does not follow a walk through the table, and catches up
    grid.setEnabled(false);
    consts.first();
    // While disabled the grid stays on row 1; once enabled again it moves to the table's row 0.
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setEnabled(true);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(Grid, ColumnsWithoutAWidthAreAsWideAsTheirFields)
{
    const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto titleWidth = [&](const QString& title) {
        const int margin =
            grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
        return grid.horizontalHeader()->fontMetrics().horizontalAdvance(title) + 2 * margin + 2;
    };
    EXPECT_EQ(grid.columnWidth(0), zet::ui::FormScale::of(&grid).x(150)); // its own width wins
    // Value is a Number field, 10 characters: 10 digit widths plus 4 pixels, or the header width
    // of "Value" if that is wider.
    EXPECT_EQ(grid.columnWidth(1), std::max(10 * digit + 4, titleWidth("Value")));
    EXPECT_EQ(grid.columnWidth(2), std::max(5 * digit + 4, titleWidth("Included")));

    // Every field of a table: an alpha field is as wide as its size.
    DataGrid all;
    all.setTable(&consts);
    // Description is Alpha 30, so the column is 30 digit widths plus 4 pixels.
    EXPECT_EQ(all.columnWidth(0), 30 * all.fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4);

    // Expected characters by type: Alpha uses its size but 255 gives 64, a displayWidth set on the
    // field wins (12), Short 6, Long 11, Number 10, Logical 5, Timestamp 18.
    const struct {
        FieldType type;
        int size;
        int displayWidth;
        int characters;
    } widths[] = {
        {FieldType::Alpha, 50, 0, 50}, {FieldType::Alpha, 255, 0, 64},   {FieldType::Alpha, 50, 12, 12},
        {FieldType::Short, 0, 0, 6},   {FieldType::Long, 0, 0, 11},      {FieldType::Number, 0, 0, 10},
        {FieldType::Logical, 0, 0, 5}, {FieldType::Timestamp, 0, 0, 18},
    };
    for (const auto& w : widths) {
        // Width.DB is created again on each pass, in the same folder, with the single field F.
        Table t;
        t.setDatabaseName(tmp.path());
        t.setTableName(QStringLiteral("Width.DB"));
        t.fieldDefs.add(QStringLiteral("F"), w.type, w.size);
        t.createTable();
        t.open();
        t.fieldByName(QStringLiteral("F")).displayWidth = w.displayWidth;
        EXPECT_EQ(DataGrid::fieldDisplayWidth(t.fieldByName(QStringLiteral("F"))), w.characters)
            << int(w.type) << " " << w.size;
    }
}

TEST_F(Grid, EditingACellEditsTheRowAndLeavingTheRowPosts)
{
    Field& value = consts.fieldByName(QStringLiteral("Value"));
    value.onGetText = [](Field& f, QString& text, bool) { text = FloatToStr(f.asFloat() * 10); };
    value.onSetText = [](Field& f, const QString& text) { f.setAsFloat(StrToFloat(text) / 10); };
    // Beta's stored 2.0 shows through the getter as "20".
    EXPECT_EQ(cell(1, 1), QStringLiteral("20"));

    // "70" goes through onSetText and is stored as 7.0; the row enters Edit and its indicator
    // becomes "I".
    ASSERT_TRUE(model().setData(model().index(1, 1), QStringLiteral("70")));
    EXPECT_EQ(consts.state(), DataSetState::Edit);
    EXPECT_EQ(indicator(1), QStringLiteral("I"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("70"));
    ASSERT_TRUE(model().setData(model().index(1, 2), QStringLiteral("True")));
    EXPECT_EQ(consts.state(), DataSetState::Edit);

    // Moving to another row posts the Beta edit and puts the table back in Browse.
    grid.setCurrentIndex(model().index(0, 1));
    EXPECT_EQ(consts.state(), DataSetState::Browse);
    EXPECT_EQ(consts.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Alpha"));
    consts.next();
    EXPECT_DOUBLE_EQ(value.asFloat(), 7.0);
    EXPECT_TRUE(consts.fieldByName(QStringLiteral("Included")).asBoolean());

    // a refused text is reported and the row stays as it was
    ScopedMessageRecorder rec;
    EXPECT_FALSE(model().setData(model().index(1, 1), QStringLiteral("seven")));
    EXPECT_EQ(rec->messages.size(), 1u);
    // The cell still shows "70" from the stored 7.0.
    EXPECT_EQ(cell(1, 1), QStringLiteral("70"));
}

TEST_F(Grid, NewRowsArePostedWhenLeftChangedAndDroppedWhenUnchanged)
{
    // Appending from the last row adds row 3 in Insert, marked "*" and empty.
    grid.setCurrentIndex(model().index(2, 0));
    grid.appendRow();
    EXPECT_EQ(consts.state(), DataSetState::Insert);
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(model().currentRow(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(indicator(3), QStringLiteral("*"));
    EXPECT_EQ(cell(3, 0), QString());
    // an unchanged new row goes when the grid is left
    grid.leave();
    EXPECT_EQ(consts.state(), DataSetState::Browse);
    EXPECT_EQ(model().rowCount(), 3);

    // Insert puts the new row before the current one; moving off it unchanged drops it
    grid.setCurrentIndex(model().index(1, 0));
    // Insert on row 1 puts the new row at 1 and shifts Beta to row 2; leaving it unchanged drops
    // it, so the file still has three rows.
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(model().currentRow(), 1);
    EXPECT_EQ(cell(2, 0), QStringLiteral("Beta"));
    grid.setCurrentIndex(model().index(0, 0));
    EXPECT_EQ(model().rowCount(), 3);
    EXPECT_EQ(descriptions(), (QStringList{"Alpha", "Beta", "Gamma"}));

    // Down on the last row appends; a changed new row is posted when left
    grid.setCurrentIndex(model().index(2, 0));
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(consts.state(), DataSetState::Insert);
    ASSERT_TRUE(model().setData(model().index(3, 0), QStringLiteral("Delta")));
    // Choosing the caption "Feed pumps" in the look-up column stores its key, Pump, in VarGroup.
    ASSERT_TRUE(model().setData(model().index(3, 3), QStringLiteral("Feed pumps")));
    EXPECT_EQ(consts.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Pump"));
    grid.setCurrentIndex(model().index(0, 0));
    EXPECT_EQ(consts.state(), DataSetState::Browse);
    // Delta is posted and, being keyed, sorts between Beta and Gamma.
    EXPECT_EQ(descriptions(), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));

    // a key that exists already: the post is refused, the new row stays
    ScopedMessageRecorder rec;
    grid.setCurrentIndex(model().index(3, 0));
    QTest::keyClick(&grid, Qt::Key_Down);
    // "Beta" duplicates an existing key, so the post on leaving the row is refused with one
    // message and the grid stays on row 4.
    ASSERT_TRUE(model().setData(model().index(4, 0), QStringLiteral("Beta")));
    grid.setCurrentIndex(model().index(0, 0));
    EXPECT_EQ(rec->messages.size(), 1u);
    EXPECT_EQ(consts.state(), DataSetState::Insert);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    // cancel drops the refused row, leaving four rows: Alpha, Beta, Delta, Gamma.
    consts.cancel();
    EXPECT_EQ(model().rowCount(), 4);
}

TEST_F(Grid, TabFromTheLastCellAppends)
{
    // Column 3 is the last visible one because column 4 is hidden; Tab from there appends and
    // moves to column 0 of the new row.
    grid.setCurrentIndex(model().index(2, 3));
    QTest::keyClick(&grid, Qt::Key_Tab);
    EXPECT_EQ(consts.state(), DataSetState::Insert);
    EXPECT_EQ(grid.currentIndex(), model().index(3, 0));
}

TEST_F(Grid, DeletionIsConfirmed)
{
    ScopedMessageRecorder rec;
    grid.setCurrentIndex(model().index(1, 0));
    // Each queued answer is the reply the recorder gives to a confirmation; No keeps Beta.
    rec->answers = {MessageButton::No};
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rec->texts(), QStringList{QStringLiteral("Delete record?")});
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(descriptions().size(), 3);

    rec->answers = {MessageButton::Yes};
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(descriptions(), (QStringList{"Alpha", "Gamma"}));
    EXPECT_EQ(model().rowCount(), 2);
    // After Beta is deleted, Gamma moves up to row 1 and becomes current.
    EXPECT_EQ(grid.currentIndex().row(), 1);

    grid.setConfirmDelete(false);
    EXPECT_TRUE(grid.deleteRow());
    // No question is asked, so the count stays at the 2 confirmations from before.
    EXPECT_EQ(rec->messages.size(), 2u);
}

TEST_F(Grid, ReadOnlyGridChangesNothing)
{
    ScopedMessageRecorder rec;
    grid.setReadOnly(true);
    EXPECT_FALSE(model().flags(model().index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model().setData(model().index(0, 0), QStringLiteral("Zeta")));
    grid.setCurrentIndex(model().index(2, 0));
    // On the last row Down would append and Ctrl+Delete would ask to delete; read-only blocks
    // both, with no message recorded.
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(consts.state(), DataSetState::Browse);
    EXPECT_EQ(descriptions().size(), 3);
    EXPECT_TRUE(rec->empty());
}

TEST_F(Grid, PickListAndLookupColumnsOfferTheirValues)
{
    QStyleOptionViewItem option;
    auto* delegate = grid.itemDelegate();
    // The editor comes straight from the delegate with no view to own it, so a unique_ptr deletes
    // it.
    std::unique_ptr<QWidget> pick(delegate->createEditor(grid.viewport(), option, model().index(0, 2)));
    auto* pickCombo = qobject_cast<QComboBox*>(pick.get());
    ASSERT_TRUE(pickCombo);
    EXPECT_EQ(pickCombo->count(), 2);
    // Row 1 is Beta, whose Included is false.
    delegate->setEditorData(pickCombo, model().index(1, 2));
    EXPECT_EQ(pickCombo->currentText(), QStringLiteral("False"));

    // the look-up list as the look-up table is filtered when the editor opens
    groups.applyFilter([](const Row& r) { return r.asInteger(QStringLiteral("NumColumns")) > 1; });
    std::unique_ptr<QWidget> look(delegate->createEditor(grid.viewport(), option, model().index(0, 3)));
    auto* lookCombo = qobject_cast<QComboBox*>(look.get());
    ASSERT_TRUE(lookCombo);
    QStringList offered;
    for (int i = 0; i < lookCombo->count(); ++i)
        offered << lookCombo->itemText(i);
    // The list begins with an empty entry; Feed pumps (NumColumns 1) is filtered out.
    EXPECT_EQ(offered, (QStringList{QString(), "Main boiler", "HP turbine"}));
    groups.removeFilter();

    // Index 2 is "HP turbine", so setModelData stores its key Turbine in VarGroup and puts the row
    // in Edit.
    lookCombo->setCurrentIndex(2);
    delegate->setModelData(lookCombo, &model(), model().index(0, 3));
    EXPECT_EQ(consts.state(), DataSetState::Edit);
    EXPECT_EQ(consts.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Turbine"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("HP turbine"));
}

TEST_F(Grid, ColumnExitMayStampAndPostTheRow)
{
    QList<int> entered;
    QObject::connect(&grid, &DataGrid::colEnter, [&](int column) { entered << column; });
    // The colExit handler edits and posts the row itself, stamping Pump, so the grid has to cope
    // with the row being posted beneath it.
    QObject::connect(&grid, &DataGrid::colExit, [&](int) {
        consts.edit();
        consts.fieldByName(QStringLiteral("VarGroup")).setAsString(QStringLiteral("Pump"));
        consts.post();
    });
    grid.setCurrentIndex(model().index(2, 0));
    grid.appendRow();
    ASSERT_TRUE(model().setData(model().index(3, 0), QStringLiteral("Omega")));
    // Moving from column 0 to 1 fires colExit, which posts the new Omega row; the grid is expected
    // to stay on cell (3,1) in Browse.
    grid.setCurrentIndex(model().index(3, 1));
    EXPECT_EQ(consts.state(), DataSetState::Browse);
    EXPECT_EQ(descriptions(), (QStringList{"Alpha", "Beta", "Gamma", "Omega"}));
    EXPECT_EQ(consts.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Omega"));
    EXPECT_EQ(consts.fieldByName(QStringLiteral("VarGroup")).asString(), QStringLiteral("Pump"));
    EXPECT_EQ(grid.currentIndex(), model().index(3, 1));
    // The last column entered is the one just moved to, 1.
    EXPECT_EQ(entered.value(entered.size() - 1), 1);
}

TEST_F(Grid, LosingTheFocusDropsAnUnchangedNewRow)
{
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* focusGrid = new DataGrid(&window);
    auto* other = new QLineEdit(&window);
    box->addWidget(focusGrid);
    box->addWidget(other);
    focusGrid->setTable(&consts);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focusGrid->setFocus();
    focusGrid->appendRow();
    ASSERT_EQ(consts.state(), DataSetState::Insert);
    // Focus passing to another widget drops the unchanged new row, so three rows remain.
    other->setFocus();
    EXPECT_EQ(consts.state(), DataSetState::Browse);
    EXPECT_EQ(focusGrid->gridModel()->rowCount(), 3);

    // a changed one stays pending until the row is left
    focusGrid->setFocus();
    focusGrid->appendRow();
    ASSERT_TRUE(focusGrid->gridModel()->setData(focusGrid->gridModel()->index(3, 0), QStringLiteral("Zeta")));
    other->setFocus();
    // The changed new row stays in Insert after focus leaves.
    EXPECT_EQ(consts.state(), DataSetState::Insert);
}

TEST_F(Grid, CellDrawingHookSeesEveryRowDrawn)
{
    QList<int> rowsDrawn;
    // Only column 0 is recorded, so each painted row is logged once.
    grid.gridDelegate()->onDrawCell = [&](int row, int column, QStyleOptionViewItem&) {
        if (column == 0)
            rowsDrawn << row;
    };
    // grab paints the widget, which calls the hook for every visible cell.
    const QImage shot = grid.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Sorted because the order in which rows are painted is not part of the check.
    std::sort(rowsDrawn.begin(), rowsDrawn.end());
    EXPECT_EQ(rowsDrawn, (QList<int>{0, 1, 2}));
}

TEST_F(Grid, AllFieldsOfATableOpenedLater)
{
    Table later(QStringLiteral("Tab_Later"));
    later.setDatabaseName(tmp.path());
    later.setTableName(QStringLiteral("Groups.DB"));
    DataGrid all;
    all.setTable(&later);
    // The table is not open yet, so the grid has no columns.
    EXPECT_EQ(all.gridModel()->columnCount(), 0);
    later.open();
    // Opening the table gives the grid its three Groups fields and three rows.
    EXPECT_EQ(all.gridModel()->columnCount(), 3);
    EXPECT_EQ(all.gridModel()->rowCount(), 3);
    EXPECT_EQ(all.gridModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("NumColumns"));
    later.close();
    // Closing the table empties both columns and rows.
    EXPECT_EQ(all.gridModel()->columnCount(), 0);
    EXPECT_EQ(all.gridModel()->rowCount(), 0);

    // a title set at run time
    model().setColumnTitle(1, QStringLiteral("Power (kW)"));
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Power (kW)"));
}
