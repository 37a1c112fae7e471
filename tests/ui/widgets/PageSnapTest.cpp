/*
 * Checks how a paged scroll view picks a page, reports it and glides to it. The fixture builds one
 * view with a snap component and counts page notices in `changes`. Tests call the page setters or
 * drag handlers directly, and one goes through the dispatcher; frames then run the glide to its
 * resting point. In a simulated drag the scroll position has to move before OnDrag is called,
 * because the page is taken from where the view stands.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "engine/testing/PointerDriver.h"
#include "ui/widgets/ScrollRectPageSnap.h"

namespace Kesto::UI::Testing {
namespace {

// A 200 x 200 view over five pages across (content 1000 wide), so page p
// sits at normalised x p / 4.
class PageSnapTest : public WidgetTest {
  protected:
    void SetUp() override {
        view = Element("View", {200, 200}, {0, 0});
        view->AddComponent<engine::Image>();
        scroll = view->AddComponent<engine::ScrollRect>();
        engine::GameObject* content = Element("Content", {1000, 200}, {0, 0}, view);
        engine::RectTransform* crt = content->rectTransform();
        // Pinned to the left edge and stretched to the view's height, so an anchored x of 0 shows
        // page 0. The scroll range is 1000 - 200 = 800 units, 200 for each page.
        crt->SetAnchors({0, 0}, {0, 1});
        crt->SetPivot({0, 0.5f});
        crt->SetSizeDelta({1000, 0});
        crt->SetAnchoredPosition({0, 0});
        scroll->content = crt;
        scroll->vertical = false;
        snap = view->AddComponent<ScrollRectPageSnap>();
        snap->horizontalPages = 5;
        snap->onPageChanged.AddListener([this] { ++changes; });
        // Runs after the listener is attached, and gives Time::deltaTime() a value for
        // DragAndRelease.
        Frames(1);
    }

    float X() const { return scroll->normalizedPosition().x; }

    // Begins a drag on page `from`, leaves the view at `release` and lets
    // go after a last step at `speed` inches per second.
    void DragAndRelease(int from, float release, float speed) {
        snap->SetHPage(from);
        // Ends the glide SetHPage started, so the drag begins exactly on `from` whatever the
        // previous case left behind.
        snap->ForceSnap();
        engine::PointerEventData e;
        e.pointerId = 0;
        snap->OnBeginDrag(e);
        scroll->SetHorizontalNormalizedPosition(release);
        snap->OnDrag(e);
        // Set only now, so that the speed reaches OnEndDrag alone. At 1/60 s a frame, -2 inches
        // per second is a delta of -3.2 pixels.
        e.delta = {speed * 96 * engine::Time::deltaTime(), 0};
        snap->OnEndDrag(e);
    }

    engine::GameObject* view = nullptr;
    engine::ScrollRect* scroll = nullptr;
    ScrollRectPageSnap* snap = nullptr;
    int changes = 0;
};

// `release` times 4 is the position in pages: 0.30 is page 1.2 and 0.45 is page 1.8. The cases
// bracket the limits: a speed of 1.4 is ignored and 2 turns the page.
struct ReleaseCase {
    const char* name;
    float backlash;
    int from;
    float release;
    float speed;  // inches per second; negative = finger moving left
    int page;
};

TEST_F(PageSnapTest, ReleasePicksThePageFromPositionAndSpeed) {
    const std::vector<ReleaseCase> cases = {
        {"slow drag short of half a page glides back", 1, 1, 0.30f, 0, 1},
        {"flick left turns to the next page", 1, 1, 0.30f, -2, 2},
        {"flick right turns to the previous page", 1, 1, 0.30f, 2, 0},
        {"flick below the sensitivity does nothing", 1, 1, 0.30f, -1.4f, 1},
        {"past half a page turns without a flick", 1, 1, 0.45f, 0, 2},
        {"a flick on a page turned by the drag goes one further", 1, 1, 0.45f, -2, 3},
        {"backlash: 0.16 pages is not enough", 0.4f, 1, 0.29f, 0, 1},
        {"backlash: 0.28 pages turns", 0.4f, 1, 0.32f, 0, 2},
        {"backlash back towards the previous page", 0.4f, 1, 0.18f, 0, 0},
        {"flick past the last page stays on it", 1, 4, 1.0f, -2, 4},
    };
    for (const ReleaseCase& c : cases) {
        snap->backlash = c.backlash;
        DragAndRelease(c.from, c.release, c.speed);
        EXPECT_EQ(snap->hPage(), c.page) << c.name;
        EXPECT_TRUE(snap->isTweening()) << c.name;
        Frames(20);
        EXPECT_FALSE(snap->isTweening()) << c.name;
        EXPECT_FLOAT_EQ(X(), c.page / 4.0f) << c.name;
    }
}

TEST_F(PageSnapTest, GlidesWithItsEasingOverItsDuration) {
    snap->SetHPage(2);
    EXPECT_EQ(snap->hPage(), 2);
    EXPECT_EQ(changes, 1);
    Frames(6);  // 0.1 s of 0.2
    // The glide covers 0 to 0.5, so at half its time it stands at 0.5 * k. Cubic ease-out gives k
    // = 1 - 0.5^3 = 0.875, hence about 0.4375.
    const float k = Tween::EasingValue(0.5f, Tween::Easing::CubicOut);
    EXPECT_NEAR(X(), 0.5f * k, 1e-3f);
    // Thirteen frames in all, one more than 0.2 s needs, so rounding in the summed time cannot
    // leave the glide unfinished.
    Frames(7);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FALSE(snap->isTweening());
    // ForceSnap ends a glide at once.
    snap->SetHPage(3);
    snap->ForceSnap();
    EXPECT_FLOAT_EQ(X(), 0.75f);
    EXPECT_FALSE(snap->isTweening());
}

TEST_F(PageSnapTest, WritingAPageClampsAndNotifiesOnChangeOnly) {
    snap->SetHPage(9);
    EXPECT_EQ(snap->hPage(), 4);
    EXPECT_EQ(changes, 1);
    snap->SetHPage(4);  // the same page re-centres without a notice
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(snap->isTweening());
    snap->SetHPage(-3);
    EXPECT_EQ(snap->hPage(), 0);
    EXPECT_EQ(changes, 2);
    // Paging down is off with a single page.
    snap->SetVPage(1);
    EXPECT_EQ(snap->vPage(), 0);
}

TEST_F(PageSnapTest, DraggingTracksThePageUnderTheView) {
    engine::PointerEventData e;
    e.pointerId = 0;
    snap->OnBeginDrag(e);
    EXPECT_TRUE(snap->isDragging());
    scroll->SetHorizontalNormalizedPosition(0.4f);  // page 2 is under the view
    snap->OnDrag(e);
    // 0.4 * 4 = 1.6 pages, nearer to 2 than to 1. The page changes during the drag, not at
    // release.
    EXPECT_EQ(snap->hPage(), 2);
    EXPECT_EQ(changes, 1);
    // No glide while the finger is down.
    Frames(3);
    EXPECT_FLOAT_EQ(X(), 0.4f);
}

TEST_F(PageSnapTest, ASecondFingerChangesNothing) {
    engine::PointerEventData e;
    e.pointerId = 1;
    snap->OnBeginDrag(e);
    EXPECT_FALSE(snap->isDragging());
    // This is page 2.4, and the delta below is far beyond a flick, so an accepted pointer would
    // turn the page.
    scroll->SetHorizontalNormalizedPosition(0.6f);
    snap->OnDrag(e);
    e.delta = {-500, 0};
    snap->OnEndDrag(e);
    EXPECT_EQ(snap->hPage(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(snap->isTweening());
}

TEST_F(PageSnapTest, ARealDragThroughTheDispatcherSnapsToAPage) {
    engine::PointerDriver pointer(*engine);
    // 100 pixels to the left at 25 a frame: a flick as well as 0.1 of the way.
    pointer.Drag({450, 300}, {350, 300}, 4);
    EXPECT_EQ(snap->hPage(), 1);
    Frames(20);
    EXPECT_FLOAT_EQ(X(), 0.25f);
}

TEST_F(PageSnapTest, PagesDownAndAcrossTogether) {
    snap->verticalPages = 3;
    scroll->vertical = true;
    engine::RectTransform* crt = scroll->content;
    crt->SetAnchors({0, 0}, {0, 0});
    crt->SetPivot({0, 0});
    // The vertical range is 600 - 200 = 400 units, so the middle of three pages rests at 200 / 400
    // = 0.5, counted from either end.
    crt->SetSizeDelta({1000, 600});
    snap->SetHPage(2);
    snap->SetVPage(1);
    Frames(20);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.5f);
}

}  // namespace
}  // namespace Kesto::UI::Testing
