/*
 * Drives the diagram designer through real Qt mouse and key events on the widgets of a designer
 * window. It checks the gesture state, the model positions and sizes, the selection, the undo
 * count and the clipboard. The fixture installs a key counter on the scroll box widget, so a key
 * the designer consumes adds nothing to the count, while a key it ignores adds one. W maps a model
 * control to its widget, Pos reads the model position, and PointAt moves the pointer with no
 * button down. The key tests need PointAt because the designer only acts on keys while the pointer
 * is over the box.
 */
#include "zet/common/Error.h"
#include "zet/common/Messages.h"
#include "zet/diagram/ElementWidget.h"

#include "DesignerWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::designer;
using namespace zet::diagram;

namespace {

// Counts the command key presses that reach a widget.
class KeyCounter : public QObject {
public:
    // Key presses, other than Shift, Control and Alt, that got as far as the box widget's filters.
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // QTest presses the modifier keys too; they do not count.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
                ++presses;
        }
        // Returning false passes every event on, so counting never changes what the designer or
        // the widget receives.
        return false;
    }
};

class DesignerView : public zet::test::DesignerWindow {
protected:
    // The filter goes on the scroll box widget, the target of all the key tests, once the window
    // has been built.
    DesignerView() { boxWidget->installEventFilter(&keys); }

    // Gives the widget that shows a control, while Pos gives the control's model position; during
    // a gesture the two can differ.
    QWidget* W(DiagramControl& c) { return view->WidgetOf(c); }
    QPoint Pos(DiagramControl& c) { return QPoint(c.Left(), c.Top()); }
    // A move with no button pressed, used to place the pointer before a key press.
    void PointAt(QWidget* widget, QPoint pos) { QTest::mouseMove(widget, pos); }

    KeyCounter keys;
};

TEST_F(DesignerView, DragChangesNothingUntilTheRelease)
{
    // Press at (10, 10) inside the first element, whose model position is (40, 40).
    QTest::mousePress(W(*first), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(designer.State(), GestureState::Moving);
    // The pointer moves by (20, 17), yet the expected frame lands 16 pixels right and down at (56,
    // 56) with the element's 65 by 65 size, while the model stays at (40, 40).
    QTest::mouseMove(W(*first), QPoint(30, 27));
    EXPECT_EQ(Pos(*first), QPoint(40, 40));
    EXPECT_EQ(designer.MoveFrames(), std::vector<QRect>{QRect(56, 56, 65, 65)});
    // The overlay shows the frame above the elements.
    QWidget* overlay = boxWidget->findChild<QWidget*>(QStringLiteral("DesignOverlay"));
    ASSERT_NE(overlay, nullptr);
    // Column 57 lies just inside the frame's left edge at 56, and row 80 lies within its height,
    // so this pixel must be the frame's grey.
    EXPECT_EQ(overlay->grab().toImage().pixelColor(57, 80), QColor(0x80, 0x80, 0x80));
    QTest::mouseRelease(W(*first), Qt::LeftButton, {}, QPoint(30, 27));
    // The release applies the frame's position to both the model and the widget.
    EXPECT_EQ(Pos(*first), QPoint(56, 56));
    EXPECT_EQ(designer.State(), GestureState::Idle);
    EXPECT_EQ(W(*first)->geometry().topLeft(), QPoint(56, 56));
    // One element selected: its handles frame it.
    QWidget* handle = boxWidget->findChild<QWidget*>(QStringLiteral("GrabHandle4"));
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->isVisible());
    // Handle 4 is a 5 by 5 square from (118, 118), centred on (120, 120), which is the frame's
    // bottom-right pixel.
    EXPECT_EQ(handle->geometry(), QRect(56 + 65 - 3, 56 + 65 - 3, 5, 5));
}

TEST_F(DesignerView, ShiftAtTheReleaseCancels)
{
    QTest::mousePress(W(*first), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(W(*first), QPoint(50, 50));
    // The pointer has moved by (40, 40), but Shift held at the release drops the move: the
    // position is unchanged and no undo entry is made.
    QTest::mouseRelease(W(*first), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 50));
    EXPECT_EQ(Pos(*first), QPoint(40, 40));
    EXPECT_EQ(designer.State(), GestureState::Idle);
    EXPECT_EQ(designer.UndoCount(), 0);
}

TEST_F(DesignerView, HandleDragSizes)
{
    // A click selects the first element so that its handles appear.
    QTest::mouseClick(W(*first), Qt::LeftButton, {}, QPoint(10, 10));
    QWidget* handle = boxWidget->findChild<QWidget*>(QStringLiteral("GrabHandle3"));
    ASSERT_TRUE(handle && handle->isVisible());
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(designer.State(), GestureState::Sizing);
    // Moving 16 pixels right changes nothing while the button is down; the release then gives 65 +
    // 16 = 81.
    QTest::mouseMove(handle, QPoint(18, 2));
    EXPECT_EQ(first->Width(), 65);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(18, 2));
    EXPECT_EQ(first->Width(), 81);
}

