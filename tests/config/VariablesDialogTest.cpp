/*
 * Drives the variables maintenance dialog TFrm_Vars. It covers the group list and the Show all and
 * Show unassigned boxes, group rename, column count changes, group deletion, copying and adding
 * variables, deleting variables, and the state of the variable table's filter after the dialog
 * ends. selectGroup and selectVariable click grid rows the way a user does. The TFrm_VarGroup and
 * TFrm_VarsEdit sub-windows are handled by onModal handlers registered before the button click.
 * ScopedMessageRecorder answers questions in order and records messages, and results are checked
 * against rows read back from the stored tables.
 */
#include "VariablesFixture.h"

#include <zet/common/Error.h>
#include <zet/config/TFrm_VarGroup.h>
#include <zet/config/TFrm_Vars.h>
#include <zet/config/TFrm_VarsEdit.h>
#include <zet/dbcontrols/DataEdit.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

class VariablesDialog : public VariablesFixture {
protected:
    // Opens the dialog on the group, as a click in the group list does.
    void selectGroup(TFrm_Vars& dialog, const QString& group)
    {
        // A negative row means the name is not in the grid; ASSERT returns only from this helper,
        // and the test is marked failed.
        const int row = rowOf(dialog.DBGrid_VarGroup, group);
        ASSERT_GE(row, 0) << group.toStdString();
        clickRow(dialog.DBGrid_VarGroup, row);
        // The click must move the group table onto that group, which is what the variable grid
        // follows.
        ASSERT_EQ(dm().Tab_VarGroup.fieldByName("VarGroup").asString(), group);
    }
    void selectVariable(TFrm_Vars& dialog, const QString& name)
    {
        const int row = rowOf(dialog.DBGrid_Vars, name);
        ASSERT_GE(row, 0) << name.toStdString();
        clickRow(dialog.DBGrid_Vars, row);
    }
    // Counts stored rows, independent of any filter on the grid.
    int variableCount() { return int(stored(dm().Tab_VarConfig).size()); }
};

TEST_F(VariablesDialog, GroupListShowsTheSelectedGroupsVariablesAndTheBoxesSwitchTheView)
{
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    // The grid lists only the group's three variables, in this order.
    EXPECT_EQ(rows(dialog.DBGrid_Vars), QStringList({"Pump'Flow", "PumpHead", "PumpPower"}));
    EXPECT_TRUE(dialog.Cmd_EditVar->isEnabled());

    click(dialog.ChkBx_Showall);
    // Show all lists all stored variables and disables Show unassigned; unchecking it returns to
    // the group's 3.
    EXPECT_EQ(rows(dialog.DBGrid_Vars).size(), variableCount());
    EXPECT_FALSE(dialog.ChkBx_ShowUnassigned->isEnabled());
    click(dialog.ChkBx_Showall);
    EXPECT_EQ(rows(dialog.DBGrid_Vars).size(), 3);

    click(dialog.ChkBx_ShowUnassigned);
    // The demo data has no unassigned variables, so the grid is empty and the edit and delete
    // buttons are disabled.
    EXPECT_TRUE(rows(dialog.DBGrid_Vars).isEmpty());
    EXPECT_FALSE(dialog.Cmd_EditVar->isEnabled());
    EXPECT_FALSE(dialog.Cmd_DeleteVar->isEnabled());
    EXPECT_FALSE(dialog.ChkBx_Showall->isEnabled());
}

TEST_F(VariablesDialog, GroupRenameMovesEveryVariableAlsoWithShowAllChecked)
{
    const auto before = storedVariables(Pumps);
    // The screen layout's group names must not change with the rename.
    const QStringList layoutGroups = storedColumn(dm().Tab_ScreenSystem, "VarGroup");
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    // With Show all checked and a variable selected, the rename must still move the whole group.
    click(dialog.ChkBx_Showall);
    selectVariable(dialog, "PumpPower");
    onModal<TFrm_VarGroup>([&](TFrm_VarGroup& group) {
        retype(group.DBTxt_VarGoup, "Pumps' Hall");
        click(group.Cmd_OK);
    });
    click(dialog.Cmd_EditVarGroup);
    EXPECT_TRUE(storedVariables(Pumps).empty());
    auto after = storedVariables("Pumps' Hall");
    ASSERT_EQ(after.size(), before.size());
    // Apart from VarGroup, each moved row must equal its old one.
    for (auto& [name, row] : after) {
        row["VarGroup"] = Pumps;
        EXPECT_EQ(row, before.at(name));
    }
    EXPECT_TRUE(storedColumn(dm().Tab_VarGroup, "VarGroup").contains("Pumps' Hall"));
    EXPECT_EQ(storedColumn(dm().Tab_ScreenSystem, "VarGroup"), layoutGroups);
}

