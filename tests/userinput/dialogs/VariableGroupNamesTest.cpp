// Group names in "Variable Maintenance", typed as a user types them: a name
// that no group may have is refused with the reason, in a box that takes the
// focus, and never reaches the disk; a group without a name (left by older
// versions) owns no variables.

#include "DemoInstallation.h"
#include "QuestionBoxes.h"
#include "TableRows.h"
#include "UserInput.h"

#include "zet/config/TFrm_VarGroup.h"
#include "zet/config/TFrm_Vars.h"
#include "zet/data/TDM_System.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataGrid.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/dbcontrols/GridModel.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace zet;
using data::DM_System;
using zet::test::clickAt;
using zet::test::pressKey;
using zet::test::typeKeys;
using zet::test::whenModal;

namespace {


const QString GroupField = QStringLiteral("VarGroup");

class VariableGroupNames : public ::testing::Test {
protected:
    // The body runs after the members demo and boxes are constructed, because C++ builds members
    // before entering the constructor body.
    VariableGroupNames() { data::CreateDataModule(); }

    // Stored group rows: name -> number of columns.
    std::map<QString, int> groupsOnDisk() const
    {
        // Rows are read through the table's path rather than the open table, so the map shows what
        // was stored. Two rows with the same name collapse into one key, and the last row read
        // wins.
        std::map<QString, int> out;
        for (const auto& row : zet::test::AllRows(DM_System->Tab_VarGroup.tablePath()))
            out[row.at(GroupField).toString()] = row.at(QStringLiteral("NumColumns")).toInt();
        return out;
    }
    // Stored variables: (group, name) pairs.
    std::set<std::pair<QString, QString>> variablesOnDisk() const
    {
        // A set keeps each (group, name) pair once, so two identical stored variables would count
        // as one.
        std::set<std::pair<QString, QString>> out;
        for (const auto& row : zet::test::AllRows(DM_System->Tab_VarConfig.tablePath()))
            out.emplace(row.at(GroupField).toString(), row.at(QStringLiteral("VarName")).toString());
        return out;
    }

    // ASSERT inside a void helper only returns from the helper. A test that calls open goes on
    // running even if the window never became active.
    void open(config::TFrm_Vars& vars)
    {
        vars.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&vars));
    }

    // A click on the group's line in the group list.
    void clickGroup(config::TFrm_Vars& vars, const QString& name)
    {
        // The first row whose column 0 text equals name is clicked. An empty name matches a line
        // whose text is empty, which is how the nameless group is reached.
        dbcontrols::DataGrid* grid = vars.DBGrid_VarGroup;
        auto* model = grid->gridModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            if (model->data(index).toString() != name)
                continue;
            // Scrolling first keeps visualRect inside the viewport, so the click lands on the
            // line.
            grid->scrollTo(index);
            clickAt(grid->viewport(), grid->visualRect(index).center());
            // Pending events are processed so the selection can move the table's current row
            // before the check below reads it.
            QCoreApplication::processEvents();
            ASSERT_EQ(DM_System->Tab_VarGroup.fieldByName(GroupField).asString(), name);
            return;
        }
        FAIL() << "no group line " << name;
    }

    zet::test::DemoInstallation demo;
    zet::test::QuestionBoxes boxes;
};

