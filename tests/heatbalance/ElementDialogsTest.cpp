/*
 * Drives the element property dialogs with simulated keys and clicks, and checks when their fields
 * reach the element: on leaving a field, on a spinner step or a list pick, and never from filling
 * the controls. Cancel must put back everything applied while the dialog was open. A non-integer
 * field reports a message each time it is left and keeps the dialog open. A table of cases checks
 * each dialog's caption, labels and the property each control sets. WhenModalOf arranges the
 * callback that acts on the dialog before Execute opens it, since the checks must run while
 * Execute holds the dialog open.
 */
#include "HeatBalanceFixture.h"

#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/heatbalance/TFrm_New3Way.h"
#include "zet/heatbalance/TFrm_New4Way.h"
#include "zet/heatbalance/TFrm_NewBend.h"
#include "zet/heatbalance/TFrm_NewPipe.h"
#include "zet/heatbalance/TFrm_NewPump.h"
#include "zet/heatbalance/TFrm_NewTank.h"
#include "zet/heatbalance/TFrm_NewTurbine.h"
#include "zet/heatbalance/TFrm_NewValve.h"
#include "zet/heatbalance/UpDownControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zet;
using namespace zet::diagram;
using namespace zet::heatbalance;
using zet::test::WhenModalOf;

namespace {

class ElementDialogsTest : public zet::test::HeatBalanceFixture {
protected:
    // Adds an element of type E to the fixture's box, which owns it, at the given bounds and with
    // the object popup menu name set.
    template <class E> E& add(int left, int top, int width, int height)
    {
        auto& e = static_cast<E&>(box.AddChild(std::make_unique<E>()));
        e.SetBounds(left, top, width, height);
        e.SetPopupMenu("Frm_HeatBalance.PopupMenu_Object");
        return e;
    }
    // Types into a field and leaves it for the next control, as a user does.
    static void typeAndLeave(QLineEdit* edit, const QString& text, QWidget* next)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Moving focus away is what applies the field; the pipe test shows Left changing only
        // after this step.
        next->setFocus();
    }
    static void pick(QComboBox* combo, const QString& item)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        // The item is reached with Home and then Down presses, so the combo reacts as it does to a
        // user. An item that is not listed gives findText -1, and the combo is left on its first
        // item.
        for (int i = 0; i < combo->findText(item); ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // The fixture's own box; checkDialog uses a box of its own instead.
    DiagramScrollBox box;
};

TEST_F(ElementDialogsTest, PipeCancelAfterSizeArrowsAndLeftRestoresThem)
{
    TPipe& pipe = add<TPipe>(100, 120, 80, 12);
    // The whole element as a record, compared after Cancel so that any property left changed is
    // caught.
    const stream::ObjectRecord before = ToObjectRecord(pipe);
    WhenModalOf<TFrm_NewPipe>([&pipe](TFrm_NewPipe* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        typeAndLeave(d->Txt_Left, "150", d->Txt_Top);
        EXPECT_EQ(pipe.Left(), 150);
        // A spinner applies the fields as they were before its step.
        QTest::mouseClick(d->Spinner_Width->upButton(), Qt::LeftButton);
        EXPECT_EQ(d->Txt_Width->text(), "81");
        // Still 80: the first step applied the fields as they were before it, and Width was then
        // 80.
        EXPECT_EQ(pipe.Width(), 80);
        QTest::mouseClick(d->Spinner_Width->upButton(), Qt::LeftButton);
        // The second step applies the 81 that the first step put in the field.
        EXPECT_EQ(pipe.Width(), 81);
        pick(d->Cmb_ArrowStart, "atIn");
        pick(d->Cmb_ArrowEnd, "atOut");
        pick(d->Cmb_Size, "psHuge");
        // Each pick is applied at once, before OK or Cancel.
        EXPECT_EQ(pipe.ArrowStart(), TArrowType::atIn);
        EXPECT_EQ(pipe.ArrowEnd(), TArrowType::atOut);
        EXPECT_EQ(pipe.PipeSize(), TPipeSize::psHuge);
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    TFrm_NewPipe dialog;
    // Cancel returns false and must undo the applied Left, Width, arrows and size, so the record
    // matches the one taken before.
    EXPECT_FALSE(dialog.Execute(pipe));
    EXPECT_EQ(ToObjectRecord(pipe), before);
    // No message may have been shown; if any were, their texts are printed.
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

TEST_F(ElementDialogsTest, FillingTheControlsAppliesNothing)
{
    TValve& valve = add<TValve>(10, 20, 45, 45);
    valve.SetValveVar("Pressure");
    valve.SetHandleStyle(THandleStyle::hsManual);
    valve.SetValveDirection(TValveDirection::vdLeft);
    // Taken before Execute: filling the controls from the valve must not invalidate it.
    const auto invalidations = valve.InvalidateCount();
    WhenModalOf<TFrm_NewValve>([&](TFrm_NewValve* d) {
        EXPECT_EQ(valve.InvalidateCount(), invalidations);
        EXPECT_EQ(d->Cmb_ValveVar->currentText(), "Pressure");
        EXPECT_EQ(d->Cmb_HandleStyle->currentText(), "hsManual");
        EXPECT_EQ(d->Cmb_ValveDirection->currentText(), "vdLeft");
        // reject closes the dialog as Cancel does; the list is checked after Execute returns,
        // while the dialog object still lives.
        d->reject();
    });
    TFrm_NewValve dialog;
    dialog.Execute(valve);
    // The valve's list holds the variable table's names in table order.
    const QStringList names = VariableNames();
    ASSERT_FALSE(names.isEmpty());
    // The list holds one item per variable name, starting with the first name.
    EXPECT_EQ(dialog.Cmb_ValveVar->count(), names.size());
    EXPECT_EQ(dialog.Cmb_ValveVar->itemText(0), names.first());
}

TEST_F(ElementDialogsTest, TankMemoLinesAndTypedValveVariable)
{
    TTank& empty = add<TTank>(0, 0, 65, 65);
    WhenModalOf<TFrm_NewTank>([](TFrm_NewTank* d) { QTest::mouseClick(d->Cmd_OK, Qt::LeftButton); });
    TFrm_NewTank tankDialog;
    // OK with an untouched memo must leave Lines empty, not a list holding one empty line.
    EXPECT_TRUE(tankDialog.Execute(empty));
    EXPECT_TRUE(empty.Lines().isEmpty());

    TTank& named = add<TTank>(0, 0, 65, 65);
    named.SetLines({"Old"});
    WhenModalOf<TFrm_NewTank>([](TFrm_NewTank* d) {
        d->Memo_Lines->setFocus();
        d->Memo_Lines->selectAll();
        QTest::keyClicks(d->Memo_Lines, "Drum");
        QTest::keyClick(d->Memo_Lines, Qt::Key_Return);
        QTest::keyClicks(d->Memo_Lines, "Boiler 1");
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    // The same dialog is reused: it is filled from named this time, selectAll replaces "Old", and
    // the Return splits the text into two lines.
    EXPECT_TRUE(tankDialog.Execute(named));
    EXPECT_EQ(named.Lines(), QStringList({"Drum", "Boiler 1"}));

    // "PiW" is the start of a listed name; it is stored as typed.
    TValve& valve = add<TValve>(0, 0, 45, 45);
    WhenModalOf<TFrm_NewValve>([](TFrm_NewValve* d) {
        d->Cmb_ValveVar->setFocus();
        QTest::keyClicks(d->Cmb_ValveVar, "PiW");
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_NewValve valveDialog;
    EXPECT_TRUE(valveDialog.Execute(valve));
    EXPECT_EQ(valve.ValveVar(), "PiW");
}

TEST_F(ElementDialogsTest, NonIntegerFieldIsReportedOnceAndOkAppliesNothing)
{
    TBend& bend = add<TBend>(30, 40, 45, 45);
    const stream::ObjectRecord before = ToObjectRecord(bend);
    // before is copied into the callback, and this gives it the fixture's messages.
    WhenModalOf<TFrm_NewBend>([this, &bend, before](TFrm_NewBend* d) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        pick(d->Cmb_Size, "psTiny");
        d->Txt_Width->setFocus();
        d->Txt_Width->selectAll();
        QTest::keyClicks(d->Txt_Width, "abc");
        // Leaving the field for OK and OK itself: one message.
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
        EXPECT_EQ(messages->texts(), QStringList({"'abc' is not a valid integer value"}));
        // The bad value keeps the dialog open, puts focus back on the field, and applies nothing
        // from it.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->Txt_Width);
        EXPECT_EQ(bend.Width(), 45);
        // Leaving it for another control: the message, and the fields before
        // it are applied.
        d->Chk_HasFlanges->setFocus();
        // Each leave reports the bad value again: the second message.
        EXPECT_EQ(messages->texts().size(), 2);
        typeAndLeave(d->Txt_Left, "7", d->Txt_Top);
        // Leaving Txt_Left applies the fields once more: Left takes 7, while Width, still "abc",
        // gives the third message and keeps 45.
        EXPECT_EQ(messages->texts().size(), 3);
        EXPECT_EQ(bend.Left(), 7);
        EXPECT_EQ(bend.Width(), 45);
        // The size picked at the start was applied and stays.
        EXPECT_EQ(bend.PipeSize(), TPipeSize::psTiny);
        QTest::mouseClick(d->Cmd_Cancel, Qt::LeftButton);
    });
    TFrm_NewBend dialog;
    EXPECT_FALSE(dialog.Execute(bend));
    // Cancel puts back Left and PipeSize as well.
    EXPECT_EQ(ToObjectRecord(bend), before);
}

TEST_F(ElementDialogsTest, OutOfRangeValuesApplyAsTyped)
{
    TPump& pump = add<TPump>(5, 5, 60, 45);
    WhenModalOf<TFrm_NewPump>([](TFrm_NewPump* d) {
        // Neither value is limited to the diagram's area; both reach the pump as typed.
        typeAndLeave(d->Txt_Left, "-20", d->Txt_Top);
        typeAndLeave(d->Txt_Top, "2000", d->Txt_Width);
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    TFrm_NewPump dialog;
    EXPECT_TRUE(dialog.Execute(pump));
    EXPECT_EQ(pump.Left(), -20);
    EXPECT_EQ(pump.Top(), 2000);
}

// Each dialog: caption, its controls in order with their labels, and the
// property each one sets (every list set to its last item, every check box
// clicked, then OK).
struct DialogCase {
    const char* caption;
    std::vector<std::tuple<const char*, const char*, const char*>> controls; // name, label, property
};

// Reads every listed property first, then, inside the dialog, checks the caption and each named
// control: a check box's own text, or a combo's buddy label. It presses Space on each check box
// and End on each combo, then clicks OK. After Execute, a combo's property must equal its last
// index, and any other control's property must differ from its value before.
template <class Dialog, class Element> void checkDialog(const DialogCase& c)
{
    DiagramScrollBox box;
    // A fresh element per dialog, so each case starts from the element's initial properties rather
    // than from an earlier case.
    auto& element = static_cast<Element&>(box.AddChild(std::make_unique<Element>()));
    std::map<QString, PropertyValue> before;
    // Read before the dialog opens, since OK changes them.
    for (const auto& [name, label, property] : c.controls)
        before[property] = element.GetProperty(property);
    WhenModalOf<Dialog>([&c](Dialog* d) {
        EXPECT_EQ(d->windowTitle(), c.caption);
        for (const auto& [name, label, property] : c.controls) {
            QWidget* w = d->template findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name;
            if (auto* check = qobject_cast<QCheckBox*>(w)) {
                EXPECT_EQ(check->text(), label);
                check->setFocus();
                QTest::keyClick(check, Qt::Key_Space);
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                bool labelled = false;
                // A combo counts as labelled when any QLabel has it as its buddy and shows the
                // expected text.
                for (QLabel* l : d->template findChildren<QLabel*>())
                    labelled = labelled || (l->buddy() == combo && l->text() == label);
                EXPECT_TRUE(labelled) << name;
                combo->setFocus();
                // End selects the last item, which the check after Execute expects as index count
                // - 1.
                QTest::keyClick(combo, Qt::Key_End);
            }
        }
        QTest::mouseClick(d->Cmd_OK, Qt::LeftButton);
    });
    Dialog dialog;
    EXPECT_TRUE(dialog.Execute(element));
    for (const auto& [name, label, property] : c.controls) {
        auto* combo = dialog.template findChild<QComboBox*>(name);
        if (combo) {
            // The property holds the item's index: the last of count items is count - 1.
            EXPECT_EQ(IntegerValue(element.GetProperty(property)), combo->count() - 1) << name;
        } else {
            // A check box was toggled once, so its property must differ from before; any control
            // that is not a combo is checked this way.
            EXPECT_TRUE(element.GetProperty(property) != before[property]) << name;
        }
    }
}

// Each call names the dialog and its element type, the caption, and each control's object name,
// label and the property it sets.
TEST_F(ElementDialogsTest, EachDialogSetsItsPropertiesFromItsControls)
{
    checkDialog<TFrm_NewTank, TTank>({"Set properties for a new tank object",
                                      {{"Cmb_MediaType", "Media Type", "MediaType"},
                                       {"Cmb_Shape", "Shape", "Shape"},
                                       {"Cmb_SprayDirection", "Inlet Spray Direction", "SprayDirection"},
                                       {"Chk_HasLegs", "Has Legs", "HasLegs"}}});
    checkDialog<TFrm_NewTurbine, TTurbine>(
        {"Set properties for a new turbine object",
         {{"Cmb_Direction", "Direction", "Direction"}, {"Cmb_MediaType", "Media Type", "MediaType"}}});
    checkDialog<TFrm_NewPipe, TPipe>({"Set properties for a new pipe object",
                                      {{"Cmb_ArrowStart", "Arrow at Start", "ArrowStart"},
                                       {"Cmb_ArrowEnd", "Arrow at End", "ArrowEnd"},
                                       {"Cmb_Direction", "Direction", "Direction"},
                                       {"Cmb_MediaType", "Media Type", "MediaType"},
                                       {"Cmb_Size", "Pipe Size", "PipeSize"},
                                       {"Chk_HasFlanges", "Has Flanges", "HasFlanges"}}});
    checkDialog<TFrm_NewBend, TBend>({"Set properties for a new bend object",
                                      {{"Cmb_Direction", "Direction", "BendDirection"},
                                       {"Cmb_MediaType", "Media Type", "MediaType"},
                                       {"Cmb_Size", "Pipe Size", "PipeSize"},
                                       {"Chk_HasFlanges", "Has Flanges", "HasFlanges"}}});
    checkDialog<TFrm_New3Way, TThreeWayBranch>(
        {"Set properties for a new 3-way branch object",
         {{"Cmb_BranchDirection", "Branch Direction", "BranchDirection"},
          {"Cmb_BranchSize", "Branch Pipe Size", "BranchPipeSize"},
          {"Cmb_MediaType", "Media Type", "MediaType"},
          {"Cmb_Size", "Pipe Size", "PipeSize"},
          {"Chk_HasFlanges", "Has Flanges", "HasFlanges"}}});
    checkDialog<TFrm_New4Way, TFourWayBranch>(
        {"4-Way Branch Properties.",
         {{"Cmb_BranchDirection", "Branch Direction", "BranchDirection"},
          {"Cmb_BranchSize", "Branch Pipe Size", "BranchPipeSize"},
          {"Cmb_MediaType", "Media Type", "MediaType"},
          {"Cmb_Size", "Pipe Size", "PipeSize"},
          {"Chk_HasFlanges", "Has Flanges", "HasFlanges"}}});
    checkDialog<TFrm_NewValve, TValve>({"Set properties for a new valve object",
                                        {{"Cmb_HandleStyle", "Handle Style", "HandleStyle"},
                                         {"Cmb_MediaType", "Media Type", "MediaType"},
                                         {"Cmb_Size", "Pipe Size", "PipeSize"},
                                         {"Cmb_ValveDirection", "Valve Direction", "ValveDirection"},
                                         {"Chk_HasFlanges", "Has Flanges", "HasFlanges"}}});
    checkDialog<TFrm_NewPump, TPump>({"Set properties for a new pump object",
                                      {{"Cmb_BodyMediaType", "Body Media Type", "BodyMediaType"},
                                       {"Cmb_PipeMediaType", "Pipe Media Type", "MediaType"},
                                       {"Cmb_Direction", "Direction", "DiscargeDirection"},
                                       {"Cmb_Size", "Pipe Size", "PipeSize"},
                                       {"Chk_HasFlanges", "Has Flanges", "HasFlanges"},
                                       {"Chk_HasLegs", "Has Legs", "HasLegs"}}});
    // No dialog may have shown a message while its lists and check boxes were set.
    EXPECT_TRUE(messages->empty()) << messages->texts().join('\n').toStdString();
}

} // namespace