TEST_F(VariablesDialog, RenameOntoAnotherGroupIsRefusedAndMovesNoVariable)
{
    const auto before = stored(dm().Tab_VarConfig);
    const auto groups = stored(dm().Tab_VarGroup);
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    ScopedMessageRecorder rec;
    bool stayedOpen = false;
    onModal<TFrm_VarGroup>([&](TFrm_VarGroup& group) {
        retype(group.DBTxt_VarGoup, "Boilers");
        click(group.Cmd_OK);
        // The refused rename keeps the group window open, so the handler cancels it.
        stayedOpen = group.isVisible();
        click(group.Cmd_Cancel);
    });
    click(dialog.Cmd_EditVarGroup);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(rec->messages.size(), 1u);
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Error);
    // The error names the colliding group in quotes.
    EXPECT_TRUE(rec->messages[0].text.contains("\"Boilers\"")) << rec->messages[0].text.toStdString();
    EXPECT_EQ(stored(dm().Tab_VarConfig), before);
    EXPECT_EQ(stored(dm().Tab_VarGroup), groups);
}

TEST_F(VariablesDialog, FewerColumnsClearTheRemovedColumnsOfEveryVariableMoreOnlyWarn)
{
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    selectVariable(dialog, "PumpHead");
    onModal<TFrm_VarGroup>([&](TFrm_VarGroup& group) {
        EXPECT_EQ(group.DBTxt_NumCol->value(), 4);
        // Two Down steps take the column count from 4 to 2, hiding columns 3 and 4.
        QTest::keyClick(group.DBTxt_NumCol, Qt::Key_Down);
        QTest::keyClick(group.DBTxt_NumCol, Qt::Key_Down);
        EXPECT_FALSE(group.DBTxt_Col[2]->isVisibleTo(&group));
        EXPECT_TRUE(group.DBTxt_Col[1]->isVisibleTo(&group));
        click(group.Cmd_OK);
    });
    click(dialog.Cmd_EditVarGroup);
    for (const auto& [name, row] : storedVariables(Pumps)) {
        for (const char* field : {"CalcRefIndex3", "CalcRefIndex4", "QUBRef3", "QUBRef4"})
            EXPECT_EQ(row.at(field), "") << name.toStdString() << " " << field;
        EXPECT_EQ(row.at("CalcRefIndex2"), "102") << name.toStdString();
        // QUBRef1 is the first ten characters of the name plus "1"; for example, PumpHead gives
        // PumpHead1.
        EXPECT_EQ(row.at("QUBRef1"), name.left(10) + "1") << name.toStdString();
    }
    // The group now stores 2 columns.
    EXPECT_EQ(
        storedColumn(dm().Tab_VarGroup, "NumColumns", [](const Row& r) { return r.at("VarGroup") == Pumps; }),
        QStringList{"2"});

    // Back up to 4 (wrapping from 1 would take the long way): a warning, no
    // variable changed.
    const auto before = stored(dm().Tab_VarConfig);
    ScopedMessageRecorder rec;
    onModal<TFrm_VarGroup>([&](TFrm_VarGroup& group) {
        // Two Up steps take the count from 2 back to 4.
        QTest::keyClick(group.DBTxt_NumCol, Qt::Key_Up);
        QTest::keyClick(group.DBTxt_NumCol, Qt::Key_Up);
        click(group.Cmd_OK);
    });
    click(dialog.Cmd_EditVarGroup);
    EXPECT_EQ(rec->texts(),
              QStringList{"You have increased the number of columns,\rplease check the variables "
                          "belonging to this group"});
    EXPECT_EQ(rec->messages[0].kind, MessageKind::Warning);
    // The increase changes no variable.
    EXPECT_EQ(stored(dm().Tab_VarConfig), before);
}

