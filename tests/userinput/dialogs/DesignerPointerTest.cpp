// The run-time designer driven through its top-level window, as a pointer
// drives it: the window routes each event to the widget under the pointer
// or to the one holding the pointer.

#include "zet/diagram/ElementWidget.h"

#include "DesignerWindow.h"

#include <QImage>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::designer;
using namespace zet::diagram;

namespace {

class DesignerPointer : public zet::test::DesignerWindow {
protected:
    QWidget* handle(int index)
    {
        return boxWidget->findChild<QWidget*>(QStringLiteral("GrabHandle%1").arg(index));
    }
    // A point of a widget in the window's coordinates.
    QPoint at(QWidget* w, QPoint local) { return w->mapTo(view.get(), local); }
    QWindow* window() { return view->windowHandle(); }
};

TEST_F(DesignerPointer, SizingByAHandleEndsAtTheRelease)
{
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(view->WidgetOf(*first), QPoint(10, 10)));
    ASSERT_EQ(designer.Selection(), std::vector<DiagramControl*>{first});
    QWidget* right = handle(3);
    ASSERT_TRUE(right && right->isVisible());
    const QPoint start = at(right, QPoint(2, 2));

    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    EXPECT_EQ(designer.State(), GestureState::Sizing);
    QTest::mouseMove(window(), start + QPoint(8, 0));
    QTest::mouseMove(window(), start + QPoint(16, 0));
    EXPECT_EQ(first->Width(), 65);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(16, 0));
    EXPECT_EQ(designer.State(), GestureState::Idle);
    EXPECT_EQ(first->Width(), 81);

    // The pointer moves on and clicks elsewhere: no size follows it, and the
    // click selects what it hits.
    QTest::mouseMove(window(), start + QPoint(120, 30));
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(view->WidgetOf(*second), QPoint(10, 10)));
    EXPECT_EQ(first->Width(), 81);
    EXPECT_EQ(designer.Selection(), std::vector<DiagramControl*>{second});
    EXPECT_EQ(designer.State(), GestureState::Idle);
}

// While a handle is dragged only the sizing frame shows: no handle is left
// drawn where it was at the press.
TEST_F(DesignerPointer, NoHandleShowsWhileSizing)
{
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(view->WidgetOf(*second), QPoint(10, 10)));
    QWidget* right = handle(3);
    ASSERT_TRUE(right && right->isVisible());
    const QRect place = right->geometry();
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(boxWidget, QPoint(400, 300)));
    ASSERT_TRUE(designer.Selection().empty());
    const QImage plain = boxWidget->grab(place).toImage();

    QTest::mouseClick(window(), Qt::LeftButton, {}, at(view->WidgetOf(*second), QPoint(10, 10)));
    ASSERT_EQ(designer.Selection(), std::vector<DiagramControl*>{second});
    const QImage selected = boxWidget->grab(place).toImage();
    ASSERT_FALSE(selected == plain) << "the handle is not drawn at all";
    const QPoint start = at(handle(3), QPoint(2, 2));
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window(), start + QPoint(16, 0));
    ASSERT_EQ(designer.State(), GestureState::Sizing);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(handle(i)->isVisible()) << i;
    EXPECT_TRUE(boxWidget->grab(place).toImage() == plain) << "a handle is drawn where it was at the press";
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(16, 0));
    EXPECT_EQ(second->Width(), 81);
    EXPECT_TRUE(handle(3)->isVisible());
}

TEST_F(DesignerPointer, HandlesFollowAnElementMovedByItsProperties)
{
    QTest::mouseClick(window(), Qt::LeftButton, {}, at(view->WidgetOf(*first), QPoint(10, 10)));
    ASSERT_EQ(designer.Selection(), std::vector<DiagramControl*>{first});
    // What the element's property dialog does on OK.
    first->SetBounds(100, 120, 70, 50);
    view->SyncNow();
    QCoreApplication::processEvents();
    QWidget* corner = handle(4);
    ASSERT_TRUE(corner && corner->isVisible());
    EXPECT_EQ(corner->geometry(), QRect(100 + 70 - 3, 120 + 50 - 3, 5, 5));
}

} // namespace