TEST_F(DesignerView, RightPressSelects)
{
    QTest::mousePress(W(*second), Qt::RightButton, {}, QPoint(5, 5));
    // A right press selects the element before its release, as a left press does.
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{second});
    QTest::mouseRelease(W(*second), Qt::RightButton, {}, QPoint(5, 5));
    // A right press on empty background at (500, 300) clears the selection.
    QTest::mousePress(boxWidget, Qt::RightButton, {}, QPoint(500, 300));
    EXPECT_EQ(designer.SelectedCount(), 0);
}

TEST_F(DesignerView, DoubleClickRaisesOnDblClickFromTheEventLoop)
{
    std::vector<DiagramControl*> clicked;
    designer.OnDblClick = [&](DiagramControl& c) { clicked.push_back(&c); };
    // The handler call is deferred, so it has not run when mouseDClick returns; it runs only once
    // the event loop processes events.
    QTest::mouseDClick(W(*second), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(clicked.empty()) << "not inside the event handling";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked, std::vector<DiagramControl*>{second});
    // The double click leaves the element at (200, 40).
    EXPECT_EQ(Pos(*second), QPoint(200, 40));
}

TEST_F(DesignerView, BandOnTheBackgroundSelects)
{
    QTest::mousePress(boxWidget, Qt::LeftButton, {}, QPoint(10, 10));
    // A band dragged from (10, 10) to (300, 60) on the background covers both elements.
    QTest::mouseMove(boxWidget, QPoint(300, 60));
    EXPECT_EQ(designer.State(), GestureState::Band);
    QTest::mouseRelease(boxWidget, Qt::LeftButton, {}, QPoint(300, 60));
    EXPECT_EQ(designer.SelectedCount(), 2);
    // Eight mark rectangles in all for the two selected elements.
    EXPECT_EQ(designer.MarkRects().size(), 8u);
}

TEST_F(DesignerView, DelActsWithAnyModifier)
{
    QTest::mouseClick(W(*first), Qt::LeftButton, {}, QPoint(10, 10));
    // Keys only act while the pointer is over the box.
    PointAt(boxWidget, QPoint(300, 300));
    QTest::keyClick(boxWidget, Qt::Key_Delete, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(box->Children().size(), 1u);
    // A count of zero means the designer took Delete before the box widget's filters saw it.
    EXPECT_EQ(keys.presses, 0) << "consumed";
    // Ctrl+Z undoes the delete and brings the element back.
    QTest::keyClick(boxWidget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Children().size(), 2u);
}

TEST_F(DesignerView, CWithoutCtrlIsNotConsumed)
{
    QTest::mouseClick(W(*first), Qt::LeftButton, {}, QPoint(10, 10));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Plain C is not a command: it reaches the counter and leaves the clipboard untouched.
    QTest::keyClick(boxWidget, Qt::Key_C);
    EXPECT_EQ(keys.presses, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(boxWidget, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C is consumed, so the count stays at one, and the clipboard now holds the text form of
    // the selected tank.
    EXPECT_EQ(keys.presses, 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("object TTank")));
}

TEST_F(DesignerView, KeysDoNothingWithThePointerOutside)
{
    PointAt(view.get(), QPoint(700, 500)); // beside the box
    QTest::keyClick(boxWidget, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(designer.SelectedCount(), 0);
    // With the pointer outside the box, Ctrl+A is neither handled nor consumed.
    EXPECT_EQ(keys.presses, 1);
    PointAt(boxWidget, QPoint(300, 300));
    QTest::keyClick(boxWidget, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(designer.SelectedCount(), 2);
}

TEST_F(DesignerView, ErrorDuringAGestureEndsItWithOneErrorBox)
{
    ScopedMessageRecorder messages;
    // Every pointer move during the gesture makes the handler throw.
    designer.OnMouseMove = [](DiagramControl&, TShiftState, int, int, QPoint) {
        throw Error(QStringLiteral("Handler failed."));
    };
    QTest::mousePress(W(*first), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(W(*first), QPoint(40, 40));
    // The first move ends the gesture at once, and exactly one message is shown.
    EXPECT_EQ(designer.State(), GestureState::Idle);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Handler failed.")});
    designer.OnMouseMove = nullptr;
    // With the handler cleared and the gesture already over, the release moves nothing.
    QTest::mouseRelease(W(*first), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(Pos(*first), QPoint(40, 40));
}

TEST_F(DesignerView, FollowsAnotherFrame)
{
    designer.SelectControl(*first);
    // A selection and an undo entry are set up so that the frame switch has something to clear.
    designer.AddUndoEntry(TUndoObject::Move);
    auto frame = std::make_unique<TFrame2>();
    auto b = std::make_unique<DiagramScrollBox>();
    b->SetBounds(0, 0, 300, 300);
    DiagramControl* newBox = static_cast<DiagramControl*>(&frame->AddChild(std::move(b)));
    // SetFrame replaces the whole diagram: the designer must take the new scroll box as its base,
    // drop the old selection and undo history, and put a fresh overlay on the new scroll box
    // widget.
    view->SetFrame(std::move(frame));
    EXPECT_EQ(designer.BaseControl(), newBox);
    EXPECT_EQ(designer.SelectedCount(), 0);
    EXPECT_EQ(designer.UndoCount(), 0);
    EXPECT_NE(view->ScrollBoxWidget()->findChild<QWidget*>(QStringLiteral("DesignOverlay")), nullptr);
}

} // namespace
