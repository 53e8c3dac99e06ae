/*
 * Drives the units dialog and its edit window through the UI: adding and editing units, duplicate
 * names, when OK is enabled, the Internal list, delete confirmation, and Help. Most tests create
 * TFrm_Units, register an onModal handler for the TFrm_UnitEdit that a button opens, and then
 * click that button; the handler ends the window with OK or Cancel. ScopedMessageRecorder captures
 * message boxes and supplies the answers in order. Results are compared with the rows read back
 * from the stored units table.
 */
#include "ConfigFixture.h"

#include <zet/config/TFrm_UnitEdit.h>
#include <zet/config/TFrm_Units.h>
#include <zet/dbcontrols/DataComboBox.h>
#include <zet/dbcontrols/DataEdit.h>
#include <zet/dbcontrols/DataGrid.h>
#include <zet/dbcontrols/DataNavigator.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

// Compared verbatim with the warning the dialog shows when a unit name already exists.
const QString Duplicate =
    "The unit name you are trying to add already exists. The 'Add' operation is cancled.";

class UnitsDialog : public ConfigFixture {
protected:
    db::Table& units() { return dm().Tab_Units; }
    // UnitName of the stored rows, in table order.
    QStringList storedNames() { return storedColumn(units(), "UnitName"); }

    // Moves the units table to the named unit.
    void goTo(const QString& name) { ASSERT_TRUE(units().findKey({name})); }
};

TEST_F(UnitsDialog, AddTypedUnitIsStoredWithEveryField)
{
    TFrm_Units dialog(nullptr);
    QString header;
    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        header = edit.Lbl_Header->text();
        // Add puts the table into insert state before the edit window shows.
        EXPECT_EQ(units().state(), db::DataSetState::Insert);
        type(edit.DBTxt_UnitName, "mbar");
        type(edit.DBTxt_Displayed, "mbar");
        // The Internal combo box is editable, so its line edit takes the typed text.
        type(edit.DBCmb_Internal->lineEdit(), "Bar abs");
        type(edit.DBTxt_FaktorPos, "1000");
        type(edit.DBTxt_FactorNeg, "0");
        type(edit.DBTxt_Offset, "0");
        click(edit.Cmd_OK);
    });
    // The handler has run by the time this click returns, since header is checked straight after.
    click(dialog.Cmd_Add);
    EXPECT_EQ(header, "Add a new unit.");
    // UnitEditMode is empty again once the edit window has closed.
    EXPECT_TRUE(UnitEditMode.isEmpty());
    const auto rows = stored(units());
    const auto it =
        std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.at("UnitName") == "mbar"; });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->at("Displayed"), "mbar");
    EXPECT_EQ(it->at("Internal"), "Bar abs");
    EXPECT_EQ(it->at("FactorPos"), "1000");
}

TEST_F(UnitsDialog, CancelledAddDuplicateAndRenameOntoAnotherUnitLeaveTheTableAsItWas)
{
    // Snapshot of all stored rows; each of the three steps must leave the table equal to it.
    const auto before = stored(units());
    TFrm_Units dialog(nullptr);
    ScopedMessageRecorder rec;

    // Add, typed, then Cancel.
    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        type(edit.DBTxt_UnitName, "Never");
        click(edit.Cmd_Cancel);
    });
    click(dialog.Cmd_Add);
    EXPECT_EQ(stored(units()), before);
    // Cancel raises no message.
    EXPECT_TRUE(rec->empty());

    // Add a unit whose name exists.
    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        type(edit.DBTxt_UnitName, "kW");
        type(edit.DBTxt_Displayed, "other");
        click(edit.Cmd_OK);
    });
    click(dialog.Cmd_Add);
    EXPECT_EQ(rec->texts(), QStringList{Duplicate});
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(stored(units()), before);
    // After the refused add the table is back in browse state, not left inserting.
    EXPECT_EQ(units().state(), db::DataSetState::Browse);

    // Rename a unit onto another one's name.
    rec->clear();
    goTo("RPM");
    bool closed = false;
    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        EXPECT_EQ(edit.Lbl_Header->text(), "Edit the current unit.");
        retype(edit.DBTxt_UnitName, "kW");
        click(edit.Cmd_OK);
        // Read right after OK: the window must already have closed, even though the rename is
        // refused.
        closed = !edit.isVisible();
    });
    click(dialog.Cmd_Edit);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rec->texts(), QStringList{Duplicate});
    EXPECT_EQ(stored(units()), before);
}

