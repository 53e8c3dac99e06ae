/*
 * Exercises TRTDesigner on a diagram built without a window: a frame holding one scroll box, which
 * contains a tank, a bend and a text element. Tests drive the designer through MouseDown,
 * MouseMove and MouseUp with DesignHit values, through key presses and through direct commands.
 * They then check element bounds, the selection, the gesture state, the stacking order and the
 * undo list. In a gesture the move only updates frames or rectangles, and the element changes at
 * release. Undo must restore the same element objects where they still exist and recreate deleted
 * ones in their stacking places, while ExpectBoxUntouched checks that no operation alters the box
 * itself.
 */
#include "zet/common/Error.h"
#include "zet/designer/TRTDesigner.h"
#include "zet/diagram/DiagramFile.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/TBend.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TValues.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::designer;
using namespace zet::diagram;

namespace {

// A diagram as the editor makes it: an unnamed scroll box with unnamed
// elements, designed without any window.
class DesignerCore : public ::testing::Test {
protected:
    DesignerCore()
    {
        // Class registration runs before any element is built, pasted from text or recreated by
        // undo.
        RegisterDesignClasses();
        frame = std::make_unique<TFrame2>();
        frame->SetName(QStringLiteral("Frame21"));
        auto b = std::make_unique<DiagramScrollBox>();
        b->SetBounds(0, 0, 1014, 650);
        // AddChild takes ownership and returns a reference to the stored object, which is cast
        // back to keep a typed pointer to the box.
        box = static_cast<DiagramScrollBox*>(&frame->AddChild(std::move(b)));
        tank = &Add<TTank>(13, 40);
        bend = &Add<TBend>(200, 40);
        text = &Add<TValues>(300, 200);
        text->SetLines({QStringLiteral("Boiler"), QStringLiteral("12 bar")});
        // The box is the base control: hits on it count as the background, and its children are
        // the elements the designer selects and edits.
        designer.SetBaseControl(box);
        designer.SetEditMode(true);
        // The snapshot drops the children, so ExpectBoxUntouched compares only the box's own
        // properties; element changes are checked separately.
        boxRecord = ToObjectRecord(*box);
        boxRecord.children.clear();
    }

    // Keeps the element's own default size (65 by 65 for the classes used here, as the tests show)
    // and sets only its position. Each element is appended after the existing children, so later
    // calls stack in front.
    template <class T> T& Add(int left, int top)
    {
        auto element = std::make_unique<T>();
        element->SetBounds(left, top, element->Width(), element->Height());
        return static_cast<T&>(box->AddChild(std::move(element)));
    }

    DesignHit HitOn(DiagramControl& c) { return designer.NormalizeHit(&c); }
    DesignHit BaseHit() { return designer.NormalizeHit(box); }
    // Builds a grab-handle hit on the first selected control, so a control must be selected before
    // it is used. The index follows GrabHandleRect: for example, 4 is the bottom-right corner and
    // 3 the right middle.
    DesignHit HandleHit(int index)
    {
        DesignHit hit;
        hit.kind = DesignHit::Kind::GrabHandle;
        hit.handle = index;
        hit.control = designer.SelectedControl(0);
        return hit;
    }
    // One whole gesture: a press, a single move, and a release with the given modifiers.
    void Drag(const DesignHit& hit, QPoint from, QPoint to, TShiftState atRelease = {})
    {
        designer.MouseDown(TMouseButton::mbLeft, {}, hit, from);
        designer.MouseMove({}, hit, to);
        designer.MouseUp(TMouseButton::mbLeft, atRelease, hit, to);
    }
    // Children in stacking order, where the last one is at the front.
    std::vector<DiagramObject*> Elements() const
    {
        std::vector<DiagramObject*> result;
        for (const auto& child : box->Children())
            result.push_back(child.get());
        return result;
    }
    // The box itself (its name, bounds and properties) never changes.
    void ExpectBoxUntouched()
    {
        auto now = ToObjectRecord(*box);
        now.children.clear();
        EXPECT_EQ(now, boxRecord);
        ASSERT_EQ(frame->Children().size(), 1u);
        EXPECT_EQ(frame->Children().front().get(), box);
    }

