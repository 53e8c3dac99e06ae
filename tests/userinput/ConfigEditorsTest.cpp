#include "UserInput.h"
#include "VariablesFixture.h"

#include <zet/config/TFrm_VarGroup.h>
#include <zet/config/TFrm_Vars.h>
#include <zet/dbcontrols/DataEdit.h>

#include <QPushButton>
#include <QSpinBox>

using namespace zet;
using namespace zet::config;
using namespace zet::data;
using zet::test::clickAt;
using zet::test::pressKey;
using zet::test::typeKeys;
using zet::test::whenModal;

namespace {

// The variable maintenance dialog on screen, driven by pointer and keys.
class ConfigEditors : public VariablesFixture {
protected:
    ConfigEditors()
    {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    void selectGroup(const QString& group)
    {
        const int row = rowOf(dialog.DBGrid_VarGroup, group);
        ASSERT_GE(row, 0) << group;
        zet::dbcontrols::DataGrid* grid = dialog.DBGrid_VarGroup;
        clickAt(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
        ASSERT_EQ(dm().Tab_VarGroup.fieldByName("VarGroup").asString(), group);
    }
    QStringList storedGroups() { return storedColumn(dm().Tab_VarGroup, "VarGroup"); }

    TFrm_Vars dialog{nullptr};
};

// A group's flag fields in the trial table are its name and a column digit,
// and the table engine takes field names of 25 characters at most.
TEST_F(ConfigEditors, AGroupNameTooLongForTheTrialTableIsRefusedWithItsReason)
{
    const QString tooLong = QStringLiteral("Feed Water Heater Group A"); // 25
    const QString longest = QStringLiteral("Feed Water Heater Groups");  // 24
    ASSERT_EQ(tooLong.size(), 25);
    ASSERT_EQ(longest.size(), 24);
    ScopedMessageRecorder rec;
    bool openAfterSpinner = false, openAfterOK = false;
    QStringList storedMeanwhile;
    whenModal(
        [&](QWidget* modal) {
            auto* group = qobject_cast<TFrm_VarGroup*>(modal);
            ASSERT_NE(group, nullptr);
            clickAt(group->DBTxt_VarGoup);
            typeKeys(tooLong);
            // A change of the column count stores the row at once, but not
            // with this name.
            clickAt(group->DBTxt_NumCol);
            pressKey(Qt::Key_Up);
            openAfterSpinner = group->isVisible();
            storedMeanwhile = storedGroups();
            clickAt(group->Cmd_OK);
            openAfterOK = group->isVisible();
            clickAt(group->DBTxt_VarGoup);
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeKeys(longest);
            clickAt(group->Cmd_OK);
        },
        "Variable Group");
    clickAt(dialog.Cmd_AddVarGroup);

    EXPECT_TRUE(openAfterSpinner);
    EXPECT_TRUE(openAfterOK);
    EXPECT_FALSE(storedMeanwhile.contains(tooLong));
    ASSERT_EQ(rec->messages.size(), 2u) << rec->texts().join(" | ");
    for (const MessageRequest& m : rec->messages) {
        EXPECT_EQ(m.kind, MessageKind::Error);
        EXPECT_TRUE(m.text.contains("\"" + tooLong + "\" has 25 characters")) << m.text;
        EXPECT_TRUE(m.text.contains("at most 24")) << m.text;
    }
    const QStringList groups = storedGroups();
    EXPECT_TRUE(groups.contains(longest)) << groups.join(" | ");
    EXPECT_FALSE(groups.contains(tooLong));
    EXPECT_EQ(storedColumn(dm().Tab_VarGroup, "NumColumns",
                           [&](const Row& r) { return r.at("VarGroup") == longest; }),
              QStringList{"2"});
}

// A new group shows one column; that is what is stored, spinner touched or
// not.
TEST_F(ConfigEditors, ANewGroupStoresTheColumnCountItShows)
{
    int shown = 0;
    whenModal(
        [&](QWidget* modal) {
            auto* group = qobject_cast<TFrm_VarGroup*>(modal);
            ASSERT_NE(group, nullptr);
            shown = group->DBTxt_NumCol->value();
            clickAt(group->DBTxt_VarGoup);
            typeKeys(QStringLiteral("Fans"));
            clickAt(group->Cmd_OK);
        },
        "Variable Group");
    clickAt(dialog.Cmd_AddVarGroup);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(storedColumn(dm().Tab_VarGroup, "NumColumns",
                           [](const Row& r) { return r.at("VarGroup") == "Fans"; }),
              QStringList{"1"});
}

// Deleting a group but keeping its variables makes them unattached; an
// unattached variable of the same name would stop that half-way, so nothing
// changes and the clash is named.
TEST_F(ConfigEditors, DeleteGroupKeepingVariablesThatClashChangesNothingAndNamesTheClash)
{
    addVariable(QString(), "PumpHead");
    const auto variables = stored(dm().Tab_VarConfig);
    const auto groups = stored(dm().Tab_VarGroup);
    selectGroup(Pumps);
    ScopedMessageRecorder rec;
    rec->answers = {MessageButton::No};
    clickAt(dialog.Cmd_DeleteVarGroup);

    EXPECT_EQ(stored(dm().Tab_VarConfig), variables);
    EXPECT_EQ(stored(dm().Tab_VarGroup), groups);
    ASSERT_EQ(rec->messages.size(), 2u) << rec->texts().join(" | ");
    const MessageRequest& m = rec->messages[1];
    EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_TRUE(m.text.contains(Pumps)) << m.text;
    EXPECT_TRUE(m.text.contains("PumpHead")) << m.text;
    EXPECT_FALSE(m.text.contains("Pump'Flow")) << m.text;
    EXPECT_FALSE(m.text.contains("There is no variable to delete!")) << m.text;
    EXPECT_EQ(rows(dialog.DBGrid_Vars), QStringList({"Pump'Flow", "PumpHead", "PumpPower"}));
}

} // namespace
