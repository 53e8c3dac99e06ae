/*
 * Drives the heat-balance background-properties dialog, the key-value editor and the presentation
 * dialog through simulated keys and clicks, then checks what reached the diagram box and the
 * database tables. Each test arms a handler with WhenModalOf before calling Execute or exec,
 * because the handler has to be queued already in order to act on the dialog once it runs modally.
 * The fixture's data module dm holds the shared tables. storedUnitPressure reads the units table
 * through a second table object, so it sees what was posted rather than a pending edit. The last
 * test reaches the presentation dialog through a main-window action, which needs the hooks
 * installed and the Frm_Main global set first.
 */
#include "HeatBalanceFixture.h"

#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/heatbalance/TFrm_HBKVPresent.h"
#include "zet/heatbalance/TFrm_HBKeyValues.h"
#include "zet/heatbalance/TFrm_HeatBalanceProperties.h"
#include "zet/mainwindow/MainActionHooks.h"
#include "zet/mainwindow/MainActions.h"
#include "zet/mainwindow/MainGlobals.h"
#include "zet/mainwindow/TFrm_Main.h"
#include "zet/program/HeatBalanceHooks.h"
#include "zet/ui/Action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace zet;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::OneColumn;
using zet::test::WhenModalOf;

namespace {

class KeyValueDialogsTest : public zet::test::HeatBalanceFixture {
protected:
    QString storedUnitPressure() const
    {
        // A separate reader opened on the same table path shows the posted value, not an unposted
        // edit held in dm->Tab_HBUnits.
        db::Table reader;
        reader.setTableName(dm->Tab_HBUnits.tablePath());
        reader.open();
        return reader.fieldByName("UnitPressure").asString();
    }
};

TEST_F(KeyValueDialogsTest, BackgroundCancelChangesNothingAndOkSetsTheWidth)
{
    DiagramScrollBox box;
    box.SetBounds(0, 0, 1014, 650);
    // Cancel must cause no repaint, so the invalidation count is compared before and after.
    const auto before = box.InvalidateCount();
    WhenModalOf<TFrm_HeatBalanceProperties>([](TFrm_HeatBalanceProperties* d) {
        d->Txt_Width->setText("2000");
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    TFrm_HeatBalanceProperties cancelled;
    // Cancel makes Execute return false and leaves the bounds and ParentColor as they were set.
    EXPECT_FALSE(cancelled.Execute(box));
    EXPECT_EQ(box.Width(), 1014);
    EXPECT_TRUE(box.ParentColor());
    EXPECT_EQ(box.InvalidateCount(), before);

    WhenModalOf<TFrm_HeatBalanceProperties>([](TFrm_HeatBalanceProperties* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->Txt_Width->setFocus();
        d->Txt_Width->selectAll();
        QTest::keyClicks(d->Txt_Width, "2000");
        // On its box: a check box takes clicks on its box and text only.
        QTest::mouseClick(d->Chk_AutoScroll, Qt::LeftButton, {}, QPoint(8, d->Chk_AutoScroll->height() / 2));
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_HeatBalanceProperties accepted;
    EXPECT_TRUE(accepted.Execute(box));
    EXPECT_EQ(box.Width(), 2000);
    EXPECT_EQ(box.Height(), 650);
    // The click on the check box toggles AutoScroll, and the test expects it to be off afterwards.
    EXPECT_FALSE(box.AutoScroll());
    EXPECT_FALSE(box.ParentColor()); // OK always assigns the colour
}

TEST_F(KeyValueDialogsTest, BackgroundStopsAtTheFirstNonInteger)
{
    DiagramScrollBox box;
    box.SetBounds(0, 0, 1014, 650);
    // Fields are applied in order: Left 5 is set before "wide" throws ConvertError. As a result
    // the width, and the later height of 300, are never applied.
    WhenModalOf<TFrm_HeatBalanceProperties>([](TFrm_HeatBalanceProperties* d) {
        d->Txt_Left->setText("5");
        d->Txt_Width->setText("wide");
        d->Txt_Height->setText("300");
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_HeatBalanceProperties dialog;
    EXPECT_THROW(dialog.Execute(box), ConvertError);
    EXPECT_EQ(box.Left(), 5);
    EXPECT_EQ(box.Width(), 1014);
    EXPECT_EQ(box.Height(), 650);
}

TEST_F(KeyValueDialogsTest, VariableNameColumnOffersOnlyTheRowsGroup)
{
    setKeyValues({{"Pi row", zet::test::Apostrophe, "Quoted", "", ""}});
    const int all = dm->Tab_VarConfig.recordCount();
    WhenModalOf<TFrm_HBKeyValues>([this, all](TFrm_HBKeyValues* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        dbcontrols::DataGrid* grid = d->DBGrid_KeyValues;
        grid->setFocus();
        // Starting from column 0, two Tab presses reach the variable-name column.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Tab);
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex().column(), TFrm_HBKeyValues::VariableNameColumn);
        // F2 opens the cell's combo editor. It offers only the row's own group (the apostrophe
        // group), a blank entry first and then "Quoted".
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QComboBox*>();
        ASSERT_NE(editor, nullptr);
        QStringList offered;
        for (int i = 0; i < editor->count(); ++i)
            offered << editor->itemText(i);
        EXPECT_EQ(offered, (QStringList{"", "Quoted"}));
        QTest::keyClick(editor, Qt::Key_Escape);
        // Leaving the cell must drop the var-config filter, so the table is back to its full
        // record count.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        EXPECT_EQ(dm->Tab_VarConfig.recordCount(), all);
        EXPECT_FALSE(dm->Tab_VarConfig.filtered());
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_HBKeyValues dialog;
    dialog.exec();
    // OK posts the row with its name unchanged.
    EXPECT_EQ(storedKeyValues().at(0).name, "Quoted");
}

TEST_F(KeyValueDialogsTest, OtherRowsKeepTheirVariableNamesWhileThatColumnIsActive)
{
    setKeyValues(
        {{"Pi row", OneColumn, "Pi", "", ""}, {"Quoted row", zet::test::Apostrophe, "Quoted", "", ""}});
    WhenModalOf<TFrm_HBKeyValues>([this](TFrm_HBKeyValues* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        dbcontrols::DataGrid* grid = d->DBGrid_KeyValues;
        QAbstractItemModel* model = grid->model();
        // Pairs each row's description with its shown variable name, sorted so the check doesn't
        // depend on row order.
        const auto shown = [model] {
            QStringList names;
            for (int row = 0; row < model->rowCount(); ++row)
                names << model->index(row, 0).data().toString() + '=' +
                             model->index(row, TFrm_HBKeyValues::VariableNameColumn).data().toString();
            names.sort();
            return names;
        };
        const QStringList all{"Pi row=Pi", "Quoted row=Quoted"};
        ASSERT_EQ(shown(), all);
        // The row order isn't fixed, so the Pi row is found by its description.
        const int piRow = model->index(0, 0).data().toString() == "Pi row" ? 0 : 1;
        const QModelIndex cell = model->index(piRow, TFrm_HBKeyValues::VariableNameColumn);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        EXPECT_EQ(grid->currentIndex(), cell);
        // Activating the cell filters Tab_VarConfig to that row's group. Even so, the other row
        // must still show "Quoted".
        EXPECT_TRUE(dm->Tab_VarConfig.filtered());
        EXPECT_EQ(shown(), all);
        // The drop-down still offers the row's group only.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QComboBox*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findText("Quoted"), -1);
        EXPECT_EQ(editor->currentText(), "Pi");
        EXPECT_EQ(shown(), all);
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_HBKeyValues dialog;
    dialog.exec();
    std::vector<std::pair<QString, QString>> stored;
    for (const auto& k : storedKeyValues())
        stored.emplace_back(k.description, k.name);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::pair<QString, QString>>{{"Pi row", "Pi"}, {"Quoted row", "Quoted"}}));
}

TEST_F(KeyValueDialogsTest, CancelLeavesTheUnitRowAsStored)
{
    const QString stored = storedUnitPressure();
    ASSERT_FALSE(stored.isEmpty());
    WhenModalOf<TFrm_HBKeyValues>([](TFrm_HBKeyValues* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->DBEdit_UnitPressure->setFocus();
        d->DBEdit_UnitPressure->selectAll();
        QTest::keyClicks(d->DBEdit_UnitPressure, "psi");
        // Moving the focus off the edit is what writes the typed text into the field, so Cancel
        // has a real change to undo.
        d->DBEdit_UnitTemp->setFocus(); // the typed text reaches the field
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    {
        TFrm_HBKeyValues dialog;
        dialog.exec();
    }
    // After Cancel the table is back in Browse state, and both dm's record and the stored table
    // hold the old text.
    EXPECT_EQ(dm->Tab_HBUnits.state(), db::DataSetState::Browse);
    EXPECT_EQ(dm->Tab_HBUnits.fieldByName("UnitPressure").asString(), stored);
    EXPECT_EQ(storedUnitPressure(), stored);

    WhenModalOf<TFrm_HBKeyValues>([](TFrm_HBKeyValues* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        d->DBEdit_UnitPressure->setFocus();
        d->DBEdit_UnitPressure->selectAll();
        QTest::keyClicks(d->DBEdit_UnitPressure, "psi");
        // Here no focus change comes first: OK alone still stores "psi".
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_HBKeyValues dialog;
    dialog.exec();
    EXPECT_EQ(storedUnitPressure(), "psi");
}

TEST_F(KeyValueDialogsTest, ClosingAnEmptyTablePostsABlankRow)
{
    // With no key-value rows at all, even Cancel leaves one blank row posted.
    setKeyValues({});
    WhenModalOf<TFrm_HBKeyValues>(
        [](TFrm_HBKeyValues* d) { QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton); });
    TFrm_HBKeyValues dialog;
    dialog.exec();
    EXPECT_EQ(storedKeyValues().size(), 1u);
}

TEST_F(KeyValueDialogsTest, PresentationFromItsActionShowsRefreshedValues)
{
    setKeyValues({{"Pi", OneColumn, "Pi", "stale", "stale"}, {"Pressure", OneColumn, "Pressure", "", ""}});
    // The hooks are cleared and reinstalled so the action finds the heat-balance hooks. They are
    // cleared again at the end.
    mainwindow::mainActionHooks() = {};
    program::InstallHeatBalanceHooks();
    mainwindow::TFrm_Main window(demo.folder.path());
    // The action reads this global main window. It is reset to null before window is destroyed at
    // the end of the scope.
    mainwindow::Frm_Main = &window;
    QStringList shown;
    WhenModalOf<TFrm_HBKVPresent>([&shown](TFrm_HBKVPresent* d) {
        QAbstractItemModel* model = d->DBGrid_KeyValues->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                shown << model->index(row, column).data().toString();
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    EXPECT_TRUE(window.actions()->at("Action_ViewHeatBalanceKeyValues").execute());
    mainwindow::Frm_Main = nullptr;
    mainwindow::mainActionHooks() = {};
    // Each row is read column by column: description, value, unit. Pi's "stale" value was replaced
    // by a refresh before the dialog showed it.
    EXPECT_EQ(shown, (QStringList{"Pi", "3.14", "kW", "Pressure", "10.0", "bar(g)"}));
}

} // namespace