TEST_F(VariablesDialog, DeleteGroupWithYesNoAndCancel)
{
    addGroup("Spare", 1);
    addVariable("Spare", "SpareFlow");
    const int all = variableCount();
    TFrm_Vars dialog(nullptr);
    ScopedMessageRecorder rec;

    selectGroup(dialog, Pumps);
    rec->answers = {MessageButton::Cancel};
    // Cancel to the question keeps the group and its variables.
    click(dialog.Cmd_DeleteVarGroup);
    EXPECT_EQ(rec->texts().last(),
              "Do you also want to delete all variables attached to the group: Pumps' Room?");
    EXPECT_EQ(variableCount(), all);
    EXPECT_TRUE(storedColumn(dm().Tab_VarGroup, "VarGroup").contains(Pumps));

    // No: the variables stay, unattached (with "Show all" checked too).
    click(dialog.ChkBx_Showall);
    rec->answers = {MessageButton::No};
    click(dialog.Cmd_DeleteVarGroup);
    EXPECT_FALSE(storedColumn(dm().Tab_VarGroup, "VarGroup").contains(Pumps));
    // After No, the three Pumps variables are stored with an empty group.
    EXPECT_EQ(storedVariables("").size(), 3u);
    EXPECT_EQ(variableCount(), all);
    // Deleting the group unchecks Show all.
    EXPECT_FALSE(dialog.ChkBx_Showall->isChecked());
    click(dialog.ChkBx_ShowUnassigned);
    // Show unassigned now lists the three orphaned variables.
    EXPECT_EQ(rows(dialog.DBGrid_Vars), QStringList({"Pump'Flow", "PumpHead", "PumpPower"}));
    click(dialog.ChkBx_ShowUnassigned);

    // Yes: the variables go with the group.
    selectGroup(dialog, "Spare");
    rec->answers = {MessageButton::Yes};
    click(dialog.Cmd_DeleteVarGroup);
    EXPECT_FALSE(storedColumn(dm().Tab_VarGroup, "VarGroup").contains("Spare"));
    EXPECT_TRUE(storedVariables("Spare").empty());
    // Yes removes Spare's one variable along with the group.
    EXPECT_EQ(variableCount(), all - 1);
}

TEST_F(VariablesDialog, CopyHasEveryFieldButTheNameInTheSelectedGroup)
{
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    selectVariable(dialog, "Pump'Flow");
    ScopedMessageRecorder rec;
    // Yes to using the current variable's values as the source.
    rec->answers = {MessageButton::Yes};
    QString header;
    onModal<TFrm_VarsEdit>([&](TFrm_VarsEdit& edit) {
        header = edit.Lbl_Header->text();
        // The copy opens with an empty name.
        EXPECT_EQ(edit.DBTxt_VarName->text(), "");
        type(edit.DBTxt_VarName, "PumpCopy");
        click(edit.Cmd_OK);
    });
    click(dialog.Cmd_AddVar);
    EXPECT_EQ(header, "Add a new variable.");
    EXPECT_EQ(rec->texts().first(),
              "Do you want to use the values from \"Pump'Flow\" as source for your new variable?");
    const auto vars = storedVariables(Pumps);
    ASSERT_TRUE(vars.count("PumpCopy"));
    Row copy = vars.at("PumpCopy");
    EXPECT_EQ(copy.at("AbsLimitMin"), "1.5"); // stored (internal) values, not the shown ones
    EXPECT_EQ(copy.at("Slope1"), vars.at("Pump'Flow").at("Slope1"));
    copy["VarName"] = "Pump'Flow";
    // Apart from VarName, the copy equals the source row.
    EXPECT_EQ(copy, vars.at("Pump'Flow"));
}

TEST_F(VariablesDialog, CopyFromTheAllVariablesViewTakesTheCurrentVariableIntoTheSelectedGroup)
{
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    click(dialog.ChkBx_Showall);
    const QString source = "BoilerSteamFlow";
    ASSERT_FALSE(storedColumn(dm().Tab_VarConfig, "VarName", [&](const Row& r) {
                     return r.at("VarName") == source;
                 }).isEmpty());
    selectVariable(dialog, source);
    ScopedMessageRecorder rec;
    rec->answers = {MessageButton::Yes};
    QString opened;
    onModal<TFrm_VarsEdit>([&](TFrm_VarsEdit& edit) {
        // Records the group of the row being edited and the name box as the window opens.
        opened = dm().Tab_VarConfig.fieldByName("VarGroup").asString() + "/" + edit.DBTxt_VarName->text();
        type(edit.DBTxt_VarName, "SteamCopy");
        click(edit.Cmd_OK);
    });
    click(dialog.Cmd_AddVar);
    // The new row sits in Pumps with an empty name, though the source belongs to another group.
    EXPECT_EQ(opened, Pumps + "/");
    Row original;
    for (const Row& r : stored(dm().Tab_VarConfig))
        if (r.at("VarName") == source)
            original = r;
    ASSERT_TRUE(storedVariables(Pumps).count("SteamCopy"));
    Row copy = storedVariables(Pumps).at("SteamCopy");
    copy["VarName"] = source;
    // Only the name and the group differ from the source.
    copy["VarGroup"] = original.at("VarGroup");
    EXPECT_EQ(copy, original);
    // Adding a variable unchecks Show all.
    EXPECT_FALSE(dialog.ChkBx_Showall->isChecked());
}

