/*
 * Exercises the variable details window TFrm_VarsEdit on rows of the variable table. It covers the
 * per-column controls shown for each group's column count, duplicate names on add and edit, the
 * clear buttons, Cancel on nameless rows, limits in the displayed unit, and when OK is enabled.
 * goTo positions the variable table and sets CurrentVarGroup before open shows the window on the
 * current row. layout reduces the visible controls to a short code, so a whole arrangement
 * compares as one string.
 */
#include "VariablesFixture.h"

#include <zet/config/TFrm_Vars.h>
#include <zet/config/TFrm_VarsEdit.h>
#include <zet/dbcontrols/DataEdit.h>
#include <zet/dbcontrols/DataLookupComboBox.h>
#include <zet/dbcontrols/DataNavigator.h>

#include <QLabel>
#include <QPushButton>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

const QString Duplicate =
    "The variable you are trying to add already exists. The 'Add' operation is cancled.";

class VariableDetails : public VariablesFixture {
protected:
    // Puts the variable table on a variable, as the maintenance list does.
    void goTo(const QString& group, const QString& name)
    {
        // The key is group then name; the name is added to the failure message.
        ASSERT_TRUE(dm().Tab_VarConfig.findKey({group, name})) << name.toStdString();
        CurrentVarGroup = group;
    }
    // The dialog shown (activated) on the current variable.
    std::unique_ptr<TFrm_VarsEdit> open()
    {
        // Shown without exec, so the test keeps control and works the widgets directly.
        auto dialog = std::make_unique<TFrm_VarsEdit>();
        dialog->show();
        return dialog;
    }
    // Which of the per-column controls show, as one text per column 1..4
    // ("osirc": offset, slope, index, logger reference, Clear) plus "m" for
    // the mean index.
    static QString layout(const TFrm_VarsEdit& d)
    {
        QString out;
        for (int k = 0; k < 4; ++k) {
            const auto shown = [&](const QWidget* w) { return w->isVisibleTo(&d); };
            const bool all = shown(d.DBTxt_Offset[k]) && shown(d.DBTxt_Slope[k]) &&
                             shown(d.DBTxt_VarCalcRef[k]) && shown(d.DBLookupCmb_QUBRef[k]) &&
                             shown(d.Cmd_Clear[k]) && (k == 0 || shown(d.DBTxt_CalcRefArray[k - 1]));
            const bool none = !shown(d.DBTxt_Offset[k]) && !shown(d.DBTxt_Slope[k]) &&
                              !shown(d.DBTxt_VarCalcRef[k]) && !shown(d.DBLookupCmb_QUBRef[k]) &&
                              !shown(d.Cmd_Clear[k]) && (k == 0 || !shown(d.DBTxt_CalcRefArray[k - 1]));
            // A column counts only when all its controls are shown (giving its number) or all are
            // hidden (giving "-"); a mix gives "?". Column 1 has no CalcRefArray box, hence k ==
            // 0. For example, two columns give "12--".
            out += all ? QStringLiteral("%1").arg(k + 1) : none ? QStringLiteral("-") : QStringLiteral("?");
        }
        const bool mean = d.DBTxt_VarCalcRefMean->isVisibleTo(&d) &&
                          d.DBTxt_CalcRefArrayMean->isVisibleTo(&d) && d.Lbl_Mean->isVisibleTo(&d) &&
                          d.Lbl_MeanHelp->isVisibleTo(&d);
        // "m" is appended only when all four mean controls are visible.
        return out + (mean ? "m" : "");
    }
};

TEST_F(VariableDetails, ColumnsFollowTheGroupAlsoAfterAGroupChange)
{
    for (int n = 1; n <= 3; ++n) {
        addGroup(QStringLiteral("Cols%1").arg(n), n);
        addVariable(QStringLiteral("Cols%1").arg(n), "Probe");
    }
    // One column shows no mean controls, while two or more do; the fourth case is the demo Pumps
    // group with its 4 columns.
    const QStringList expected = {"1---", "12--m", "123-m", "1234m"};
    for (int n = 1; n <= 4; ++n) {
        const QString group = n == 4 ? Pumps : QStringLiteral("Cols%1").arg(n);
        goTo(group, n == 4 ? "PumpHead" : "Probe");
        auto dialog = open();
        EXPECT_EQ(layout(*dialog), expected[n - 1]) << n;
        EXPECT_TRUE(dialog->Cmd_OK->isEnabled());
        // Each case expects the first column heading "Pump 1", the Cols groups included.
        EXPECT_EQ(dialog->DBTxt_Col[0]->text(), "Pump 1");
        dialog->Cmd_Cancel->click();
    }

    // Choosing another group lays the columns out again; the values of the
    // columns the new group lacks stay in the row.
    goTo(Pumps, "PumpPower");
    auto dialog = open();
    // Choosing Cols2 while the window is open lays out two columns.
    ASSERT_TRUE(dialog->DBLookupCmb_VarGroup->choose("Cols2"));
    EXPECT_EQ(layout(*dialog), "12--m");
    click(dialog->Cmd_OK);
    const Row moved = storedVariables("Cols2").at("PumpPower");
    // The column 4 reference stays 104 although Cols2 has only two columns.
    EXPECT_EQ(moved.at("CalcRefIndex4"), "104");
    EXPECT_EQ(moved.at("QUBRef3"), "PumpPower3");
}