// The first Add is refused for an empty name and then cancelled. The second Add types a padded
// name and is accepted.
TEST_F(VariableGroupNames, AddRefusesAnEmptyNameAndACancelledAddLeavesNoGroup)
{
    const auto groups = groupsOnDisk();
    const auto variables = variablesOnDisk();
    config::TFrm_Vars vars(nullptr);
    open(vars);

    // The dialog's state is recorded inside the callback, while the modal dialog is still showing.
    bool stayedOpen = false;
    bool onTheName = false;
    // The callback is registered before the Add click below, which opens the modal dialog it acts
    // on.
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<config::TFrm_VarGroup*>(modal);
            ASSERT_NE(dialog, nullptr);
            clickAt(dialog->DBTxt_VarGoup);
            // The answer is queued before OK, so the message box that OK raises is closed with
            // Return.
            boxes.answer({Qt::Key_Return});
            pressKey(dialog, Qt::Key_Return); // OK, with no name typed
            stayedOpen = dialog->isVisible();
            onTheName = dialog->focusWidget() == dialog->DBTxt_VarGoup;
            // Escape then cancels the dialog that stayed open after the refusal.
            pressKey(dialog, Qt::Key_Escape);
        },
        "Variable Group (Add, Enter, Esc)");
    clickAt(vars.Cmd_AddVarGroup);

    // Exactly one box is expected, and its text must give the refusal reason.
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    EXPECT_TRUE(boxes.texts[0].startsWith("The variable group has no name.")) << boxes.texts[0];
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(onTheName);
    // Neither table changed, so the cancelled Add wrote nothing.
    EXPECT_EQ(groupsOnDisk(), groups);
    EXPECT_EQ(variablesOnDisk(), variables);

    // With a name, Add stores the group, without the blanks around the name.
    whenModal(
        [&](QWidget* dialog) {
            clickAt(qobject_cast<config::TFrm_VarGroup*>(dialog)->DBTxt_VarGoup);
            typeKeys(dialog, " Lube Oil ");
            pressKey(dialog, Qt::Key_Return);
        },
        "Variable Group (Add, name, Enter)");
    clickAt(vars.Cmd_AddVarGroup);
    // The count is still 1, so the accepted Add raised no box of its own.
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    auto expected = groups;
    // " Lube Oil " is expected on disk as "Lube Oil" with a column count of 1, a count the test
    // never typed.
    expected[QStringLiteral("Lube Oil")] = 1;
    EXPECT_EQ(groupsOnDisk(), expected);
    EXPECT_EQ(boxes.unexpected, 0);
    vars.close();
}

// name becomes the parameter suffix of the test name through the lambda given to the
// instantiation.
struct RenameCase {
    const char* name;
    QString typed;      // over the old name; empty: the name deleted
    bool changeColumns; // the column count changed (which stores the row) before OK
    const char* reason; // the box's text begins so
};

// This adds a RenameCase parameter to the shared fixture, so every case gets a fresh demo
// installation and data module.
class GroupRenames : public VariableGroupNames, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(GroupRenames, ARefusedNameKeepsTheDialogOnTheNameAndEscStoresNothing)
{
    const RenameCase& c = GetParam();
    const auto groups = groupsOnDisk();
    const auto variables = variablesOnDisk();
    // Every case edits the demo data's "Boilers" group, so that group must exist first.
    ASSERT_EQ(groups.count("Boilers"), 1u);
    config::TFrm_Vars vars(nullptr);
    open(vars);
    clickGroup(vars, QStringLiteral("Boilers"));

    bool stayedOpen = false;
    bool onTheName = false;
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<config::TFrm_VarGroup*>(modal);
            ASSERT_NE(dialog, nullptr);
            clickAt(dialog->DBTxt_VarGoup);
            // Ctrl+A selects the old name, so the typed text replaces it rather than being added
            // to it.
            pressKey(dialog, Qt::Key_A, Qt::ControlModifier);
            if (c.typed.isEmpty())
                pressKey(dialog, Qt::Key_Delete);
            else
                typeKeys(dialog, c.typed);
            // Up in the column-count box raises the count. By the field's comment this stores the
            // row before OK, so these cases check that even then nothing reaches the disk.
            if (c.changeColumns) {
                clickAt(dialog->DBTxt_NumCol);
                pressKey(dialog, Qt::Key_Up);
            }
            boxes.answer({Qt::Key_Return});
            pressKey(dialog, Qt::Key_Return);
            stayedOpen = dialog->isVisible();
            onTheName = dialog->focusWidget() == dialog->DBTxt_VarGoup;
            pressKey(dialog, Qt::Key_Escape);
        },
        "Variable Group (Edit)");
    clickAt(vars.Cmd_EditVarGroup);

    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    // reason is a const char*, so it is converted before the prefix is compared.
    EXPECT_TRUE(boxes.texts[0].startsWith(QString::fromLatin1(c.reason))) << boxes.texts[0];
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(onTheName);
    // The group table must equal its first reading in every case, including the ones that changed
    // the column count.
    EXPECT_EQ(groupsOnDisk(), groups);
    EXPECT_EQ(variablesOnDisk(), variables);
    EXPECT_EQ(boxes.unexpected, 0);
    vars.close();
}

