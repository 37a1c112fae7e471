/*
 * Drags a drawer that lives in a pushed screen and checks its openness, the position of its panel
 * and the root's stack. Openness runs from 0 (shut) to 1 (open) while the panel's x runs from -400
 * to 0. SetUp leaves the drawer fully open with its screen on the stack, and each test starts from
 * there. Letting go below half pops the screen; above half the drawer slides back.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/testing/PointerDriver.h"
#include "ui/screens/RootViewControllerManager.h"
#include "ui/widgets/DrawerMenu.h"

namespace Kesto::UI::Testing {
namespace {

// A drawer 400 wide over the 800-wide screen: a drag of 400 pixels moves it
// all the way.
class DrawerMenuTest : public WidgetTest {
  protected:
    void SetUp() override {
        // The lock is static and outlives a test, so it is cleared on both sides of each one.
        ViewControllerManager::ForceTransitionInputUnlock();
        root = canvas->AddComponent<RootViewControllerManager>();
        root->SetManagerName("root");
        Frames(1);
        root->PushChildViewController("Menu/Drawer");
        Settle();
        ASSERT_EQ(root->GetStackCount(), 1);
        drawer = canvas->GetComponentInChildren<DrawerMenu>();
        ASSERT_NE(drawer, nullptr);
    }
    void TearDown() override { ViewControllerManager::ForceTransitionInputUnlock(); }

    // Waits at most 300 frames for the root, then runs one more, so that work left for the frame
    // after the transition is done too.
    void Settle() {
        for (int i = 0; i < 300 && !root->IsReadyTransition(); ++i) {
            Frames(1);
        }
        Frames(1);
    }
    float PanelX() const { return drawer->gameObject().rectTransform()->anchoredPosition().x; }
    // Runs a whole drag without a frame in between, so the openness read straight afterwards is
    // what the drag alone produced.
    void DragBy(float dx) {
        engine::PointerEventData e;
        drawer->OnBeginDrag(e);
        e.delta = {dx, 0};
        drawer->OnDrag(e);
        drawer->OnEndDrag(e);
    }

    RootViewControllerManager* root = nullptr;
    DrawerMenu* drawer = nullptr;
};

TEST_F(DrawerMenuTest, SlidesOpenWhenItsScreenIsPushed) {
    EXPECT_FLOAT_EQ(drawer->openness(), 1);
    EXPECT_FLOAT_EQ(PanelX(), 0);
}

TEST_F(DrawerMenuTest, ReleasedLessThanHalfOpenItPopsItsScreen) {
    // 240 of 400 pixels is 0.6 of the way, which leaves 1 - 0.6 = 0.4.
    DragBy(-240);  // openness 0.4
    EXPECT_NEAR(drawer->Prepare(), 0.4f, 1e-5f);
    EXPECT_NEAR(PanelX(), -240, 1e-3f);
    Settle();
    EXPECT_EQ(root->GetStackCount(), 0);
}

TEST_F(DrawerMenuTest, ReleasedMoreThanHalfOpenItSlidesBack) {
    DragBy(-160);  // openness 0.6
    EXPECT_NEAR(drawer->openness(), 0.6f, 1e-5f);
    Frames(1);
    EXPECT_GT(drawer->openness(), 0.6f);
    Frames(30);
    EXPECT_FLOAT_EQ(drawer->openness(), 1);
    EXPECT_FLOAT_EQ(PanelX(), 0);
    EXPECT_EQ(root->GetStackCount(), 1);
}

TEST_F(DrawerMenuTest, OpennessStaysBetweenShutAndOpen) {
    // Without a limit this would give 1 + 300 / 400 = 1.75.
    DragBy(300);
    EXPECT_FLOAT_EQ(drawer->openness(), 1);
    // No OnEndDrag follows, so the drawer stays held for the rest of the test.
    engine::PointerEventData e;
    drawer->OnBeginDrag(e);
    e.delta = {-2000, 0};
    drawer->OnDrag(e);
    EXPECT_FLOAT_EQ(drawer->openness(), 0);
    // It does not move by itself while held.
    Frames(5);
    EXPECT_FLOAT_EQ(drawer->openness(), 0);
}

TEST_F(DrawerMenuTest, PoppingTheScreenShutsTheDrawerFirst) {
    // The reference turns false when the drawer is destroyed, which a plain pointer could not
    // show.
    engine::Ref<DrawerMenu> ref(drawer);
    root->PopChildViewController();
    Frames(2);
    ASSERT_TRUE(ref) << "the screen waits for its drawer";
    EXPECT_EQ(drawer->targetOpenness(), 0);
    EXPECT_GT(drawer->openness(), 0);
    EXPECT_LT(drawer->openness(), 1);
    Settle();
    EXPECT_FALSE(ref);
}

TEST_F(DrawerMenuTest, ARealDragReachesTheDrawer) {
    engine::PointerDriver pointer(*engine);
    // Goes through the event system, unlike DragBy, which calls the handlers directly.
    pointer.Drag({300, 300}, {100, 300}, 4);
    EXPECT_LT(drawer->openness(), 1);
}

}  // namespace
}  // namespace Kesto::UI::Testing