    std::unique_ptr<TFrame2> frame;
    DiagramScrollBox* box = nullptr;
    TTank* tank = nullptr;
    TBend* bend = nullptr;
    TValues* text = nullptr;
    TRTDesigner designer;
    stream::ObjectRecord boxRecord;
};

TEST_F(DesignerCore, DragMovesOnReleaseBySnappedOffsetAndUndoPutsItBack)
{
    // Pressing on an element selects it and starts a move.
    designer.MouseDown(TMouseButton::mbLeft, {}, HitOn(*tank), {20, 50});
    EXPECT_EQ(designer.State(), GestureState::Moving);
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{tank});
    designer.MouseMove({}, HitOn(*tank), {31, 50});
    EXPECT_EQ(tank->Left(), 13) << "nothing moves during the drag";
    // The offset (11, 0) snaps to (8, 0), so the frame shows the tank at 13+8=21 while the tank
    // itself stays at 13 until release.
    EXPECT_EQ(designer.MoveFrames(), std::vector<QRect>{QRect(21, 40, 65, 65)});
    designer.MouseUp(TMouseButton::mbLeft, {}, HitOn(*tank), {31, 50});
    EXPECT_EQ(tank->Left(), 21);
    EXPECT_EQ(designer.State(), GestureState::Idle);
    EXPECT_EQ(designer.UndoCount(), 1);

    // 21/8 = 2.625 rounds to 3 grid steps, giving 24; the top, 40, is already on the grid.
    designer.AlignSelectionToGrid();
    EXPECT_EQ(tank->Left(), 24);
    EXPECT_EQ(tank->Top(), 40);

    designer.Undo(); // the alignment
    EXPECT_EQ(tank->Left(), 21);
    designer.Undo(); // the drag
    EXPECT_EQ(tank->Left(), 13);
    EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{tank, bend, text})) << "the same objects";
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{tank});
    EXPECT_EQ(designer.UndoCount(), 0);
    ExpectBoxUntouched();
}

TEST_F(DesignerCore, AlignRoundsHalvesToEven)
{
    // 20/8 = 2.5 rounds to the even 2, giving 16; 21/8 = 2.625 rounds to 3, giving 24.
    bend->SetLeft(20);
    bend->SetTop(21);
    designer.SelectControl(*bend);
    designer.AlignSelectionToGrid();
    EXPECT_EQ(bend->Left(), 16);
    EXPECT_EQ(bend->Top(), 24);
}

TEST_F(DesignerCore, PressWithoutMovingAndShiftAtReleaseChangeNothing)
{
    // A press and a release at the same point change nothing and record nothing.
    designer.MouseDown(TMouseButton::mbLeft, {}, HitOn(*tank), {20, 50});
    designer.MouseUp(TMouseButton::mbLeft, {}, HitOn(*tank), {20, 50});
    TShiftState shift;
    shift.Shift = true;
    // Shift held at release drops the whole move: the bounds stay and no undo entry is added.
    Drag(HitOn(*tank), {20, 50}, {60, 90}, shift);
    EXPECT_EQ(tank->Left(), 13);
    EXPECT_EQ(designer.UndoCount(), 0);
    EXPECT_EQ(designer.State(), GestureState::Idle);
}

TEST_F(DesignerCore, ShiftClickTogglesButKeepsTheLastOne)
{
    TShiftState shift;
    shift.Shift = true;
    designer.MouseDown(TMouseButton::mbLeft, {}, HitOn(*tank), {20, 50});
    designer.MouseUp(TMouseButton::mbLeft, {}, HitOn(*tank), {20, 50});
    // Shift toggles the pressed element out of the selection, except when it is the only element
    // selected.
    designer.MouseDown(TMouseButton::mbLeft, shift, HitOn(*tank), {20, 50});
    EXPECT_EQ(designer.SelectedCount(), 1) << "the only selected element stays";
    designer.MouseDown(TMouseButton::mbLeft, shift, HitOn(*bend), {210, 50});
    EXPECT_EQ(designer.Selection(), (std::vector<DiagramControl*>{tank, bend}));
    // With two elements selected, Shift on the tank removes it and leaves only the bend.
    designer.MouseDown(TMouseButton::mbLeft, shift, HitOn(*tank), {20, 50});
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{bend});
}

TEST_F(DesignerCore, BandSelectsWhatItOverlapsNotWhatItTouches)
{
    designer.SelectControl(*text);
    designer.MouseDown(TMouseButton::mbLeft, {}, BaseHit(), {0, 0});
    EXPECT_EQ(designer.SelectedCount(), 0) << "a press on the background clears";
    EXPECT_EQ(designer.State(), GestureState::Band);
    // Right edge on the bend's left edge (200): the bend is only touched.
    designer.MouseMove({}, BaseHit(), {200, 60});
    EXPECT_EQ(designer.BandRect(), QRect(0, 0, 200, 60));
    // Of the three elements, only the tank (x 13..78, y 40..105) overlaps the band; the text at
    // (300, 200) lies outside it.
    designer.MouseUp(TMouseButton::mbLeft, {}, BaseHit(), {200, 60});
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{tank});
}