TEST_F(VariableDetails, DuplicateNameAddsNothingOrLeavesTheEditedVariableUnchanged)
{
    // An addition: the caller stored a nameless row first.
    const auto before = stored(dm().Tab_VarConfig);
    // The nameless row stands for an addition in progress.
    addVariable(Pumps, "");
    goTo(Pumps, "");
    ScopedMessageRecorder rec;
    {
        auto dialog = open();
        type(dialog->DBTxt_VarName, "PumpHead");
        click(dialog->Cmd_OK);
        // The refused duplicate still closes the window.
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(rec->texts(), QStringList{Duplicate});
    // The nameless row is gone too: the table equals the snapshot taken before it was added.
    EXPECT_EQ(stored(dm().Tab_VarConfig), before);

    // An edit.
    rec->clear();
    goTo(Pumps, "PumpPower");
    {
        auto dialog = open();
        retype(dialog->DBTxt_VarName, "PumpHead");
        // The Decimals change must be dropped together with the rename.
        retype(dialog->DBTxt_Decimals, "1");
        click(dialog->Cmd_OK);
    }
    EXPECT_EQ(rec->texts(), QStringList{Duplicate});
    EXPECT_EQ(stored(dm().Tab_VarConfig), before);
}

TEST_F(VariableDetails, ClearedLoggerReferenceSurvivesCancelAndOtherColumnsKeepTheirs)
{
    goTo(Pumps, "PumpHead");
    {
        auto dialog = open();
        // Clears the logger reference of column 2 (index 1).
        click(dialog->Cmd_Clear[1]);
        retype(dialog->DBTxt_Decimals, "0");
        click(dialog->Cmd_Cancel);
    }
    const Row row = storedVariables(Pumps).at("PumpHead");
    // The clear is stored despite Cancel, while the Decimals change is not (it stays 3).
    EXPECT_EQ(row.at("QUBRef2"), "");
    EXPECT_EQ(row.at("CalcRefIndex2"), "102");
    EXPECT_EQ(row.at("QUBRef1"), "PumpHead1");
    EXPECT_EQ(row.at("QUBRef3"), "PumpHead3");
    EXPECT_EQ(row.at("Decimals"), "3");

    // Clear of the relative limits stores at once as well; multipliers stay.
    {
        auto dialog = open();
        click(dialog->Cmd_ClearRel);
        click(dialog->Cmd_Cancel);
    }
    EXPECT_EQ(storedVariables(Pumps).at("PumpHead").at("RelLimitMinVar"), "");
    EXPECT_EQ(storedVariables(Pumps).at("PumpHead").at("RelLimitMinMult"), "0.5");
}

TEST_F(VariableDetails, CancelDeletesANamelessVariableTheWindowFrameDoesNot)
{
    addVariable(Pumps, "");
    goTo(Pumps, "");
    {
        auto dialog = open();
        // Closing through the window frame keeps the nameless row.
        dialog->close();
    }
    EXPECT_TRUE(storedVariables(Pumps).count(""));
    goTo(Pumps, "");
    {
        auto dialog = open();
        // Escape acts as Cancel and deletes the nameless row.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    }
    EXPECT_FALSE(storedVariables(Pumps).count(""));
    // The three named Pumps variables remain.
    EXPECT_EQ(storedVariables(Pumps).size(), 3u);
}

TEST_F(VariableDetails, LimitsShowAndTakeTheDisplayedUnit)
{
    goTo(Pumps, "PumpHead");
    auto dialog = open();
    EXPECT_EQ(dialog->Lbl_AbsMinUnit->text(), "Half");
    EXPECT_EQ(dialog->Lbl_AbsMaxUnit->text(), "Half");
    EXPECT_EQ(dialog->DBTxt_AbsMin->text(), "3");
    // Typed while the unit is "Half"; the value stored for it is 5.
    retype(dialog->DBTxt_AbsMax, "10");
    QTest::keyClick(dialog->DBTxt_AbsMax, Qt::Key_Tab); // leaving the field stores the text
    // After the switch to kW the unit labels follow, and 4 typed in kW is stored as 4.
    ASSERT_TRUE(dialog->DBCmb_Unit->choose("kW"));
    EXPECT_EQ(dialog->Lbl_AbsMinUnit->text(), "kW");
    retype(dialog->DBTxt_AbsMin, "4");
    click(dialog->Cmd_OK);
    const Row row = storedVariables(Pumps).at("PumpHead");
    EXPECT_EQ(row.at("AbsLimitMax"), "5"); // typed while the unit was "Half"
    EXPECT_EQ(row.at("AbsLimitMin"), "4");
    EXPECT_EQ(row.at("Unit"), "kW");
}

TEST_F(VariableDetails, NavigatorDisablesOkAndHelpSaysItIsNotPartOfThisVersion)
{
    goTo(Pumps, "Pump'Flow");
    auto dialog = open();
    EXPECT_TRUE(dialog->Cmd_OK->isEnabled());
    // Moving to the next record disables OK until a key is pressed in a field.
    dialog->DBNav_Var->press(dbcontrols::DataNavigator::Button::Next);
    EXPECT_FALSE(dialog->Cmd_OK->isEnabled());
    QTest::keyClick(dialog->DBTxt_Decimals, Qt::Key_End);
    EXPECT_TRUE(dialog->Cmd_OK->isEnabled());
    ScopedMessageRecorder rec;
    click(dialog->Cmd_Help);
    EXPECT_EQ(rec->texts(),
              QStringList{"This feature is not a part of this version. Please refer to user manual!"});
}

} // namespace
