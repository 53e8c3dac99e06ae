/*
 * Drives the screen setup dialog that ShowScreenSetup opens for one screen of the fixture's
 * layout. Each test queues a handler with onModal before the modal dialog opens, and the handler
 * clicks through the dialog and must close it, so the checks after setup run once the dialog has
 * ended. Nested dialogs such as the new page dialog are answered the same way, queued before the
 * click that opens them, while message boxes and text inputs take their answers from a
 * ScopedMessageRecorder. The outcome is read from the file with storedLines and from the globals
 * LayoutTab and LayoutVarGroup.
 */
#include "ScreenLayoutFixture.h"

#include <zet/common/Error.h>
#include <zet/config/TFrm_ScreenSystemNew.h>
#include <zet/dbcontrols/DataGrid.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace zet;
using namespace zet::config;
using namespace zet::data;

namespace {

class ScreenSetup : public ScreenLayoutFixture {
protected:
    // Opens the setup of a screen and runs `fn` on the shown dialog, which
    // must close it.
    void setup(const QString& screen, std::function<void(TFrm_ScreenSystem&)> fn)
    {
        // The wait is queued before ShowScreenSetup, because the dialog's own event loop keeps
        // that call from returning, and the handler then runs inside that loop.
        onModal<TFrm_ScreenSystem>(std::move(fn));
        ShowScreenSetup(screen);
    }
    // Answers the new page dialog.
    static void answerNewPage(const QString& name, const QString& group, bool ok = true)
    {
        // Only the answer is queued here; the caller then clicks the button that opens the dialog,
        // and the timer finds the dialog once it is shown.
        onModal<TFrm_ScreenSystemNew>([name, group, ok](TFrm_ScreenSystemNew& d) {
            type(d.Txt_NewTab, name);
            // Tab leaves the name edit before the group is typed, as a user moving between the
            // fields does.
            QTest::keyClick(d.Txt_NewTab, Qt::Key_Tab);
            type(d.Cmb_VarGroup->lineEdit(), group);
            click(ok ? d.Cmd_OK : d.Cmd_Cancel);
        });
    }
    static void selectTab(TFrm_ScreenSystem& d, int index)
    {
        // A mouse click at the tab's centre selects the tab as a user does, and the ASSERT stops
        // the test if the click selected another tab.
        QTest::mouseClick(d.TabCtr, Qt::LeftButton, {}, d.TabCtr->tabRect(index).center());
        ASSERT_EQ(d.TabCtr->currentIndex(), index);
    }
};

TEST_F(ScreenSetup, OpensOnTheFirstPageWithItsGroupsVariablesAndLeavesEveryVariableVisible)
{
    // The unfiltered count of variables, compared while a page's group filters the table and again
    // after the dialog closes.
    const int all = dm().Tab_VarConfig.recordCount();
    setup("InputGroups", [&](TFrm_ScreenSystem& d) {
        EXPECT_EQ(d.Lbl_Heading->text(), "InputGroups");
        EXPECT_EQ(tabs(d), QStringList({"Boilers", "Pumps' Page"}));
        EXPECT_EQ(LayoutTab, "Boilers");
        EXPECT_EQ(LayoutVarGroup, "Boilers");
        // The table is filtered to the current page, so on Boilers it holds the Boilers row and
        // the BOILERS row.
        EXPECT_EQ(dm().Tab_ScreenSystem.recordCount(), 2); // both spellings
        EXPECT_TRUE(d.Cmd_DeleteLine->isEnabled());
        selectTab(d, 1);
        EXPECT_EQ(LayoutTab, "Pumps' Page");
        EXPECT_EQ(LayoutVarGroup, "Feed Pumps");
        EXPECT_EQ(dm().Tab_ScreenSystem.recordCount(), 2);
        EXPECT_GT(dm().Tab_VarConfig.recordCount(), 0);
        // Selecting a page filters the variables to its group, which leaves some variables but not
        // all of them.
        EXPECT_LT(dm().Tab_VarConfig.recordCount(), all);
        click(d.Cmd_Cancel);
    });
    EXPECT_FALSE(dm().Tab_VarConfig.filtered());
    EXPECT_EQ(dm().Tab_VarConfig.recordCount(), all);
    EXPECT_EQ(dm().Tab_ScreenSystem.recordCount(), 2); // still on the last page shown
    EXPECT_EQ(dm().Tab_ScreenSystem.fieldByName("Tab").asString(), "Pumps' Page");

    // Closed by the window frame.
    setup("InputGroups", [&](TFrm_ScreenSystem& d) {
        // While the dialog is open the variables stay filtered, and closing it by the frame must
        // lift the filter as Cancel does.
        EXPECT_TRUE(dm().Tab_VarConfig.filtered());
        d.close();
    });
    EXPECT_FALSE(dm().Tab_VarConfig.filtered());
}

TEST_F(ScreenSetup, NewPageCutsTheNameToThirtyAndCancelAddsNothing)
{
    const QStringList before = storedLines();
    ScopedMessageRecorder rec;
    setup("Results", [&](TFrm_ScreenSystem& d) {
        // Cancel in the new page dialog must add neither a stored row nor a tab.
        answerNewPage("Anything", "Boilers", false);
        click(d.Cmd_New);
        EXPECT_EQ(storedLines(), before);
        EXPECT_EQ(d.TabCtr->count(), 2);

        // A name of 31 characters keeps its first 30, the new page becomes current, and the page
        // has no line to delete.
        answerNewPage(QString(31, 'x'), "Ship");
        click(d.Cmd_New);
        EXPECT_EQ(tabs(d).last(), QString(30, 'x'));
        EXPECT_EQ(d.TabCtr->currentIndex(), 2);
        EXPECT_FALSE(d.Cmd_DeleteLine->isEnabled());
        // A second new page whose name has exactly 30 characters is kept whole.
        answerNewPage(QString(30, 'y'), "Ship");
        click(d.Cmd_New);
        click(d.Cmd_OK);
    });
    // Each new page gives one stored row with an empty label, added after the existing rows in the
    // order the pages were made.
    EXPECT_EQ(storedLines(), before + QStringList({"Results/" + QString(30, 'x') + "/Ship/",
                                                   "Results/" + QString(30, 'y') + "/Ship/"}));
    EXPECT_TRUE(rec->empty());
}

TEST_F(ScreenSetup, ScreenWithoutRowsGetsItsFirstPage)
{
    // With an empty layout, the Results screen opens with no tabs and no line to delete.
    useLayout({});
    setup("Results", [&](TFrm_ScreenSystem& d) {
        EXPECT_EQ(d.TabCtr->count(), 0);
        EXPECT_FALSE(d.Cmd_DeleteLine->isEnabled());
        answerNewPage("Plant", "Plant");
        click(d.Cmd_New);
        EXPECT_EQ(tabs(d), QStringList{"Plant"});
        click(d.Cmd_OK);
    });
    EXPECT_EQ(storedLines(), QStringList{"Results/Plant/Plant/"});
}

TEST_F(ScreenSetup, RenameOntoAnotherPageJoinsThemOnThisScreenOnly)
{
    ScopedMessageRecorder rec;
    // The first text input answers an empty name, which is refused with a message; the second
    // input renames the page to Boilers.
    rec->textAnswers = {QString(), QString("Boilers")};
    setup("InputGroups", [&](TFrm_ScreenSystem& d) {
        selectTab(d, 1);
        click(d.Cmd_Edit); // cancelled: nothing changes
        EXPECT_EQ(rec->texts(), QStringList{"A Tab group name can not be empty!"});
        click(d.Cmd_Edit);
        // Renaming Pumps' Page onto Boilers shows two tabs of the same name until the dialog is
        // opened again.
        EXPECT_EQ(tabs(d), QStringList({"Boilers", "Boilers"}));
        click(d.Cmd_Cancel); // the rename is stored already
    });
    ASSERT_EQ(rec->textInputs.size(), 2u);
    EXPECT_EQ(rec->textInputs[0].title, "Edit tab group name");
    EXPECT_EQ(rec->textInputs[0].prompt, "Please enter the new tabgroup name (max 30 chars).");
    // Every row of the renamed page on InputGroups now reads Boilers, the unlabelled row included;
    // the BOILERS row keeps its case, and the Pumps' Page of Results is untouched.
    EXPECT_EQ(
        storedLines(),
        QStringList({"InputGroups/Boilers/Boilers/Steam flow", "InputGroups/Boilers/Feed Pumps/Pump power",
                     "InputGroups/BOILERS/Other/Drum pressure", "InputGroups/Boilers/Feed Pumps/",
                     "Results/Boilers/Boilers/Efficiency", "Results/Pumps' Page/Feed Pumps/Pump power"}));
    // Opened again, the two pages of the same name show as one tab.
    setup("InputGroups", [&](TFrm_ScreenSystem& d) {
        EXPECT_EQ(tabs(d), QStringList{"Boilers"});
        click(d.Cmd_Cancel);
    });
}

TEST_F(ScreenSetup, DeletePageAsksInCapitalsAndDeletingTheOnlyPageLeavesNone)
{
    ScopedMessageRecorder rec;
    // The first No refuses to delete Pumps' Page, then the two Yes answers delete Pumps' Page and
    // after it Boilers.
    rec->answers = {MessageButton::No, MessageButton::Yes, MessageButton::Yes};
    setup("Results", [&](TFrm_ScreenSystem& d) {
        selectTab(d, 1);
        click(d.Cmd_Delete);
        EXPECT_EQ(d.TabCtr->count(), 2);
        click(d.Cmd_Delete);
        EXPECT_EQ(tabs(d), QStringList{"Boilers"});
        EXPECT_EQ(LayoutTab, "Boilers");
        EXPECT_EQ(d.TabCtr->currentIndex(), 0);
        click(d.Cmd_Delete);
        EXPECT_EQ(d.TabCtr->count(), 0);
        EXPECT_TRUE(LayoutTab.isEmpty());
        EXPECT_TRUE(LayoutVarGroup.isEmpty());
        EXPECT_FALSE(d.Cmd_DeleteLine->isEnabled());
        click(d.Cmd_OK);
    });
    // Both of the first two questions name Pumps' Page in capitals: the first one was refused and
    // the second accepted.
    EXPECT_EQ(rec->texts().mid(0, 2),
              QStringList({"Are you sure you want to delete the tab PUMPS' PAGE and all its lines?",
                           "Are you sure you want to delete the tab PUMPS' PAGE and all its lines?"}));
    // Both Results pages are gone with all their rows, and the four InputGroups rows remain.
    EXPECT_EQ(storedLines().filter("Results/").size(), 0);
    EXPECT_EQ(storedLines().size(), 4);
}

TEST_F(ScreenSetup, LineInsertedBeforeTheFirstCarriesThePageGroup)
{
    setup("InputGroups", [&](TFrm_ScreenSystem& d) {
        selectTab(d, 1);
        // The cursor is put on the page's first line, so the inserted line goes in before it.
        dm().Tab_ScreenSystem.first();
        click(d.Cmd_InsertLine);
        auto* model = d.DBGrid_ScreenSystem->gridModel();
        // Column 2 takes the label. The new row must get the page's tab and group even though
        // neither was typed.
        ASSERT_TRUE(model->setData(model->index(model->currentRow(), 2), "Pump head", Qt::EditRole));
        click(d.Cmd_OK);
    });
    // In file order the new line sits just before Pump power, with Pumps' Page and Feed Pumps
    // filled in.
    EXPECT_EQ(
        storedLines(),
        QStringList({"InputGroups/Boilers/Boilers/Steam flow", "InputGroups/Pumps' Page/Feed Pumps/Pump head",
                     "InputGroups/Pumps' Page/Feed Pumps/Pump power",
                     "InputGroups/BOILERS/Other/Drum pressure", "InputGroups/Pumps' Page/Feed Pumps/",
                     "Results/Boilers/Boilers/Efficiency", "Results/Pumps' Page/Feed Pumps/Pump power"}));

    // Cancel drops a line still being edited.
    setup("InputGroups", [&](TFrm_ScreenSystem& d) {
        click(d.Cmd_InsertLine);
        auto* model = d.DBGrid_ScreenSystem->gridModel();
        ASSERT_TRUE(model->setData(model->index(model->currentRow(), 2), "Dropped", Qt::EditRole));
        click(d.Cmd_Cancel);
    });
    // There are still seven rows, because the line being inserted when Cancel was clicked was not
    // stored.
    EXPECT_EQ(storedLines().size(), 7);
}

TEST_F(ScreenSetup, DeleteLineAsksWithTheLabel)
{
    ScopedMessageRecorder rec;
    rec->answers = {MessageButton::Yes};
    setup("Results", [&](TFrm_ScreenSystem& d) {
        // Results opens on Boilers, whose only line is Efficiency; once that line is deleted the
        // page is empty and the button is disabled.
        click(d.Cmd_DeleteLine);
        EXPECT_FALSE(d.Cmd_DeleteLine->isEnabled());
        click(d.Cmd_OK);
    });
    EXPECT_EQ(rec->texts(), QStringList{"Are you sure you want to delete the line : Efficiency"});
    EXPECT_FALSE(storedLines().contains("Results/Boilers/Boilers/Efficiency"));
}

} // namespace