TEST_F(DesignerCore, SizeUndoRestoresBoundsTheRecordLeavesOut)
{
    designer.SelectControl(*tank); // 65 x 65: the record holds no Width or Height
    // Empty options mean no snapping and no proportion, so the offset is applied exactly as
    // dragged.
    designer.Options = TRTDOptions{};
    // Pressing bottom-right handle 4 starts sizing, and the grab handles are hidden while it
    // lasts.
    designer.MouseDown(TMouseButton::mbLeft, {}, HandleHit(4), {78, 105});
    EXPECT_EQ(designer.State(), GestureState::Sizing);
    EXPECT_FALSE(designer.HandlesShown());
    designer.MouseMove({}, HandleHit(4), {98, 115});
    // The offset from (78, 105) to (98, 115) is (20, 10): width 65+20=85 and height 65+10=75. Only
    // the sizing rectangle changes before release.
    EXPECT_EQ(designer.SizingRect(), QRect(13, 40, 85, 75));
    EXPECT_EQ(tank->Width(), 65);
    designer.MouseUp(TMouseButton::mbLeft, {}, HandleHit(4), {98, 115});
    EXPECT_EQ(QRect(tank->Left(), tank->Top(), tank->Width(), tank->Height()), QRect(13, 40, 85, 75));
    // Undo puts back the bounds from before the sizing, on the same tank object.
    designer.Undo();
    EXPECT_EQ(QRect(tank->Left(), tank->Top(), tank->Width(), tank->Height()), QRect(13, 40, 65, 65));
    EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{tank, bend, text}));
    ExpectBoxUntouched();
}

TEST_F(DesignerCore, ThrowingHandlerEndsTheGesture)
{
    designer.SelectControl(*tank);
    designer.OnApplySize = [](DiagramControl&, const QRect&, const QRect&, bool&) {
        throw Error(QStringLiteral("refused"));
    };
    // Sizing with right-middle handle 3 sets a confine rectangle for the gesture.
    designer.MouseDown(TMouseButton::mbLeft, {}, HandleHit(3), {78, 70});
    designer.MouseMove({}, HandleHit(3), {98, 70});
    EXPECT_FALSE(designer.ConfineRect().isNull());
    // The exception from OnApplySize passes out of MouseUp, yet the gesture still ends: the state
    // is Idle, the confine rectangle is cleared and the width is unchanged.
    EXPECT_THROW(designer.MouseUp(TMouseButton::mbLeft, {}, HandleHit(3), {98, 70}), Error);
    EXPECT_EQ(designer.State(), GestureState::Idle);
    EXPECT_TRUE(designer.ConfineRect().isNull());
    EXPECT_EQ(tank->Width(), 65);

    // The same for a handler raised at the press.
    designer.OnMouseDown = [](DiagramControl&, TMouseButton, TShiftState, int, int) {
        throw Error(QStringLiteral("no"));
    };
    // An exception from OnMouseDown at the press also leaves the designer Idle.
    EXPECT_THROW(designer.MouseDown(TMouseButton::mbLeft, {}, HitOn(*bend), {210, 50}), Error);
    EXPECT_EQ(designer.State(), GestureState::Idle);
}

TEST_F(DesignerCore, DeleteUndoRecreatesTheSameElementsInTheirPlaces)
{
    const ObjectId tankId = tank->Id();
    const ObjectId textId = text->Id();
    designer.SelectControl(*text);
    designer.SelectControl(*tank);
    std::vector<DiagramControl*> removed;
    designer.OnRemoveControl = [&](DiagramControl& c) { removed.push_back(&c); };
    // Both selected elements are removed, OnRemoveControl is called once for each, and the
    // selection is emptied.
    designer.DeleteSelection();
    EXPECT_EQ(Elements(), std::vector<DiagramObject*>{bend});
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(designer.SelectedCount(), 0);

    // Undo builds new objects, so they are checked by Id, class and properties rather than by
    // pointer. The bend was never deleted and stays the same object.
    designer.Undo();
    ASSERT_EQ(box->Children().size(), 3u);
    const auto& children = box->Children();
    EXPECT_EQ(children[0]->Id(), tankId) << "stacking place kept";
    EXPECT_EQ(children[1].get(), bend);
    EXPECT_EQ(children[2]->Id(), textId);
    EXPECT_EQ(children[0]->ClassName(), QStringLiteral("TTank"));
    auto* again = dynamic_cast<TValues*>(children[2].get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Lines(), (QStringList{"Boiler", "12 bar"}));
    EXPECT_EQ(QRect(again->Left(), again->Top(), again->Width(), again->Height()), QRect(300, 200, 65, 65));
    EXPECT_TRUE(again->Name().isEmpty());
    // Both restored elements are selected again.
    EXPECT_EQ(designer.SelectedCount(), 2);
    ExpectBoxUntouched();
}