// Each case shows up as, for example,
// Names/GroupRenames.ARefusedNameKeepsTheDialogOnTheNameAndEscStoresNothing/Emptied. For " FEED
// PUMPS ", trimming gives "FEED PUMPS", which matches "Feed Pumps" when case is ignored.
INSTANTIATE_TEST_SUITE_P(
    Names, GroupRenames,
    ::testing::Values(RenameCase{"Emptied", {}, false, "The variable group has no name."},
                      RenameCase{"EmptiedThenColumns", {}, true, "The variable group has no name."},
                      RenameCase{"AnotherGroups", QStringLiteral("Feed Pumps"), false,
                                 "There is already a variable group named \"Feed Pumps\"."},
                      RenameCase{"AnotherGroupsThenColumns", QStringLiteral("Feed Pumps"), true,
                                 "There is already a variable group named \"Feed Pumps\"."},
                      // Names are compared trimmed and without regard to case;
                      // the box names the group that has the name.
                      RenameCase{"AnotherGroupsInOtherCase", QStringLiteral("feed pumps"), false,
                                 "There is already a variable group named \"Feed Pumps\"."},
                      RenameCase{"AnotherGroupsWithABlank", QStringLiteral("Feed Pumps "), false,
                                 "There is already a variable group named \"Feed Pumps\"."},
                      RenameCase{"AnotherGroupsBlanksCaseThenColumns", QStringLiteral(" FEED PUMPS "), true,
                                 "There is already a variable group named \"Feed Pumps\"."},
                      RenameCase{"OnlyBlanks", QStringLiteral("   "), false,
                                 "The variable group has no name."}),
    [](const auto& info) { return std::string(info.param.name); });

// The rename from "Boilers" to "BOILERS " trims to a case-only change of the group's own name.
// That is not refused as a duplicate, and the group's variables must follow it.
TEST_F(VariableGroupNames, AGroupMayChangeTheCaseOfItsOwnNameAndTakesItsVariablesAlong)
{
    auto groups = groupsOnDisk();
    std::set<std::pair<QString, QString>> expected;
    // The expected variables are worked out before the rename: each Boilers pair moves to BOILERS,
    // and all other pairs stay as they are.
    for (const auto& [group, name] : variablesOnDisk())
        expected.emplace(group == "Boilers" ? QStringLiteral("BOILERS") : group, name);
    config::TFrm_Vars vars(nullptr);
    open(vars);
    clickGroup(vars, QStringLiteral("Boilers"));
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<config::TFrm_VarGroup*>(modal);
            ASSERT_NE(dialog, nullptr);
            clickAt(dialog->DBTxt_VarGoup);
            pressKey(dialog, Qt::Key_A, Qt::ControlModifier);
            typeKeys(dialog, "BOILERS ");
            pressKey(dialog, Qt::Key_Return);
        },
        "Variable Group (Edit, the name in capitals)");
    clickAt(vars.Cmd_EditVarGroup);

    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|');
    // The stored column count moves under the new key, and the old key goes away.
    groups[QStringLiteral("BOILERS")] = groups[QStringLiteral("Boilers")];
    groups.erase(QStringLiteral("Boilers"));
    EXPECT_EQ(groupsOnDisk(), groups);
    EXPECT_EQ(variablesOnDisk(), expected);
    vars.close();
}

// A wheel turn on the closed criterion list picks a variable. The group row must then hold that
// name, plus the Displayed text of that variable's unit.
TEST_F(VariableGroupNames, ACriterionVariableTakenByTheWheelOnTheClosedListBringsItsUnit)
{
    config::TFrm_Vars vars(nullptr);
    open(vars);
    clickGroup(vars, QStringLiteral("Boilers"));
    QString chosen;
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<config::TFrm_VarGroup*>(modal);
            ASSERT_NE(dialog, nullptr);
            QComboBox* list = dialog->DBLookupCmb_CriterionVarName;
            const int at = list->currentIndex();
            ASSERT_GE(at, 0);
            // At least two items are needed so there is another item to turn to.
            ASSERT_GE(list->count(), 2);
            // The next item is chosen, or the previous one when the current item is last. The
            // wheel sign follows that choice: a negative step moves down the list.
            const bool down = at + 1 < list->count();
            chosen = list->itemText(down ? at + 1 : at - 1);
            zet::test::turnWheel(list, down ? -1 : 1);
            QCoreApplication::processEvents();
            EXPECT_EQ(list->currentText(), chosen);
            // Cancel drops what was only typed; the choice was stored.
            pressKey(dialog, Qt::Key_Escape);
        },
        "Variable Group (Edit, criterion by the wheel, Esc)");
    clickAt(vars.Cmd_EditVarGroup);
    vars.close();
    ASSERT_FALSE(chosen.isEmpty());

    // The chosen variable's Unit is found in the Boilers variables and then mapped through the
    // units table to its Displayed form. If several rows match, the last one wins.
    QString unit;
    for (const auto& row : zet::test::AllRows(DM_System->Tab_VarConfig.tablePath()))
        if (row.at(GroupField).toString() == "Boilers" && row.at("VarName").toString() == chosen)
            unit = row.at("Unit").toString();
    QString displayed;
    for (const auto& row : zet::test::AllRows(DM_System->Tab_Units.tablePath()))
        if (row.at("UnitName").toString() == unit)
            displayed = row.at("Displayed").toString();
    ASSERT_FALSE(displayed.isEmpty()) << chosen << " has no unit in the units table";
    bool found = false;
    // Every Boilers row is checked, and found makes sure at least one such row exists.
    for (const auto& row : zet::test::AllRows(DM_System->Tab_VarGroup.tablePath())) {
        if (row.at(GroupField).toString() != "Boilers")
            continue;
        found = true;
        EXPECT_EQ(row.at("CriterionVariable").toString(), chosen);
        EXPECT_EQ(row.at("CriterionUnit").toString(), displayed);
    }
    EXPECT_TRUE(found);
}

