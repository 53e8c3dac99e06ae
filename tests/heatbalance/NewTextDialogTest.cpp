/*
 * Runs the text-box properties dialog TFrm_NewText against a TValues box held by a
 * DiagramScrollBox. The fixture builds a three-row box whose middle row has a label but no
 * variable. Helpers reach the dialog's label and variable cells, type into edits and pick a
 * variable group. Edits apply to the box while the dialog is open: Cancel must restore the box
 * from its saved object record, and OK rebuilds the lines with library values. Failures are
 * reported through the fixture's messages list, which the tests count.
 */
#include "HeatBalanceFixture.h"

#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TValues.h"
#include "zet/heatbalance/TFrm_NewText.h"
#include "zet/heatbalance/UpDownControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace zet;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::Apostrophe;
using zet::test::OneColumn;
using zet::test::TwoColumns;
using zet::test::WhenModal;
using zet::test::WhenModalOf;

namespace {

class NewTextDialogTest : public zet::test::HeatBalanceFixture {
protected:
    NewTextDialogTest()
    {
        // The scroll box takes ownership, and box stays a non-owning pointer that is valid for the
        // fixture's life.
        auto owned = std::make_unique<TValues>();
        box = owned.get();
        scrollBox.AddChild(std::move(owned));
        box->SetBounds(40, 50, 120, 60);
        box->SetVarGroup(OneColumn);
        box->SetLables({"Pi ", "Note", "Pressure "});
        box->SetVariables({"Pi", "", "Pressure"});
        box->SetLines({"Pi 3.14", "Note", "Pressure 11.0"});
        box->SetColor(0x00C0FFEE & 0xFFFFFF);
    }

    // The cell widgets are cast without a check, so column 0 must hold a QLineEdit and column 1 a
    // QComboBox.
    static QLineEdit* labelCell(TFrm_NewText* d, int row)
    {
        return static_cast<QLineEdit*>(d->OvcTable1->cellWidget(row, 0));
    }
    static QComboBox* variableCell(TFrm_NewText* d, int row)
    {
        return static_cast<QComboBox*>(d->OvcTable1->cellWidget(row, 1));
    }
    // Types into an edit and leaves it for the next one.
    static void typeAndLeave(QLineEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Changing the focus is what commits the typed text.
        next->setFocus();
    }
    static void typeGroup(TFrm_NewText* d, const QString& group)
    {
        // Types into the editable combo's line edit without opening its list.
        QLineEdit* edit = d->Cmb_VarGroup->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, group);
    }
    // Picks the group from the combo box's drop-down list.
    static void pickGroup(TFrm_NewText* d, const QString& group)
    {
        QComboBox* combo = d->Cmb_VarGroup;
        // Going through the popup and Return selects the group the way a user's pick would, unlike
        // typeGroup.
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        list->setCurrentIndex(list->model()->index(combo->findText(group), 0));
        QTest::keyClick(list, Qt::Key_Return);
    }

    DiagramScrollBox scrollBox;
    // Set in the constructor; the pointer is not owned here.
    TValues* box = nullptr;
};

