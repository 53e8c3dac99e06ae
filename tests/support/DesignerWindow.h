#pragma once

// For the run-time designer's tests: two tanks on a diagram's scroll box, in
// a window that is shown and has the activation, with the designer attached
// in edit mode.

#include "zet/designer/TRTDesigner.h"
#include "zet/diagram/DiagramScrollBox.h"
#include "zet/diagram/DiagramView.h"
#include "zet/diagram/TFrame2.h"
#include "zet/diagram/TTank.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zet::test {

class DesignerWindow : public ::testing::Test {
protected:
    DesignerWindow()
    {
        designer::RegisterDesignClasses();
        auto frame = std::make_unique<diagram::TFrame2>();
        auto b = std::make_unique<diagram::DiagramScrollBox>();
        b->SetBounds(0, 0, 600, 400);
        box = static_cast<diagram::DiagramScrollBox*>(&frame->AddChild(std::move(b)));
        first = &Add(40, 40);
        second = &Add(200, 40);
        view = std::make_unique<diagram::DiagramView>(std::move(frame));
        view->resize(800, 600);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->SyncNow();
        designer.AttachView(view.get());
        designer.SetEditMode(true);
        boxWidget = view->ScrollBoxWidget();
    }
    ~DesignerWindow() override { designer.AttachView(nullptr); }

    // A 65 x 65 tank at (left, top) of the scroll box.
    diagram::TTank& Add(int left, int top)
    {
        auto element = std::make_unique<diagram::TTank>();
        element->SetBounds(left, top, 65, 65);
        return static_cast<diagram::TTank&>(box->AddChild(std::move(element)));
    }

    diagram::DiagramScrollBox* box = nullptr;
    diagram::TTank* first = nullptr;  // at (40, 40)
    diagram::TTank* second = nullptr; // at (200, 40)
    std::unique_ptr<diagram::DiagramView> view;
    designer::TRTDesigner designer;
    QWidget* boxWidget = nullptr; // the scroll box's widget
};

} // namespace zet::test
