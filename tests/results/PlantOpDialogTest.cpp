/*
 * Drives the plant-operation check dialogs with real mouse and keyboard events against the demo
 * installation's data module. The fixture empties the check table, adds two checks and two
 * variable groups (one with an apostrophe in its name), puts the check cursor on the first row and
 * clears recorded messages. Each test therefore starts from a known row and an empty message log.
 * Helpers pick look-up entries, click radio choices and script modal editors, which run inside the
 * caller's click through a zero-delay timer. The tests cover the text/variable controls, group
 * filtering of the variable table, deleting rows and adding rows.
 */
#include "zet/common/Messages.h"
#include "zet/config/TFrm_PlantOp.h"
#include "zet/config/TFrm_PlantOpEdit.h"
#include "zet/data/TDM_System.h"
#include "zet/db/Table.h"
#include "zet/dbcontrols/DataEdit.h"
#include "zet/dbcontrols/DataLookupComboBox.h"
#include "zet/dbcontrols/DataRadioGroup.h"

#include "DemoInstallation.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace zet;
using namespace zet::test;

namespace {

// The demo installation with two checks of its own and a group whose name
// holds an apostrophe.
class PlantOpDialogTest : public ::testing::Test {
protected:
    PlantOpDialogTest()
    {
        // The data module must exist first, because checks() and variables() dereference
        // DM_System.
        data::CreateDataModule();
        // The always-true predicate removes every demo check, so the tests see only "First" and
        // "Second".
        checks().deleteWhere([](const db::Row&) { return true; });
        // The second argument is ActualBasedOn: 0 selects the text controls and 1 selects the
        // variable controls, as the first test's expectations show.
        addCheck("First", 0);
        addCheck("Second", 1);
        addGroup("Boiler's Group");
        addVariable("Boiler's Group", "DrumLevel");
        addVariable("Boiler's Group", "DrumPress");
        addGroup("Other");
        addVariable("Other", "OtherVar");
        // Editors open on the current row, so tests start on "First".
        checks().first();
        // Setup may record messages; clearing them lets each test's messages->empty() check cover
        // only its own actions.
        messages->clear();
    }

    db::Table& checks() { return data::DM_System->Tab_PlantOp; }
    db::Table& variables() { return data::DM_System->Tab_VarConfig; }

    void addCheck(const QString& description, int basedOn)
    {
        checks().append();
        checks().fieldByName("Description").setAsString(description);
        checks().fieldByName("ActualBasedOn").setAsInteger(basedOn);
        checks().post();
    }
    void addGroup(const QString& name)
    {
        db::Table& t = data::DM_System->Tab_VarGroup;
        t.append();
        t.fieldByName("VarGroup").setAsString(name);
        t.fieldByName("NumColumns").setAsInteger(1);
        t.post();
    }
    void addVariable(const QString& group, const QString& name)
    {
        variables().append();
        variables().fieldByName("VarGroup").setAsString(group);
        variables().fieldByName("VarName").setAsString(name);
        variables().fieldByName("VarType").setAsString("Manual");
        variables().post();
    }
    QStringList descriptions()
    {
        QStringList out;
        // The loop leaves the cursor past the last row, so tests that read a row afterwards call
        // first() again.
        for (checks().first(); !checks().eof(); checks().next())
            out << checks().fieldByName("Description").asString();
        return out;
    }

    // Picks `key` from a look-up list as the user does: open, move, Enter.
    static void pick(dbcontrols::DataLookupComboBox* list, const QString& key)
    {
        // The click opens the popup, so the view is shown before a row is highlighted in it.
        QTest::mouseClick(list, Qt::LeftButton);
        const int row = list->findText(key);
        // An ASSERT inside this void helper returns only from pick, not from the calling test.
        ASSERT_GE(row, 0) << key.toStdString();
        list->view()->setCurrentIndex(list->model()->index(row, 0));
        // Return commits the highlighted row as the user's choice; processEvents delivers what
        // that queued before the caller checks the result.
        QTest::keyClick(list->view(), Qt::Key_Return);
        QApplication::processEvents();
    }