TEST_F(UnitsDialog, OkWaitsForAKeyOrTheInternalListAndTheNavigatorDisablesItAgain)
{
    TFrm_Units dialog(nullptr);
    goTo("DegC");
    std::vector<bool> states;
    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        states.push_back(edit.Cmd_OK->isEnabled());
        // End changes no text but still counts as a key press, which enables OK.
        QTest::keyClick(edit.DBTxt_Displayed, Qt::Key_End);
        states.push_back(edit.Cmd_OK->isEnabled());
        click(edit.DBNav_Unit->button(dbcontrols::DataNavigator::Button::Next));
        states.push_back(edit.Cmd_OK->isEnabled());
        edit.DBCmb_Internal->showPopup(); // opening the list
        edit.DBCmb_Internal->hidePopup();
        states.push_back(edit.Cmd_OK->isEnabled());
        click(edit.DBNav_Unit->button(dbcontrols::DataNavigator::Button::Prior));
        states.push_back(edit.Cmd_OK->isEnabled());
        click(edit.Cmd_Cancel);
    });
    click(dialog.Cmd_Edit);
    // OK starts disabled, a key enables it, Next disables it, opening the Internal list enables
    // it, and Prior disables it again.
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(UnitsDialog, InternalListOffersEveryUnitAndANewOneTheNextTime)
{
    TFrm_Units dialog(nullptr);
    // Names before the add; the first window's list must equal them.
    const QStringList names = storedNames();
    QStringList offered;
    const auto items = [&](TFrm_UnitEdit& edit) {
        offered.clear();
        for (int i = 0; i < edit.DBCmb_Internal->count(); ++i)
            offered << edit.DBCmb_Internal->itemText(i);
    };
    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        items(edit);
        type(edit.DBTxt_UnitName, "mm");
        click(edit.Cmd_OK);
    });
    click(dialog.Cmd_Add);
    EXPECT_EQ(offered, names);

    onModal<TFrm_UnitEdit>([&](TFrm_UnitEdit& edit) {
        items(edit);
        click(edit.Cmd_Cancel);
    });
    click(dialog.Cmd_Edit);
    EXPECT_TRUE(offered.contains("mm"));
    // The second window builds its list again, so it includes the unit added through the first
    // window.
    EXPECT_EQ(offered, storedNames());
}

TEST_F(UnitsDialog, DeleteAsksWithTheNameAndDeletesAUnitInUse)
{
    const int count = storedNames().size();
    // Precondition: at least one variable uses kW, so the delete below goes through despite that
    // use.
    ASSERT_FALSE(storedColumn(dm().Tab_VarConfig, "VarName", [](const Row& r) {
                     return r.at("Unit") == "kW";
                 }).isEmpty());
    TFrm_Units dialog(nullptr);
    goTo("kW");
    ScopedMessageRecorder rec;
    // The first confirmation is answered No, the second Yes.
    rec->answers = {MessageButton::No, MessageButton::Yes};
    click(dialog.Cmd_Delete);
    // After No nothing is deleted.
    EXPECT_EQ(storedNames().size(), count);
    click(dialog.Cmd_Delete);
    EXPECT_EQ(rec->texts(), QStringList({"Are you sure you want to delete the unit : kW",
                                         "Are you sure you want to delete the unit : kW"}));
    EXPECT_FALSE(storedNames().contains("kW"));
    EXPECT_EQ(storedNames().size(), count - 1);
}

TEST_F(UnitsDialog, DeleteOnAnEmptyTableSaysThereIsNothingToDelete)
{
    units().deleteWhere([](const db::Row&) { return true; });
    TFrm_Units dialog(nullptr);
    ScopedMessageRecorder rec;
    // A Yes is queued in case a confirmation is asked; only the last message is checked.
    rec->answers = {MessageButton::Yes};
    click(dialog.Cmd_Delete);
    EXPECT_EQ(rec->texts().last(), "There is no unit to delete!");
}

TEST_F(UnitsDialog, HelpSaysItIsNotPartOfThisVersion)
{
    // The edit window is built directly, without the units dialog.
    TFrm_UnitEdit edit;
    ScopedMessageRecorder rec;
    click(edit.Cmd_Help);
    EXPECT_EQ(
        rec->texts(),
        QStringList{"This feature is not a part of this version. Please refer to installations manual!"});
}

} // namespace