// A group without a name, as older versions could leave one, beside an
// unattached variable.
class NamelessGroup : public VariableGroupNames {
protected:
    // This runs after the base constructor, so the data module exists. A nameless group with one
    // column and a variable "Loose" with no group are posted straight into the tables, not through
    // the dialogs.
    NamelessGroup()
    {
        db::Table& groups = DM_System->Tab_VarGroup;
        groups.append();
        groups.fieldByName(GroupField).setAsString(QString());
        groups.fieldByName(QStringLiteral("NumColumns")).setAsInteger(1);
        groups.post();
        db::Table& variables = DM_System->Tab_VarConfig;
        variables.append();
        variables.fieldByName(GroupField).setAsString(QString());
        variables.fieldByName(QStringLiteral("VarName")).setAsString(QStringLiteral("Loose"));
        variables.post();
    }
};

// The parameter is the key that answers the delete question, either Y or N.
class NamelessGroupDelete : public NamelessGroup, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(NamelessGroupDelete, RemovesTheGroupAndNoVariable)
{
    auto groups = groupsOnDisk();
    const auto variables = variablesOnDisk();
    // The empty string is the nameless group's key in the map returned by groupsOnDisk.
    ASSERT_EQ(groups.count(QString()), 1u);
    ASSERT_EQ(variables.count({QString(), QStringLiteral("Loose")}), 1u);
    config::TFrm_Vars vars(nullptr);
    open(vars);
    clickGroup(vars, QString());

    // The answer is queued before Delete is clicked, so the question box it raises is answered
    // with the parameter key.
    boxes.answer({GetParam()});
    clickAt(vars.Cmd_DeleteVarGroup);

    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|');
    // The group name is empty, so the text ends in ": ?".
    EXPECT_EQ(boxes.texts[0], "Do you also want to delete all variables attached to the group: ?");
    // With either answer, only the group row goes. "Loose" shares the empty group name but must
    // stay.
    groups.erase(QString());
    EXPECT_EQ(groupsOnDisk(), groups);
    EXPECT_EQ(variablesOnDisk(), variables);
    vars.close();
}

INSTANTIATE_TEST_SUITE_P(Answers, NamelessGroupDelete, ::testing::Values(Qt::Key_Y, Qt::Key_N),
                         [](const auto& info) { return info.param == Qt::Key_Y ? "Yes" : "No"; });

// Naming the nameless group renames only the group row. "Loose" keeps its empty group and does not
// move to "Spare".
TEST_F(NamelessGroup, NamingItTakesNoUnattachedVariableAlong)
{
    const auto variables = variablesOnDisk();
    config::TFrm_Vars vars(nullptr);
    open(vars);
    clickGroup(vars, QString());
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<config::TFrm_VarGroup*>(modal);
            ASSERT_NE(dialog, nullptr);
            clickAt(dialog->DBTxt_VarGoup);
            // No Ctrl+A is pressed here because the name field starts empty.
            typeKeys(dialog, "Spare");
            pressKey(dialog, Qt::Key_Return);
        },
        "Variable Group (Edit the nameless group)");
    clickAt(vars.Cmd_EditVarGroup);

    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|');
    const auto groups = groupsOnDisk();
    // No empty-named group may remain after the rename, and exactly one "Spare" must exist.
    EXPECT_EQ(groups.count(QString()), 0u);
    EXPECT_EQ(groups.count(QStringLiteral("Spare")), 1u);
    EXPECT_EQ(variablesOnDisk(), variables);
    vars.close();
}

} // namespace