TEST_F(VariablesDialog, AddThenCancelLeavesNoRowBlankOrCopy)
{
    const auto before = stored(dm().Tab_VarConfig);
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    ScopedMessageRecorder rec;
    // Both answers are tried: No for a blank row, Yes for a copy of the current variable.
    for (const MessageButton answer : {MessageButton::No, MessageButton::Yes}) {
        rec->answers = {answer};
        onModal<TFrm_VarsEdit>([&](TFrm_VarsEdit& edit) {
            EXPECT_EQ(stored(dm().Tab_VarConfig).size(), before.size() + 1); // the new row exists meanwhile
            type(edit.DBTxt_Decimals, "7");
            click(edit.Cmd_Cancel);
        });
        click(dialog.Cmd_AddVar);
        // Cancel removes the new row in either case, along with the typed Decimals.
        EXPECT_EQ(stored(dm().Tab_VarConfig), before) << int(answer);
    }
}

TEST_F(VariablesDialog, AddWhileANamelessVariableExistsShowsTheDatabaseErrorAndOpensNothing)
{
    addVariable(Pumps, "");
    const auto before = stored(dm().Tab_VarConfig);
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    ScopedMessageRecorder rec;
    // No asks for a blank row, which collides with the existing nameless one.
    rec->answers = {MessageButton::No};
    bool opened = false;
    onModal<TFrm_VarsEdit>([&](TFrm_VarsEdit& edit) {
        opened = true;
        edit.reject();
    });
    click(dialog.Cmd_AddVar);
    EXPECT_FALSE(opened);
    // The last message is an error, and the edit window never opens.
    EXPECT_EQ(rec->messages.back().kind, MessageKind::Error);
    EXPECT_EQ(stored(dm().Tab_VarConfig), before);
}

TEST_F(VariablesDialog, DeleteVariableAsksWithItsName)
{
    TFrm_Vars dialog(nullptr);
    selectGroup(dialog, Pumps);
    selectVariable(dialog, "PumpHead");
    ScopedMessageRecorder rec;
    // The first confirmation is answered No, the second Yes.
    rec->answers = {MessageButton::No, MessageButton::Yes};
    click(dialog.Cmd_DeleteVar);
    // After No the three Pumps variables remain.
    EXPECT_EQ(storedVariables(Pumps).size(), 3u);
    click(dialog.Cmd_DeleteVar);
    EXPECT_EQ(rec->texts(), QStringList({"Are you sure you want to delete the variable : PumpHead",
                                         "Are you sure you want to delete the variable : PumpHead"}));
    EXPECT_FALSE(storedVariables(Pumps).count("PumpHead"));
}

TEST_F(VariablesDialog, EveryVariableIsVisibleAfterTheDialogClosesAThrowIncluded)
{
    db::Table& vars = dm().Tab_VarConfig;
    const int all = variableCount();
    {
        TFrm_Vars dialog(nullptr);
        selectGroup(dialog, Pumps);
        // OK inside the modal handler ends the exec below.
        onModal<TFrm_Vars>([](TFrm_Vars& d) { click(d.Cmd_OK); });
        dialog.exec();
        // Once the dialog has closed, the table shows all rows again.
        EXPECT_EQ(vars.recordCount(), all);
    }
    try {
        TFrm_Vars dialog(nullptr);
        selectGroup(dialog, Pumps);
        // While the dialog exists the table is filtered to the 3 Pumps rows.
        EXPECT_EQ(vars.recordCount(), 3);
        // Destroying the dialog while the exception unwinds must lift the filter as well.
        throw zet::Error("failed");
    } catch (const zet::Error&) {
    }
    EXPECT_FALSE(vars.filtered());
    EXPECT_EQ(vars.recordCount(), all);
}

TEST_F(VariablesDialog, NoGroupsDisablesGroupAndVariableButtonsUntilReopened)
{
    dm().Tab_VarGroup.deleteWhere([](const db::Row&) { return true; });
    TFrm_Vars dialog(nullptr);
    for (QPushButton* b :
         {dialog.Cmd_DeleteVarGroup, dialog.Cmd_EditVarGroup, dialog.Cmd_DeleteVar, dialog.Cmd_EditVar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    onModal<TFrm_VarGroup>([&](TFrm_VarGroup& group) {
        type(group.DBTxt_VarGoup, "Fresh");
        click(group.Cmd_OK);
    });
    click(dialog.Cmd_AddVarGroup);
    EXPECT_EQ(storedColumn(dm().Tab_VarGroup, "VarGroup"), QStringList{"Fresh"});
    // The open dialog keeps them disabled after a group is added; a dialog built afterwards
    // enables them.
    EXPECT_FALSE(dialog.Cmd_EditVarGroup->isEnabled());
    TFrm_Vars again(nullptr);
    EXPECT_TRUE(again.Cmd_EditVarGroup->isEnabled());
}

} // namespace