TEST_F(DesignerCore, EmptyDeleteAndPasteStillRecord)
{
    // A delete with nothing selected and a paste of empty text each still add an undo entry, and
    // undoing both leaves the elements as they were.
    designer.DeleteSelection();
    designer.PasteText(QString());
    EXPECT_EQ(designer.UndoCount(), 2);
    designer.Undo();
    designer.Undo();
    EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{tank, bend, text}));
}

TEST_F(DesignerCore, PasteUndoRemovesExactlyThePastedOnes)
{
    designer.SelectControl(*tank);
    designer.SelectControl(*text);
    // SelectionToText gives text for the selected elements that PasteText reads back.
    const QString copied = designer.SelectionToText();
    designer.PasteText(copied);
    // The copies are appended after the three originals, at indices 3 and 4, and they replace the
    // originals as the selection.
    ASSERT_EQ(box->Children().size(), 5u);
    // Unnamed copies land exactly on their originals.
    auto* copy = dynamic_cast<DiagramControl*>(box->Children()[3].get());
    EXPECT_EQ(QRect(copy->Left(), copy->Top(), copy->Width(), copy->Height()), QRect(13, 40, 65, 65));
    EXPECT_EQ(designer.SelectedCount(), 2);
    EXPECT_NE(designer.SelectedControl(0), tank);

    // Undo removes only the two copies; the originals remain the same objects.
    designer.Undo();
    EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{tank, bend, text}));
    ExpectBoxUntouched();
}

TEST_F(DesignerCore, CutThenPastePutsThemBackWithTheirNames)
{
    tank->SetName(QStringLiteral("Tank3"));
    designer.SelectControl(*tank);
    designer.SelectControl(*bend);
    const QString cut = designer.SelectionToText();
    // Copying the text and then deleting acts as a cut; only the text element remains.
    designer.DeleteSelection();
    EXPECT_EQ(Elements(), std::vector<DiagramObject*>{text});
    // With no clash, the tank comes back with its name Tank3 at (13, 40). Pasted elements go after
    // text, so the tank lands at index 1.
    designer.PasteText(cut);
    ASSERT_EQ(box->Children().size(), 3u);
    auto* tankAgain = dynamic_cast<DiagramControl*>(box->Children()[1].get());
    EXPECT_EQ(tankAgain->Name(), QStringLiteral("Tank3"));
    EXPECT_EQ(QPoint(tankAgain->Left(), tankAgain->Top()), QPoint(13, 40));

    designer.Undo(); // the paste
    EXPECT_EQ(Elements(), std::vector<DiagramObject*>{text});
    // Undoing the cut recreates the tank and the bend at indices 0 and 1, before text.
    designer.Undo(); // the cut
    ASSERT_EQ(box->Children().size(), 3u);
    EXPECT_EQ(box->Children()[0]->Name(), QStringLiteral("Tank3"));
    EXPECT_EQ(box->Children()[1]->ClassName(), QStringLiteral("TBend"));
    ExpectBoxUntouched();
}

TEST_F(DesignerCore, ClashingNameTakesTheNextFreeOneAndAGridStep)
{
    // Tank1 and Tank3 are both in use, so the copy is named Tank2 and shifted by one grid step of
    // 8: (13, 40) becomes (21, 48).
    Add<TTank>(500, 300).SetName(QStringLiteral("Tank1"));
    tank->SetName(QStringLiteral("Tank3"));
    designer.SelectControl(*tank);
    designer.PasteText(designer.SelectionToText());
    auto* pasted = designer.SelectedControl(0);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted, tank);
    EXPECT_EQ(pasted->Name(), QStringLiteral("Tank2"));
    EXPECT_EQ(QPoint(pasted->Left(), pasted->Top()), QPoint(21, 48));
}