TEST_F(NewTextDialogTest, CancelPutsEveryChangeBack)
{
    // After Cancel the whole object record is compared, so any property left changed fails the
    // test.
    const stream::ObjectRecord before = ToObjectRecord(*box);
    WhenModalOf<TFrm_NewText>([](TFrm_NewText* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        typeGroup(d, TwoColumns);
        // Row 3 is a new fourth row, so the label count grows to 4.
        QTest::keyClicks(labelCell(d, 3), "Extra ");
        variableCell(d, 3)->setFocus();
        QTest::keyClick(variableCell(d, 3), Qt::Key_Down);
        typeAndLeave(d->Txt_Left, "77", d->Txt_Top);
        QTest::mouseClick(d->Spinner_Width->upButton(), Qt::LeftButton);
        QTest::mouseClick(d->Spinner_Width->upButton(), Qt::LeftButton);
        // Armed before the click, so the colour dialog it opens is answered with 10, 20, 30 and
        // accepted.
        WhenModalOf<QColorDialog>([](QColorDialog* c) {
            c->setCurrentColor(QColor(10, 20, 30));
            c->accept();
        });
        QTest::mouseClick(d->Cmd_Color, Qt::LeftButton);
        // Everything so far was applied to the box while the dialog is open.
        EXPECT_EQ(d->Element->Left(), 77);
        EXPECT_EQ(d->Element->Width(), 122); // the colour's apply took the second step too
        // The box colour keeps red in the low byte: 30 is 0x1E, 20 is 0x14 and 10 is 0x0A.
        EXPECT_EQ(d->Element->Color(), 0x1E140Au);
        EXPECT_EQ(d->Element->VarGroup(), TwoColumns);
        EXPECT_EQ(d->Element->Lables().size(), 4);
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    TFrm_NewText dialog;
    EXPECT_FALSE(dialog.Execute(*box));
    EXPECT_EQ(ToObjectRecord(*box), before);
    // Cancel must restore the box without raising any message.
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(NewTextDialogTest, OkAppliesTheRowsWithLibraryValues)
{
    WhenModalOf<TFrm_NewText>([](TFrm_NewText* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        labelCell(d, 1)->setFocus();
        labelCell(d, 1)->selectAll();
        // A row whose label is emptied is dropped on OK, so two rows remain.
        QTest::keyClick(labelCell(d, 1), Qt::Key_Delete); // row 2 empty now
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_NewText dialog;
    EXPECT_TRUE(dialog.Execute(*box));
    EXPECT_EQ(box->Lables(), (QStringList{"Pi ", "Pressure "}));
    EXPECT_EQ(box->Variables(), (QStringList{"Pi", "Pressure"}));
    EXPECT_EQ(box->Lines(), (QStringList{"Pi 3.14", "Pressure 11.0"}));
}

TEST_F(NewTextDialogTest, AGroupWithAShorterListLeavesNoChoicePastItsEnd)
{
    // Test Group's list: "", NoArray, OddUnit, Pi, PiWhole, Pressure, Valve1.
    box->SetLables({"a", "b"});
    box->SetVariables({"Pressure", "NoArray"});
    WhenModalOf<TFrm_NewText>([](TFrm_NewText* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // Pressure sits at index 5 of that list.
        EXPECT_EQ(d->Rows[0].VariableIndex, 5);
        pickGroup(d, Apostrophe); // "" and "Quoted"
        EXPECT_EQ(d->VariableList, (QStringList{"", "Quoted"}));
        // The Apostrophe list has only two entries, so index 5 falls past its end and the row
        // resets to the blank entry.
        EXPECT_EQ(d->Rows[0].VariableIndex, 0);
        EXPECT_EQ(d->Rows[0].VarName, QString());
        EXPECT_EQ(variableCell(d, 0)->currentIndex(), 0);
        EXPECT_EQ(d->Rows[1].VarName, "Quoted"); // re-mapped inside the list, as shown
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_NewText dialog;
    EXPECT_TRUE(dialog.Execute(*box));
    // Row "a" now has no variable, and row "b" shows Quoted's 7.0.
    EXPECT_EQ(box->Lines(), (QStringList{"a", "b7.0"}));
    // Switching groups must not leave Tab_VarConfig filtered once the dialog closes.
    EXPECT_EQ(dm->Tab_VarConfig.filtered(), false);
}

TEST_F(NewTextDialogTest, ElevenLabelsAreRefusedBeforeTheDialogShows)
{
    QStringList labels;
    for (int i = 1; i <= 11; ++i)
        labels << QStringLiteral("L%1").arg(i);
    box->SetLables(labels);
    const stream::ObjectRecord before = ToObjectRecord(*box);
    bool shown = false;
    // The returned timer is kept so it can be deleted after a short wait: a dialog that never
    // showed leaves it pending.
    QTimer* waiting = WhenModalOf<TFrm_NewText>([&shown](TFrm_NewText* d) {
        shown = true;
        d->reject();
    });
    TFrm_NewText dialog;
    EXPECT_FALSE(dialog.Execute(*box));
    // The 30 ms wait gives a wrongly shown dialog time to be caught before the handler is removed.
    QTest::qWait(30);
    delete waiting;
    EXPECT_FALSE(shown);
    EXPECT_EQ(ToObjectRecord(*box), before);
    ASSERT_EQ(messages->messages.size(), 1u);
    // One message, naming the count of 11 labels.
    EXPECT_TRUE(messages->messages[0].text.contains("11")) << messages->messages[0].text.toStdString();
}

TEST_F(NewTextDialogTest, NonIntegerLeftNamesRowOnesVariable)
{
    WhenModalOf<TFrm_NewText>([](TFrm_NewText* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // Leaving Left applies "abc" at once, and the failure message names the first row's
        // variable.
        typeAndLeave(d->Txt_Left, "abc", d->Txt_Top);
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    TFrm_NewText dialog;
    dialog.Execute(*box);
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->messages[0].text,
              "An error occured while saving properties for this text object. \rThe problem is related to "
              "variable : Pi");
    // The bad text never reaches the box, so Left stays 40.
    EXPECT_EQ(box->Left(), 40);
}

// One click on OK gives one message, also when the focus was in a position
// edit (which leaving for another field applies at once).
TEST_F(NewTextDialogTest, AnEmptyArrayReferenceOrNoLibraryGivesTheApplyMessage)
{
    box->SetLables({"a", "b"});
    box->SetVariables({"Pi", "NoArray"});
    const auto okFromTheLeftEdit = [](TFrm_NewText* d) {
        // The window is activated explicitly and the focus is polled, so OK is clicked while the
        // Left edit has the focus.
        QApplication::setActiveWindow(d);
        d->Txt_Left->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([d] { return d->Txt_Left->hasFocus(); }));
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    };
    WhenModalOf<TFrm_NewText>(okFromTheLeftEdit);
    TFrm_NewText dialog;
    EXPECT_TRUE(dialog.Execute(*box));
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_TRUE(messages->messages[0].text.endsWith("variable : NoArray"));
    // The build stops at NoArray, the second row, so only the first row's line remains.
    EXPECT_EQ(box->Lines(), QStringList{"a3.14"});

    messages->clear();
    // With the library released, the first row (Pi) already fails and its name is reported.
    // Execute still returns true.
    data::ReleaseCalcLib();
    WhenModalOf<TFrm_NewText>(okFromTheLeftEdit);
    TFrm_NewText again;
    EXPECT_TRUE(again.Execute(*box));
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_TRUE(messages->messages[0].text.endsWith("variable : Pi"));
}

TEST_F(NewTextDialogTest, AGroupNameWithAnApostropheListsItsVariables)
{
    box->SetVarGroup(Apostrophe);
    box->SetLables({"q="});
    box->SetVariables({"Quoted"});
    WhenModalOf<TFrm_NewText>([](TFrm_NewText* d) {
        // A group name containing an apostrophe still lists its variables.
        EXPECT_EQ(d->VariableList, (QStringList{"", "Quoted"}));
        EXPECT_EQ(variableCell(d, 0)->currentText(), "Quoted");
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_NewText dialog;
    EXPECT_TRUE(dialog.Execute(*box));
    EXPECT_EQ(box->Lines(), QStringList{"q=7.0"});
    EXPECT_FALSE(dm->Tab_VarConfig.filtered());
}

} // namespace