    // Clicks a choice on its round mark (the button is wider than its hit area).
    static void clickChoice(dbcontrols::DataRadioGroup* group, int index)
    {
        QRadioButton* b = group->button(index);
        // x = 5 at half height lands on the round mark at the left edge; a click at the centre
        // could miss the hit area.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    }

    // Runs `inside` on the next modal dialog once it is shown.
    static void whenModal(std::function<void(QWidget*)> inside)
    {
        // A zero-delay timer fires only when an event loop runs. The caller's next click starts
        // the modal dialog's own loop, so by then activeModalWidget is that editor.
        QTimer::singleShot(0, [inside] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            inside(modal);
        });
    }

    DemoInstallation demo;
    ScopedMessageRecorder messages;
};

TEST_F(PlantOpDialogTest, TheTextOrVariableChoiceShowsItsOwnControls)
{
    config::TFrm_PlantOpEdit editor;
    editor.show();
    // blocks is indexed by Actual, Normal and Limit; each block holds an option group plus text
    // and variable controls.
    const auto& actual = editor.blocks[config::TFrm_PlantOpEdit::Actual];
    const auto& normal = editor.blocks[config::TFrm_PlantOpEdit::Normal];
    const auto variableShown = [](const config::TFrm_PlantOpEdit::Block& b) {
        const QWidget* w = b.option->window();
        return b.group->isVisibleTo(w) && b.name->isVisibleTo(w) && b.column->isVisibleTo(w) &&
               b.groupLabel->isVisibleTo(w) && b.nameLabel->isVisibleTo(w) && b.columnLabel->isVisibleTo(w);
    };
    const auto textShown = [](const config::TFrm_PlantOpEdit::Block& b) {
        const QWidget* w = b.option->window();
        return b.text->isVisibleTo(w) && !b.group->isVisibleTo(w) && !b.name->isVisibleTo(w) &&
               !b.column->isVisibleTo(w) && !b.groupLabel->isVisibleTo(w) && !b.nameLabel->isVisibleTo(w) &&
               !b.columnLabel->isVisibleTo(w);
    };
    // "First" is text based; its Normal block has no choice yet.
    EXPECT_TRUE(textShown(actual));
    // With no stored choice, the Normal block shows the variable controls and hides the text
    // field.
    EXPECT_TRUE(variableShown(normal));
    EXPECT_TRUE(normal.text->isHidden());

    clickChoice(actual.option, 1);
    EXPECT_TRUE(variableShown(actual));
    EXPECT_TRUE(actual.text->isHidden());
    clickChoice(normal.option, 0);
    EXPECT_TRUE(textShown(normal));

    // Moving to a row follows its stored choice.
    QTest::mouseClick(editor.Cmd_OK, Qt::LeftButton);
    checks().first();
    EXPECT_EQ(checks().fieldByName("ActualBasedOn").asInteger(), 1);
    EXPECT_EQ(checks().fieldByName("NormalBasedOn").asInteger(), 0);
    // "Second" was stored with ActualBasedOn 1, so moving to it switches the Actual block to its
    // variable controls.
    checks().next();
    EXPECT_TRUE(variableShown(editor.blocks[config::TFrm_PlantOpEdit::Actual]));
}

TEST_F(PlantOpDialogTest, AGroupWithAnApostropheOffersItsVariablesUntilTheListCloses)
{
    // all counts every variable: the demo's plus the three added. Picking a group filters this
    // table, and the test checks that the filter is removed.
    const int all = variables().recordCount();
    {
        config::TFrm_PlantOpEdit editor;
        editor.show();
        clickChoice(editor.blocks[config::TFrm_PlantOpEdit::Actual].option, 1);
        const auto& normal = editor.blocks[config::TFrm_PlantOpEdit::Normal];
        pick(normal.group, "Boiler's Group");
        EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
        // Picking "Boiler's Group" narrows the variable table to its two variables; the apostrophe
        // must not produce an error message.
        EXPECT_EQ(variables().recordCount(), 2);
        QTest::mouseClick(normal.name, Qt::LeftButton);
        EXPECT_EQ(normal.name->keys(), (QStringList{"DrumLevel", "DrumPress"}));
        normal.name->view()->setCurrentIndex(normal.name->model()->index(1, 0));
        QTest::keyClick(normal.name->view(), Qt::Key_Return);
        QApplication::processEvents();
        // Choosing a name closes the list, and that alone removes the group filter.
        EXPECT_EQ(variables().recordCount(), all);

        pick(normal.group, "Other");
        EXPECT_EQ(variables().recordCount(), 1);
        QTest::mouseClick(editor.Cmd_OK, Qt::LeftButton);
        // Every way out shows every variable again.
        EXPECT_EQ(variables().recordCount(), all);
    }
    checks().first();
    EXPECT_EQ(checks().fieldByName("NormalVarGroup").asString(), "Other");
    // The stored name stays "DrumPress" even though the group then changed to "Other"; choosing a
    // group does not clear the chosen name.
    EXPECT_EQ(checks().fieldByName("NormalVarName").asString(), "DrumPress");

    config::TFrm_PlantOpEdit editor;
    editor.show();
    // The Limit block filters in the same way, and Cancel also removes its filter.
    pick(editor.blocks[config::TFrm_PlantOpEdit::Limit].group, "Boiler's Group");
    EXPECT_EQ(variables().recordCount(), 2);
    QTest::mouseClick(editor.Cmd_Cancel, Qt::LeftButton);
    EXPECT_EQ(variables().recordCount(), all);
}

TEST_F(PlantOpDialogTest, DeleteAsksNothing)
{
    config::TFrm_PlantOp dialog;
    dialog.show();
    // Delete removes the current row "First" without a confirmation message.
    QTest::mouseClick(dialog.Cmd_Delete, Qt::LeftButton);
    EXPECT_TRUE(messages->empty());
    EXPECT_EQ(descriptions(), QStringList{"Second"});
}

TEST_F(PlantOpDialogTest, AnInsertedOrAppendedRowStaysWhenItsEditorIsCancelled)
{
    config::TFrm_PlantOp dialog;
    dialog.show();
    // The cursor is on "Second", so Add inserts the new row before it.
    checks().last();
    whenModal([](QWidget* editor) {
        auto* edit = editor->findChild<dbcontrols::DataEdit*>("DBTxt_Description");
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        QTest::keyClicks(edit, "Typed");
        QTest::mouseClick(editor->findChild<QPushButton*>("Cmd_Cancel"), Qt::LeftButton);
    });
    // The click returns only after the modal editor closes, so whenModal is queued before it.
    QTest::mouseClick(dialog.Cmd_Add, Qt::LeftButton);
    // Cancel keeps the inserted row but drops the typed text, leaving an empty description.
    EXPECT_EQ(descriptions(), (QStringList{"First", "", "Second"}));

    whenModal([](QWidget* editor) {
        QTest::mouseClick(editor->findChild<QPushButton*>("Cmd_Cancel"), Qt::LeftButton);
    });
    // Append adds at the end whatever the cursor row is, and Cancel again keeps the empty row.
    QTest::mouseClick(dialog.Cmd_Append, Qt::LeftButton);
    EXPECT_EQ(descriptions(), (QStringList{"First", "", "Second", ""}));

    // OK stores what was typed into the new row.
    whenModal([](QWidget* editor) {
        QTest::keyClicks(editor->findChild<dbcontrols::DataEdit*>("DBTxt_Description"), "Feed water");
        QTest::mouseClick(editor->findChild<QPushButton*>("Cmd_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.Cmd_Append, Qt::LeftButton);
    EXPECT_EQ(descriptions(), (QStringList{"First", "", "Second", "", "Feed water"}));
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

} // namespace