TEST_F(DesignerCore, ForeignOrMalformedTextPastesNothing)
{
    designer.SelectControl(*bend);
    // Each text must throw a zet::Error whose message contains the matching expected entry, and it
    // must leave the elements, the selection and the undo list as they were. The second text shows
    // that a valid first object is not pasted when a later one fails.
    const QString texts[] = {
        QStringLiteral("object Button1: TButton\r\n  Left = 1\r\nend\r\n"),
        QStringLiteral("object Tank9: TTank\r\n  Left = 1\r\nend\r\nobject X: TScrollBox\r\nend\r\n"),
        QStringLiteral("hello"),
    };
    const QString expected[] = {QStringLiteral("Class TButton not found"),
                                QStringLiteral("Class TScrollBox not found"), QStringLiteral("on line 1")};
    for (int i = 0; i < 3; ++i) {
        try {
            designer.PasteText(texts[i]);
            ADD_FAILURE() << "pasted " << texts[i].toStdString();
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(expected[i])) << e.message().toStdString();
        }
        EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{tank, bend, text}));
        EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{bend});
    }
    EXPECT_EQ(designer.UndoCount(), 0);
}

TEST_F(DesignerCore, ClipboardRoundTrip)
{
    designer.SelectControl(*bend);
    // Copying puts the selection text on the system clipboard; for an unnamed element it starts
    // with object and the class name. Pasting reads it back and appends a TBend.
    designer.CopySelectionToClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("object TBend")));
    designer.PasteFromClipboard();
    EXPECT_EQ(box->Children().size(), 4u);
    EXPECT_EQ(box->Children().back()->ClassName(), QStringLiteral("TBend"));
}

TEST_F(DesignerCore, UndoListKeepsLimitPlusOne)
{
    designer.SelectControl(*tank);
    // Entries beyond the limit are dropped, so 300 additions leave 256.
    for (int i = 0; i < 300; ++i)
        designer.AddUndoEntry(TUndoObject::Move);
    EXPECT_EQ(designer.UndoCount(), 256);
    // With a limit of 0, one entry still stays, which is the limit plus one.
    designer.UndoLimit = 0;
    designer.AddUndoEntry(TUndoObject::Move);
    EXPECT_EQ(designer.UndoCount(), 1);
}

TEST_F(DesignerCore, NudgeAndKeySizingRecordNothing)
{
    designer.SelectControl(*tank);
    TShiftState ctrl;
    ctrl.Ctrl = true;
    TShiftState shift;
    shift.Shift = true;
    // Ctrl+Left moves the tank left by 1 (13 to 12) and Shift+Up shrinks its height by 1 (65 to
    // 64). KeyDown returns true for each key it handles.
    int key = Qt::Key_Left;
    EXPECT_TRUE(designer.KeyDown(key, ctrl, HitOn(*tank)));
    key = Qt::Key_Up;
    EXPECT_TRUE(designer.KeyDown(key, shift, HitOn(*tank)));
    EXPECT_EQ(QRect(tank->Left(), tank->Top(), tank->Width(), tank->Height()), QRect(12, 40, 65, 64));
    EXPECT_EQ(designer.UndoCount(), 0);
}

TEST_F(DesignerCore, KeysNeedThePointerOverTheDiagram)
{
    TShiftState ctrl;
    ctrl.Ctrl = true;
    int key = Qt::Key_A;
    // With an empty hit the pointer is not over the diagram, so Ctrl+A is not handled; over the
    // base it selects all three elements.
    EXPECT_FALSE(designer.KeyDown(key, ctrl, DesignHit{}));
    EXPECT_EQ(designer.SelectedCount(), 0);
    EXPECT_TRUE(designer.KeyDown(key, ctrl, BaseHit()));
    EXPECT_EQ(designer.SelectedCount(), 3);
    key = Qt::Key_Z;
    // By default Z needs Ctrl, so Z alone is not handled.
    EXPECT_FALSE(designer.KeyDown(key, {}, BaseHit())) << "Z needs Ctrl";
}

TEST_F(DesignerCore, BringToFrontAndSendToBack)
{
    designer.SelectControl(*tank);
    designer.SelectControl(*bend);
    // Bring to front moves the selected elements after text, keeping their own order, and send to
    // back moves them before it. Neither adds an undo entry.
    designer.BringSelectionToFront();
    EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{text, tank, bend}));
    designer.SendSelectionToBack();
    EXPECT_EQ(Elements(), (std::vector<DiagramObject*>{tank, bend, text}));
    EXPECT_EQ(designer.UndoCount(), 0);
}

TEST_F(DesignerCore, ElementsFreedElsewhereLeaveTheSelection)
{
    designer.SelectControl(*tank);
    designer.SelectControl(*bend);
    // TakeChild removes the tank from the box without going through the designer. The next
    // NudgeSelection drops the tank from the selection and moves only the bend, from 200 to 201.
    box->TakeChild(*tank);
    tank = nullptr;
    designer.NudgeSelection(1, 0);
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{bend});
    EXPECT_EQ(bend->Left(), 201);
}

} // namespace
