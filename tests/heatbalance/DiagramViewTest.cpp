/*
 * Tests that DiagramView mirrors a frame's diagram: a widget for the scroll box at its bounds and
 * in its colour, one ElementWidget per element in the box's child order, scroll bars when elements
 * pass the box's edges, and a reset when the frame is replaced. The fixture builds a frame holding
 * a 400×300 box with a tank and a value element, shows the view and calls SyncNow. Adding, moving
 * or removing a child shows in the view at once, while bound, colour and scroll changes are
 * checked after another SyncNow.
 */
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/ElementWidget.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TTank.h"
#include "zet/diagram/TValues.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zet;
using namespace zet::diagram;

namespace {

class DiagramViewTest : public ::testing::Test {
protected:
    DiagramViewTest()
    {
        auto frame = std::make_unique<TFrame2>();
        auto box = std::make_unique<DiagramScrollBox>();
        box->SetBounds(10, 20, 400, 300);
        box->SetColor(0x00FFCC);
        // Kept before the box is moved into the frame, which then owns it.
        scrollBox = box.get();
        frame->AddChild(std::move(box));
        tank = &add<TTank>(30, 40);
        text = &add<TValues>(200, 100);
        // The view takes the frame, and with it the box and its elements; the raw pointers stay
        // valid while the view lives.
        view = std::make_unique<DiagramView>(std::move(frame));
        view->resize(800, 600);
        view->show();
        view->SyncNow();
    }
    template <class T> T& add(int left, int top)
    {
        auto element = std::make_unique<T>();
        element->SetBounds(left, top, 65, 65);
        return static_cast<T&>(scrollBox->AddChild(std::move(element)));
    }
    // The elements behind the view's element widgets, in the order the view lists them.
    std::vector<const DiagramControl*> shown() const
    {
        std::vector<const DiagramControl*> elements;
        for (ElementWidget* w : view->ElementWidgets())
            elements.push_back(w->Element());
        return elements;
    }

    DiagramScrollBox* scrollBox = nullptr;
    TTank* tank = nullptr;
    TValues* text = nullptr;
    std::unique_ptr<DiagramView> view;
};

TEST_F(DiagramViewTest, ShowsTheBoxAndOneWidgetPerElementInStackingOrder)
{
    EXPECT_EQ(view->ScrollBoxWidget()->geometry(), QRect(10, 20, 400, 300));
    // The colour 0x00FFCC shows as red CC, green FF, blue 00: the colour value keeps red in its
    // low byte.
    EXPECT_EQ(view->ScrollBoxWidget()->grab().toImage().pixelColor(5, 5), QColor(0xCC, 0xFF, 0x00));
    EXPECT_EQ(shown(), (std::vector<const DiagramControl*>{tank, text}));
    EXPECT_EQ(view->WidgetOf(*tank)->geometry(), QRect(30, 40, 65, 65));
    // Both elements lie inside the 400×300 box (tank 30..95 by 40..105, text 200..265 by
    // 100..165), so neither bar is shown.
    EXPECT_FALSE(view->HorzScrollBar()->isVisible());
    EXPECT_FALSE(view->VertScrollBar()->isVisible());
}

TEST_F(DiagramViewTest, FollowsElementsAddedRemovedAndRestacked)
{
    TTank& second = add<TTank>(50, 50);
    // The new element appears without a SyncNow call.
    EXPECT_EQ(shown(), (std::vector<const DiagramControl*>{tank, text, &second}));
    scrollBox->MoveChild(second, 0);
    EXPECT_EQ(shown(), (std::vector<const DiagramControl*>{&second, tank, text}));
    // The widgets are stacked the same way.
    const QObjectList children = view->ScrollBoxWidget()->children();
    EXPECT_LT(children.indexOf(view->WidgetOf(second)), children.indexOf(view->WidgetOf(*tank)));
    scrollBox->TakeChild(*tank);
    EXPECT_EQ(shown(), (std::vector<const DiagramControl*>{&second, text}));
}

TEST_F(DiagramViewTest, ScrollBarsAppearAndScrollingMovesTheElements)
{
    // The text now spans 600..665 against a box 400 wide; its top and bottom stay inside, so only
    // the horizontal bar is expected.
    text->SetLeft(600); // past the box's right edge
    view->SyncNow();
    ASSERT_TRUE(view->HorzScrollBar()->isVisible());
    EXPECT_FALSE(view->VertScrollBar()->isVisible());
    // The range is the overhang: the right edge 600 + 65 = 665, minus the box width 400, gives
    // 265.
    EXPECT_EQ(view->HorzScrollBar()->maximum(), 665 - 400);
    view->HorzScrollBar()->setValue(100);
    // Moving the bar scrolls the model: the box's position follows, and every element shifts left
    // by 100 (600 becomes 500).
    EXPECT_EQ(scrollBox->HorzScrollPosition(), 100);
    EXPECT_EQ(text->Left(), 500);
    // 30 - 100: an element scrolled past the left edge gets a negative left.
    EXPECT_EQ(tank->Left(), -70);

    // With auto scroll off, the bar must go even though the text still overhangs; Invalidate and
    // SyncNow let the view take the change.
    scrollBox->SetAutoScroll(false);
    scrollBox->Invalidate();
    view->SyncNow();
    EXPECT_FALSE(view->HorzScrollBar()->isVisible());
}

TEST_F(DiagramViewTest, FollowsTheBoxBoundsAndAReplacedFrame)
{
    // A change to the box's bounds reaches its widget on the next SyncNow.
    scrollBox->SetWidth(2000);
    view->SyncNow();
    EXPECT_EQ(view->ScrollBoxWidget()->width(), 2000);

    auto frame = std::make_unique<TFrame2>();
    // The new frame holds no scroll box, so the view drops the box widget and every element
    // widget.
    view->SetFrame(std::move(frame));
    EXPECT_EQ(view->ScrollBox(), nullptr);
    EXPECT_EQ(view->ScrollBoxWidget(), nullptr);
    EXPECT_TRUE(view->ElementWidgets().empty());
}

} // namespace
