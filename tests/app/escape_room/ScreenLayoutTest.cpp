// Every screen and the play HUD on the real game scene and content, with the
// real fonts, at phone, tall-phone, landscape and tablet sizes in both
// languages: nothing leaves the screen or the area above the banner, no text
// is cut, no two buttons of a screen overlap, and the room keeps most of the
// screen. In generated rooms at the same sizes: the turn arrows, the lock
// views and the hint markers as a player meets them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/escape_room/GameLaunch.h"
#include "engine/All.h"
#include "engine/sdl/SdlFonts.h"
#include "game/GamePlayViewController.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "menus/EndViewControllers.h"
#include "menus/OverlayViewControllers.h"
#include "menus/SelectViewController.h"
#include "menus/TitleViewController.h"
#include "room/FocusableScript.h"
#include "room/HintTarget.h"
#include "room/LockScript.h"
#include "room/SceneDump.h"
#include "room/ThingScript.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

using Kesto::UI::ViewController;
using Kesto::UI::ViewControllerManager;

struct Shape {
    int width, height;
};
// Any shape wider than it is high is held to the side-bar layout by the HUD checks, 1024x768
// included. The exit count at the end of RoomViewTest is six shapes times six rooms, so adding or
// removing a shape here changes that number too.
constexpr Shape kShapes[] = {{360, 640},  {720, 1280},  {1080, 2340},
                             {1280, 720}, {2340, 1080}, {1024, 768}};

// Builds the path from the root down by putting each ancestor's name in front. Besides labelling
// failures it is searched for "/Lamps/" by the lamp check, so the slashes between names matter.
std::string Name(const engine::Transform& t) {
    std::string path = t.gameObject().name();
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) {
        path = p->gameObject().name() + "/" + path;
    }
    return path;
}

// A rectangle's screen pixels through its canvas's camera.
engine::Rect ScreenRect(const engine::RectTransform& rt) {
    engine::Canvas* canvas = rt.gameObject().GetComponentInParent<engine::Canvas>(true);
    const engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    engine::Vector3 c[4];
    rt.GetWorldCorners(c);
    // The limits start inside out, so the first corner sets all four. The result is upright: a
    // rotated rectangle gives the box around its corners.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vector3& w : c) {
        engine::Vector2 sp = engine::RectTransformUtility::WorldToScreenPoint(cam, w);
        x0 = std::min(x0, sp.x);
        y0 = std::min(y0, sp.y);
        x1 = std::max(x1, sp.x);
        y1 = std::max(y1, sp.y);
    }
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

// The slack is allowed on each side separately: with the default of 1, an edge at -0.8 still
// counts as inside an area starting at 0. It is in the units of the rectangles, pixels for screen
// ones.
bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1.0f) {
    return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

// The shared area, not a length: two 100x100 squares set 90 apart in x share 10 * 100 = 1000.
// Rectangles that merely touch give 0. Callers mostly allow up to 1, so that rounding at a common
// edge does not fail.
float Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > 0 && h > 0 ? w * h : 0;
}

std::string Str(const engine::Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
    return s.str();
}

// Within one canvas the UI draws in hierarchy order, depth first: true
// when `a` draws before `b`.
bool DrawsBefore(const engine::Transform& a, const engine::Transform& b) {
    // Lists the sibling indices from the root down to the transform. Vectors compare element by
    // element and a prefix comes before what extends it, so a parent draws before its children:
    // {0, 2} < {0, 2, 1} < {0, 3}. A transform does not draw before itself.
    auto path = [](const engine::Transform& t) {
        std::vector<int> p;
        for (const engine::Transform* x = &t; x; x = x->parent()) {
            p.insert(p.begin(), x->GetSiblingIndex());
        }
        return p;
    };
    return path(a) < path(b);
}

// Seen: active, enabled, not fully transparent through its groups.
bool Seen(const engine::Graphic& g) {
    // The graphic's own alpha and the product of its groups' alphas are each held to 0.02 by
    // themselves; they are not multiplied together.
    if (!g.isActiveAndEnabled() || g.color.a < 0.02f) {
        return false;
    }
    float alpha = 1;
    // Starts at the graphic's own object, so a group beside it counts too. Nested groups multiply:
    // two at 0.1 leave 0.01, which is not seen.
    for (const engine::Transform* t = &g.transform(); t; t = t->parent()) {
        if (auto* group = t->gameObject().GetComponent<engine::CanvasGroup>()) {
            alpha *= group->alpha;
        }
    }
    return alpha >= 0.02f;
}

// The nearest mask above, which clips what it holds (a scroll view's content).
const engine::RectMask2D* MaskAbove(const engine::Transform& t) {
    // Starts at the parent, so a mask does not count as being above itself. The nearest one wins,
    // and null means nothing clips the object, which Check takes as a duty to stay inside the safe
    // area.
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) {
        if (auto* m = p->gameObject().GetComponent<engine::RectMask2D>()) {
            return m;
        }
    }
    return nullptr;
}

// Runs the real game headless, one engine at a time. The parameter is the language code. A test
// calls Open for a shape, which leaves the title on top of the stack, then moves through the
// screens by calling their handlers, with Settle after each so that the next screen is in place
// before it is looked up or measured.
class ScreenLayoutTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        fonts_ = std::make_unique<engine::sdl::SdlFonts>(KESTO_ASSETS_DIR);
        std::string error;
        // Text cannot be measured without its fonts, so the test is skipped rather than failed.
        // GTEST_SKIP in SetUp keeps the body from running, but TearDown still runs, with no engine
        // and an empty dir_.
        if (!fonts_->Initialise(&error)) {
            GTEST_SKIP() << "no fonts: " << error;
        }
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter
        // separates the tests within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("layout-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        log_ = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        // The engine goes before the folder that holds its settings file.
        Close();
        std::filesystem::remove_all(dir_);
    }

    // Replaces whatever is open with a new engine of this shape, loads the game scene and waits
    // until the banner is up and the title has come to rest.
    void Open(Shape shape) {
        Close();
        shape_ = shape;
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        // The folder lasts for the whole test, so what one shape's engine saves is there for the
        // next shape's.
        o.settingsFile = dir_ / "settings.json";
        o.headlessScreen = {shape.width, shape.height, 320};
        o.language = GetParam();
        engine::Backend backend;
        // A borrowed pointer: fonts_ is made once per test and shared by the engines opened in it,
        // so it must outlive each of them.
        backend.fonts = fonts_.get();
        engine_ = std::make_unique<engine::Engine>(o, backend);
        // Done before the scene below is loaded and instantiated, since templates can only use
        // types that are registered.
        RegisterGameTypes();
        AdMobUtil::Reset();
        // The banner arrives while the title is shown, as it does in play.
        AdServices::InstallSimulated(AdsMode::Ready, 0.01f, 0.2f);
        auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(engine::Instantiate(scene), nullptr);
        game = GameScript::Instance;
        ASSERT_NE(game, nullptr);
        root = ViewControllerManager::GetViewControllerManagerWithName("root");
        ASSERT_NE(root, nullptr);
        // Each round moves the game on by 1/60 s and the real clock by at least 2 ms, so 200
        // rounds allow about 3.3 s of game time and 0.4 s of real time. Check needs the banner,
        // because it expects the safe area to be lower than the display.
        for (int i = 0; i < 200 && !engine::GameObject::Find("AdBanner"); ++i) {
            Frames(1);
            usleep(2000);
        }
        ASSERT_NE(engine::GameObject::Find("AdBanner"), nullptr);
        Settle();
    }
    // May be called with nothing open, as Open does the first time. The two raw pointers lead into
    // the scene, so they are cleared once the engine is gone.
    void Close() {
        engine_.reset();
        AdMobUtil::Reset();
        AdServices::Reset();
        game = nullptr;
        root = nullptr;
    }
    // The step is fixed, so animations advance by the same amount on a slow machine as on a fast
    // one: 60 frames are one second of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->Tick(1.0f / 60.0f);
        }
    }
    void Settle() {
        // These two frames run before the first look at the stack, whatever its state. The wait
        // that follows ends when no transition is running and no request is queued, or after 600
        // frames (10 s). Running out of frames is not reported here; it shows in the checks that
        // come next.
        Frames(2);
        for (int i = 0; i < 600 && !(root->IsReadyTransition() && root->pendingRequests().empty());
             ++i) {
            Frames(1);
        }
        Frames(30);  // pushed panels finish their entry tweens
    }
    // Null when the top screen is of another class, so a single ASSERT_NE on the result shows both
    // that a screen is up and that it is the expected one.
    template <class T>
    T* Top() const {
        return dynamic_cast<T*>(root->GetStackTopViewController());
    }
    // Needs the loading screen on top. Waits for the room, checks the screen, starts play and
    // returns the play screen, or null when something else ended up on top.
    GamePlayViewController* LoadAndStart() {
        auto* loading = Top<LoadingViewController>();
        // ASSERT_NE cannot be used in a function that returns a value, so the check is an EXPECT
        // followed by an early return.
        EXPECT_NE(loading, nullptr);
        if (!loading) {
            return nullptr;
        }
        // At most 3000 frames, or 50 s of game time, and it stops as soon as the room is ready.
        for (int i = 0; i < 3000 && !loading->ready(); ++i) {
            Frames(1);
        }
        Check("loading, ready", loading->transform());
        // The room left behind (the title's turning room) does not show
        // through while the next one is built.
        const engine::Rect safe = ScreenRect(*engine::GameObject::Find("UICanvas")
                                                  ->transform()
                                                  .Find("SafeArea")
                                                  ->gameObject()
                                                  .rectTransform());
        // One graphic has to do it alone: nearly opaque in its own colour and spanning the whole
        // safe area. Several that cover the area only between them do not count.
        bool covered = false;
        for (engine::Graphic* g :
             loading->gameObject().GetComponentsInChildren<engine::Graphic>()) {
            covered = covered || (Seen(*g) && g->color.a > 0.99f &&
                                  Inside(safe, ScreenRect(*g->rectTransform())));
        }
        EXPECT_TRUE(covered) << "the loading screen hides what is behind it";
        loading->OnStart();
        Settle();
        return Top<GamePlayViewController>();
    }

    // Checks what a person sees of one screen; `extra` are rectangles the
    // screen's buttons must keep clear of (the slot bar under the HUD).
    void Check(const std::string& what, engine::Transform& screen,
               const std::vector<std::pair<std::string, engine::Rect>>& extra = {}) {
        // Adds the screen, shape and language to each failure reported from here on, including
        // those from CheckText.
        SCOPED_TRACE(what + " at " + std::to_string(shape_.width) + "x" +
                     std::to_string(shape_.height) + " " + GetParam());
        const engine::Rect display{0, 0, static_cast<float>(shape_.width),
                                   static_cast<float>(shape_.height)};
        engine::Transform* safeT =
            engine::GameObject::Find("UICanvas")->transform().Find("SafeArea");
        ASSERT_NE(safeT, nullptr);
        const engine::Rect safe = ScreenRect(*safeT->gameObject().rectTransform());
        // Strictly lower, so a safe area that takes up the full height fails: the banner must
        // already have its strip.
        EXPECT_LT(safe.height, display.height) << "the banner's strip is kept free";
        EXPECT_TRUE(Inside(safe, display));

        for (engine::Graphic* g : screen.gameObject().GetComponentsInChildren<engine::Graphic>()) {
            if (!Seen(*g)) {
                continue;
            }
            const engine::Rect r = ScreenRect(*g->rectTransform());
            // Content under a mask may reach past the safe area, since the mask cuts it off there.
            // What shows even in part still has its text and sprites checked below.
            if (const engine::RectMask2D* mask = MaskAbove(g->transform())) {
                // Scrolled content: only what shows through the mask counts.
                if (Overlap(r, mask->ScreenRect()) <= 0) {
                    continue;
                }
            } else {
                EXPECT_TRUE(Inside(r, safe))
                    << Name(g->transform()) << " " << Str(r) << " leaves the area " << Str(safe);
            }
            if (auto* text = dynamic_cast<engine::Text*>(g)) {
                CheckText(*text);
            }
            // A rounded sprite stretched whole squashes its corners together
            // (a lock icon's body read as a blob); sliced, they stay round.
            if (auto* image = dynamic_cast<engine::Image*>(g);
                image && image->sprite && image->type == engine::Image::Type::Simple &&
                image->sprite->border != engine::Vector4(0, 0, 0, 0)) {
                ADD_FAILURE() << Name(g->transform()) << " stretches a bordered sprite " << Str(r)
                              << " instead of slicing it";
            }
        }

        // The extra rectangles join the list first, so each is compared with every button by the
        // same loop.
        std::vector<std::pair<std::string, engine::Rect>> buttons = extra;
        for (engine::Button* b : screen.gameObject().GetComponentsInChildren<engine::Button>()) {
            // Buttons in a scroll view are left out: their full rectangles run on beyond the mask,
            // where they may cross other buttons without being seen.
            if (b->isActiveAndEnabled() && !MaskAbove(b->transform())) {
                const engine::Rect r = ScreenRect(*b->gameObject().rectTransform());
                buttons.emplace_back(Name(b->transform()), r);
                // A button on a panel stays on it.
                for (const engine::Transform* p = b->transform().parent(); p; p = p->parent()) {
                    auto* panel = p->gameObject().GetComponent<engine::Graphic>();
                    // The nearest visible graphic above the button is its panel. The search stops
                    // there, so larger backgrounds further up are not compared.
                    if (panel && Seen(*panel)) {
                        const engine::Rect pr = ScreenRect(*panel->rectTransform());
                        EXPECT_TRUE(Inside(r, pr)) << Name(b->transform()) << " " << Str(r)
                                                   << " overhangs its panel " << Str(pr);
                        break;
                    }
                }
            }
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Starting at i + 1 takes each pair once and never compares a button with itself.
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                EXPECT_LE(Overlap(buttons[i].second, buttons[j].second), 1.0f)
                    << buttons[i].first << " " << Str(buttons[i].second) << " overlaps "
                    << buttons[j].first << " " << Str(buttons[j].second);
            }
        }
    }

    // Every character is laid out, and within its label.
    void CheckText(const engine::Text& text) {
        const std::string plain = text.PlainText();
        size_t visible = 0;
        for (char32_t ch : engine::Utf8ToUtf32(plain)) {
            // Counts the characters that need a glyph. Spaces, line breaks and tabs have none, nor
            // do the ideographic space (U+3000) and the zero-width space (U+200B). "Level 10" has
            // 8 characters and needs 7 glyphs; fewer from Layout means that part of the text was
            // dropped.
            visible += ch != U' ' && ch != U'\n' && ch != U'\t' && ch != 0x3000 && ch != 0x200B;
        }
        const std::vector<engine::Text::Glyph> glyphs = text.Layout();
        EXPECT_EQ(glyphs.size(), visible)
            << Name(text.transform()) << " \"" << plain << "\" loses lines";
        const engine::Rect r = text.rectTransform()->rect();
        for (const engine::Text::Glyph& g : glyphs) {
            // A tenth of the glyph's size plus one, in the label's own units rather than screen
            // pixels: a glyph of size 40 may stand out by 5.
            const float slack = 0.1f * static_cast<float>(g.size) + 1;
            if (!Inside(g.quad, r, slack)) {
                ADD_FAILURE() << Name(text.transform()) << " \"" << plain << "\" runs out of "
                              << Str(r) << " at " << Str(g.quad);
                // One report per label is enough; once a line runs over, its later glyphs tend to
                // do so too.
                break;
            }
        }
    }

    // Members are destroyed in reverse order, so the fonts declared here outlast the engine that
    // borrows them even if Close was not called.
    std::unique_ptr<engine::sdl::SdlFonts> fonts_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Engine> engine_;
    Shape shape_{};
    GameScript* game = nullptr;
    ViewControllerManager* root = nullptr;
};

TEST_P(ScreenLayoutTest, MenusFitEveryScreenShape) {
    for (Shape shape : kShapes) {
        Open(shape);
        auto* title = Top<TitleViewController>();
        ASSERT_NE(title, nullptr);
        Check("title", title->transform());
        title->OnSettings();
        Settle();
        Check("settings", root->GetStackTopViewController()->transform());
        // Goes back to the title, whose pointer from above is used again to open the level grid.
        root->GetStackTopViewController()->OnBack();
        Settle();
        title->OnMission();
        Settle();
        Check("level grid", root->GetStackTopViewController()->transform());
    }
}

// Walks one engine per shape through a whole course of play: free play and pause, then level 1
// with settings, hints, time running out, a retry and the result. Each step starts from the screen
// the step before left on top, so a step cannot be moved or dropped without mending the ones after
// it.
TEST_P(ScreenLayoutTest, PlayScreensFitEveryScreenShape) {
    for (Shape shape : kShapes) {
        Open(shape);
        // Measures the play screen, the slot bar and the room's view against each other in screen
        // pixels, for free play and for a level alike.
        auto hud = [&](const std::string& what) {
            GamePlayViewController* play = Top<GamePlayViewController>();
            ASSERT_NE(play, nullptr);
            engine::Transform* bar =
                engine::GameObject::Find("UICanvas")->transform().Find("SafeArea/SlotBar");
            ASSERT_NE(bar, nullptr);
            // Passing the bar as an extra rectangle makes Check fail if a HUD button lies over it.
            Check(what, play->transform(),
                  {{"the slot bar", ScreenRect(*bar->gameObject().rectTransform())}});
            const engine::Rect view = engine::Camera::main()->pixelRect();
            // A wide screen's bar stands at its side, beside the room's
            // view, and holds its slots.
            const engine::Rect barRect = ScreenRect(*bar->gameObject().rectTransform());
            const engine::Rect safe = ScreenRect(*bar->parent()->gameObject().rectTransform());
            if (shape.width > shape.height) {
                // On a wide screen the bar has to be a column, more than twice as high as wide,
                // with its right edge on the safe area's to within a pixel.
                EXPECT_GT(barRect.height, 2 * barRect.width) << what << ": " << Str(barRect);
                EXPECT_NEAR(barRect.xMax(), safe.xMax(), 1) << what << ": " << Str(barRect);
            } else {
                EXPECT_GT(barRect.width, 2 * barRect.height) << what << ": " << Str(barRect);
            }
            // (A pixel's line where the two meet is rounding.)
            EXPECT_LE(Overlap(view, barRect), std::max(barRect.width, barRect.height))
                << what << ": the room " << Str(view) << " under the bar " << Str(barRect);
            int slotsShown = 0;
            float from = 1e9f, to = -1e9f;
            // The direction in which the slots follow each other. It is the exact opposite of the
            // test for a wide screen above, so a square shape would count as having its bar
            // across.
            const bool across = shape.width <= shape.height;
            for (engine::Image* slot : bar->gameObject().GetComponentsInChildren<engine::Image>()) {
                const engine::Transform* up = slot->transform().parent();
                // Only images directly under "Content" are slots; an image deeper inside a slot is
                // not counted as another one.
                if (up == nullptr || up->gameObject().name() != "Content") {
                    continue;
                }
                const engine::Rect r = ScreenRect(*slot->rectTransform());
                // Slots scrolled out of sight are not counted. One that shows at all has to lie
                // wholly within the bar, so a slot cut by the bar's edge fails.
                if (Overlap(r, MaskAbove(slot->transform())->ScreenRect()) > 0) {
                    ++slotsShown;
                    EXPECT_TRUE(Inside(r, barRect))
                        << what << ": " << Name(slot->transform()) << " " << Str(r)
                        << " outside the bar " << Str(barRect);
                    // Tracks where the first visible slot begins and the last one ends along the
                    // bar, for the gap and length checks below.
                    from = std::min(from, across ? r.xMin() : r.yMin());
                    to = std::max(to, across ? r.xMax() : r.yMax());
                }
            }
            EXPECT_EQ(slotsShown, GameScript::FRAME_DISP_MAX) << what;
            if (!across) {
                // The column's slots follow its head's last button (the
                // hint, or the time button under it) without a gap.
                float head = 1e9f;
                for (const char* path : {"Top/Hint", "Top/TimeItem"}) {
                    engine::Transform* b = play->transform().Find(path);
                    if (b && b->gameObject().activeInHierarchy()) {
                        // Screen y grows upwards, so the smallest yMin is the lower edge of the
                        // lowest button. If neither button is active, head stays at 1e9 and the
                        // gap check fails.
                        head = std::min(head, ScreenRect(*b->gameObject().rectTransform()).yMin());
                    }
                }
                // The clock stands over the room's middle, not the screen's.
                if (engine::Transform* clock = play->transform().Find("Top/Clock");
                    clock && clock->gameObject().activeInHierarchy()) {
                    const engine::Rect c = ScreenRect(*clock->gameObject().rectTransform());
                    EXPECT_NEAR(c.x + c.width / 2, view.x + view.width / 2, 2)
                        << what << ": the clock " << Str(c) << " over the room " << Str(view);
                }
                // The length taken by one slot. The gap under the buttons may be at most half of
                // it: six slots over 600 px would give a pitch of 100 and allow a gap of 50.
                const float pitch = (to - from) / GameScript::FRAME_DISP_MAX;
                EXPECT_LE(head - to, pitch / 2)
                    << what << ": slots from " << to << " below the head's buttons at " << head;
            }
            // The slots fill the bar's length rather than leaving it empty
            // at the ends.
            EXPECT_GE(to - from, 0.85f * (across ? barRect.width : barRect.height))
                << what << ": slots over " << to - from << " px of the bar " << Str(barRect);
            // The view has to cover at least 70% of the display's pixels: at 1280x720 that is
            // 645,120 of 921,600.
            EXPECT_GE(view.width * view.height, 0.7f * shape.width * shape.height)
                << what << ": the room gets " << Str(view) << " at " << shape.width << "x"
                << shape.height;
            // The wider of the two angles of view: past about 100 degrees
            // the room's edges stretch like a wide-angle lens.
            const float v = engine::Camera::main()->fieldOfView * 0.0174533f;
            // The camera holds the vertical angle; the horizontal one follows from tan(h/2) =
            // tan(v/2) * width / height. A vertical 60 degrees in a 16:9 view gives about 91.5
            // degrees across, within the limit. The factor 0.0174533 is pi / 180 and turns degrees
            // into radians.
            const float h = 2 * std::atan(std::tan(v / 2) * view.width / view.height);
            EXPECT_LE(std::max(v, h) / 0.0174533f, 100.0f)
                << what << ": a natural angle across the room " << Str(view);
        };
        // Checks whatever is on top without asking for its class.
        auto overlay = [&](const std::string& what) {
            Check(what, root->GetStackTopViewController()->transform());
        };

        Top<TitleViewController>()->OnStart();
        Settle();
        ASSERT_NE(LoadAndStart(), nullptr);
        hud("free play HUD");
        Top<GamePlayViewController>()->OnPause();
        Settle();
        overlay("pause");
        dynamic_cast<PauseViewController*>(root->GetStackTopViewController())->OnExit();
        Settle();

        Top<TitleViewController>()->OnMission();
        Settle();
        Top<SelectViewController>()->OnStart(1);
        Settle();
        ASSERT_NE(LoadAndStart(), nullptr);
        hud("level HUD");
        Top<GamePlayViewController>()->OnPause();
        Settle();
        dynamic_cast<PauseViewController*>(root->GetStackTopViewController())->OnSettings();
        Settle();
        overlay("settings over a level");
        root->GetStackTopViewController()->OnBack();
        Settle();
        // The first step back left the settings; this one leaves the pause screen beneath them, so
        // that play is on top again for the hint.
        root->GetStackTopViewController()->OnBack();
        Settle();
        ASSERT_TRUE(game->OnHint()) << "a hint marks the next step";
        // The hint just given has put up a marker. With none left, the next request opens the
        // dialog instead, while that marker is still there to be compared with it.
        game->hintItem = 0;
        Frames(2);
        Top<GamePlayViewController>()->OnHint();
        Settle();
        overlay("no hints left");
        const std::vector<HintTarget*> markers = engine::FindObjectsOfType<HintTarget>(true);
        EXPECT_FALSE(markers.empty());
        for (HintTarget* marker : markers) {
            // Drawing order decides what covers what, so a marker that comes earlier in the
            // hierarchy lies under the dialog.
            EXPECT_TRUE(
                DrawsBefore(marker->transform(), root->GetStackTopViewController()->transform()))
                << "the hint marker " << Name(marker->transform()) << " draws over the dialog";
        }
        root->GetStackTopViewController()->OnBack();
        Settle();
        // Sets the flag directly rather than playing until the clock runs out; the frames in
        // Settle then bring up the offer to continue.
        game->isTimeOver = true;
        Settle();
        ASSERT_NE(dynamic_cast<ContinueViewController*>(root->GetStackTopViewController()),
                  nullptr);
        overlay("continue");
        // Turning down the offer leads to the game-over screen.
        root->GetStackTopViewController()->OnBack();
        Settle();
        auto* over = Top<OverViewController>();
        ASSERT_NE(over, nullptr);
        overlay("game over");
        over->OnRetry();
        Settle();
        ASSERT_NE(LoadAndStart(), nullptr);
        // Ends the level through its flag, without solving the room.
        game->isExit = true;
        Settle();
        ASSERT_NE(Top<ResultViewController>(), nullptr);
        overlay("result");
    }
}

// Looks at the change of screens itself, so after the exit it steps single frames instead of
// calling Settle, which would skip past the moments of interest.
TEST_P(ScreenLayoutTest, TheResultComesInWithoutTheHudOverIt) {
    for (Shape shape : {Shape{720, 1280}, Shape{1280, 720}}) {
        Open(shape);
        Top<TitleViewController>()->OnMission();
        Settle();
        Top<SelectViewController>()->OnStart(1);
        Settle();
        GamePlayViewController* play = LoadAndStart();
        ASSERT_NE(play, nullptr);
        // The play screen may go away while the frames below still run, so it is held by a
        // reference that is tested in each frame rather than by the bare pointer.
        const engine::Ref<GamePlayViewController> hud(play);
        game->GameEvent(nullptr, "Exit");
        // Shows that at least one frame had both the result visible and the play screen still
        // present. Without it the test would pass having compared nothing.
        bool resultSeen = false;
        // 90 frames are 1.5 s of game time.
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            auto* result = dynamic_cast<ResultViewController*>(root->GetStackTopViewController());
            bool shows = false;
            if (result) {
                for (engine::Graphic* g :
                     result->gameObject().GetComponentsInChildren<engine::Graphic>()) {
                    shows = shows || Seen(*g);
                }
            }
            if (!shows || !hud) {
                continue;
            }
            resultSeen = true;
            for (engine::Button* b : hud->gameObject().GetComponentsInChildren<engine::Button>()) {
                const engine::Graphic* g = b->GetComponent<engine::Graphic>();
                // Buttons may still exist and be active here as long as their graphic has faded
                // out.
                EXPECT_FALSE(g && Seen(*g))
                    << "frame " << frame << ": " << Name(b->transform()) << " over the result";
            }
        }
        EXPECT_TRUE(resultSeen);
    }
}

// A thing the player has to touch: one that can be looked at closer,
// opened, taken or unlocked, or a part of one.
bool MustTouch(const engine::GameObject& go) {
    // Starts at the object itself and goes up to the root, so a collider on a plain child counts
    // when any thing above it can be used.
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
        if (auto* thing = t->gameObject().GetComponent<ThingScript>()) {
            if (thing->focus || thing->openable || thing->getable || thing->locks) {
                return true;
            }
        }
    }
    return false;
}

// Where the main camera shows an object's colliders, from the window's
// bottom-left like the rectangles above.
std::optional<engine::Rect> TouchRect(const engine::GameObject& go) {
    std::optional<engine::Rect> r = ColliderScreenRect(go, *engine::Camera::main());
    if (r) {
        // The rectangle comes with y measured from the top. On a screen 1280 high, one at y 100
        // and 50 high becomes 1280 - 100 - 50 = 1130 from the bottom. An empty result is passed
        // on, and callers take it as nothing to see.
        r->y = static_cast<float>(engine::Screen::height()) - r->y - r->height;
    }
    return r;
}

// Where an object's own meshes are drawn, from the window's bottom-left.
std::optional<engine::Rect> DrawnRect(const engine::GameObject& go) {
    // The leading :: is needed: inside this namespace a plain ScreenRect finds the overload for
    // RectTransform above, which hides the global function that takes an object.
    std::optional<engine::Rect> r = ::ScreenRect(go);
    if (r) {
        r->y = static_cast<float>(engine::Screen::height()) - r->y - r->height;
    }
    return r;
}

// Generated rooms at every screen shape, from the start of their level:
// rooms of few and of many things, with furniture beside the corners (a
// dresser, the exit) and every kind of lock with controls among them.
class RoomViewTest : public ScreenLayoutTest {
  protected:
    // Calls `look` with the play screen of each room at each shape, 36 times in all, and returns
    // to the level grid after each. An ASSERT or a return inside `look` ends only that call, so
    // the clean-up still runs and the next room follows.
    template <class Look>
    void InEveryRoom(Look look) {
        const struct {
            int level, seed;
        } rooms[] = {{1, 1}, {3, 5}, {4, 3}, {30, 2}, {60, 3}, {100, 7}};
        for (Shape shape : kShapes) {
            Open(shape);
            for (const auto& room : rooms) {
                SCOPED_TRACE("level " + std::to_string(room.level) + " seed " +
                             std::to_string(room.seed) + " at " + std::to_string(shape.width) +
                             "x" + std::to_string(shape.height));
                // Only the first room at a shape starts from the title. Leaving a level by the
                // pause screen ends at the level grid, which the assertion below relies on.
                if (auto* title = Top<TitleViewController>()) {
                    title->OnMission();
                    Settle();
                }
                ASSERT_NE(Top<SelectViewController>(), nullptr);
                // Set before the level is started, so that the room is built from this seed and is
                // the same in each run.
                game->genRoomSeed = room.seed;
                Top<SelectViewController>()->OnStart(room.level);
                Settle();
                GamePlayViewController* play = LoadAndStart();
                ASSERT_NE(play, nullptr);
                look(*play, shape);
                // Undoes a view that `look` left focused, as it may have returned early, before
                // the pause screen is opened.
                FocusableScript::SetCrntFocus(nullptr);
                Frames(2);
                play->OnPause();
                Settle();
                dynamic_cast<PauseViewController*>(root->GetStackTopViewController())->OnExit();
                Settle();
            }
        }
    }
};

TEST_P(RoomViewTest, TurnArrowsKeepClearOfWhatAPlayerTouches) {
    InEveryRoom([&](GamePlayViewController& play, Shape) {
        for (int dir = 0; dir < 8; ++dir) {
            FocusableScript::crntDir = dir;
            // The camera has to be stepped after the direction changes and before anything is
            // measured; the colliders' rectangles are taken through it.
            game->StepCamera(1);
            for (engine::GameObject* arrow : {play.leftButton, play.rightButton}) {
                ASSERT_TRUE(arrow && arrow->activeInHierarchy());
                const engine::Rect a = ScreenRect(*arrow->rectTransform());
                for (engine::BoxCollider* box : engine::FindObjectsOfType<engine::BoxCollider>()) {
                    // Walls and other things that do nothing when touched may lie under an arrow.
                    if (!box->isActiveAndEnabled() || !MustTouch(box->gameObject())) {
                        continue;
                    }
                    if (std::optional<engine::Rect> hit = TouchRect(box->gameObject())) {
                        EXPECT_LE(Overlap(a, *hit), 1.0f)
                            << "facing " << dir << " the arrow " << arrow->name() << " " << Str(a)
                            << " covers " << Name(box->transform()) << " " << Str(*hit);
                    }
                }
            }
        }
    });
}

TEST_P(RoomViewTest, LockControlsAreLargeAndClearInTheLocksView) {
    // Collects the kinds of lock met, so that the list at the end can show that the rooms really
    // covered each of them.
    std::set<std::string> kinds;
    InEveryRoom([&](GamePlayViewController& play, Shape shape) {
        // 44 px at a short side of 720, the screens the content is made for.
        const float least = 44.0f * static_cast<float>(std::min(shape.width, shape.height)) / 720;
        for (LockScript* lock : engine::FindObjectsOfType<LockScript>()) {
            auto* view = lock->GetComponentInParent<FocusableScript>();
            // Locks that take a key item, and those without a view to focus, have no controls to
            // measure in close-up.
            if (lock->Type == LockScript::LockType::KeyItem || view == nullptr) {
                continue;
            }
            // Focus, camera step and frame come in this order, so that the view, the controls and
            // the HUD buttons are all measured as they stand while the player works the lock.
            FocusableScript::SetCrntFocus(view);
            game->StepCamera(1);
            Frames(1);
            const engine::Rect room = engine::Camera::main()->pixelRect();
            const std::string kind = view->thing ? view->thing->kindName() : "?";
            kinds.insert(kind);
            // Gathered anew for each lock, because the buttons that are active can differ from one
            // view to the next.
            std::vector<std::pair<std::string, engine::Rect>> buttons;
            for (engine::Button* b : play.gameObject().GetComponentsInChildren<engine::Button>()) {
                if (b->isActiveAndEnabled()) {
                    buttons.emplace_back(Name(b->transform()),
                                         ScreenRect(*b->gameObject().rectTransform()));
                }
            }
            for (engine::Transform* input :
                 lock->gameObject().GetComponentsInChildren<engine::Transform>()) {
                const std::string& name = input->gameObject().name();
                // What is touched (dials, cells, slots, tracks) and the
                // slider's knob that the finger takes.
                std::optional<engine::Rect> r;
                // rfind with position 0 tests for a prefix: "_button3" matches and "my_button"
                // does not.
                if (name.rfind("_button", 0) == 0 || name.rfind("_frame", 0) == 0) {
                    r = TouchRect(input->gameObject());
                } else if (name == "Knob") {
                    r = DrawnRect(input->gameObject());
                } else {
                    continue;
                }
                // Stops this room at the first control out of sight, since the checks below read
                // the rectangle. InEveryRoom then clears the focus and goes on.
                ASSERT_TRUE(r) << kind << " " << Name(*input) << " is out of sight";
                // The smaller side counts, so a long thin control fails. The limit grows with the
                // screen: 22 px at 360x640 and 66 px at 1080x2340.
                EXPECT_GE(std::min(r->width, r->height), least)
                    << kind << " " << Name(*input) << " " << Str(*r);
                EXPECT_TRUE(Inside(*r, room))
                    << kind << " " << Name(*input) << " " << Str(*r) << " leaves " << Str(room);
                for (const auto& [button, br] : buttons) {
                    EXPECT_LE(Overlap(*r, br), 1.0f)
                        << kind << " " << Name(*input) << " " << Str(*r) << " under " << button;
                }
            }
            // Returns to the room before the next lock, so that each is approached from the same
            // state.
            FocusableScript::SetCrntFocus(nullptr);
            game->StepCamera(1);
        }
    });
    for (const char* kind : {"NumberLock3", "NumberLock4", "CodeLock3", "CodeLock4", "ColorLock",
                             "SliderLock", "MarkLock", "LockBox", "Safe", "WallSafe"}) {
        EXPECT_TRUE(kinds.count(kind)) << "no " << kind << " among the rooms";
    }
}

TEST_P(RoomViewTest, HintMarkersCentreOnWhatTheyMark) {
    // Counts the rooms in which the marked thing could be measured, so that the early return below
    // cannot empty the test unnoticed.
    int seen = 0;
    InEveryRoom([&](GamePlayViewController&, Shape) {
        ASSERT_TRUE(game->OnHint());
        game->StepCamera(1);
        Frames(2);
        const std::vector<HintTarget*> markers = engine::FindObjectsOfType<HintTarget>();
        // The first hint of a level puts up exactly one marker, and the checks below use only that
        // one.
        ASSERT_EQ(markers.size(), 1u);
        engine::GameObject* target = markers[0]->TargetObject.get();
        ASSERT_NE(target, nullptr);
        // What the target shows of itself: its meshes and its parts', not
        // what it holds.
        std::optional<engine::Rect> shown;
        // The transforms still to visit. The target goes in first, and its children are added as
        // the walk goes down.
        std::vector<const engine::Transform*> open{&target->transform()};
        while (!open.empty()) {
            const engine::Transform* t = open.back();
            open.pop_back();
            if (std::optional<engine::Rect> r = DrawnRect(t->gameObject())) {
                // Widens the box to take in this mesh; the first rectangle found is taken as it
                // is.
                const float x0 = shown ? std::min(shown->xMin(), r->xMin()) : r->xMin();
                const float y0 = shown ? std::min(shown->yMin(), r->yMin()) : r->yMin();
                const float x1 = shown ? std::max(shown->xMax(), r->xMax()) : r->xMax();
                const float y1 = shown ? std::max(shown->yMax(), r->yMax()) : r->yMax();
                shown = engine::Rect{x0, y0, x1 - x0, y1 - y0};
            }
            for (const engine::Transform* child : t->children()) {
                // A child that is a thing of its own and not a part is something the target holds.
                // It is left out with everything below it, as its meshes would pull the middle
                // away; inactive children are left out too.
                const auto* thing = child->gameObject().GetComponent<ThingScript>();
                if (child->gameObject().activeSelf() && (thing == nullptr || thing->isParts)) {
                    open.push_back(child);
                }
            }
        }
        if (!shown) {
            return;  // shut away inside what holds it: nothing to centre on
        }
        ++seen;
        const engine::Rect ring = ScreenRect(*markers[0]->gameObject().rectTransform());
        // The distance between the two middles. A target 200 px wide allows 200 / 4 = 50 px to
        // either side, while one 20 px wide is allowed 8 rather than 5.
        const float dx = ring.x + ring.width / 2 - (shown->x + shown->width / 2);
        const float dy = ring.y + ring.height / 2 - (shown->y + shown->height / 2);
        // Within the middle half of it (or a few pixels of a small thing's middle).
        EXPECT_LE(std::abs(dx), std::max(shown->width / 4, 8.0f))
            << "the marker " << Str(ring) << " beside " << Name(target->transform()) << " "
            << Str(*shown);
        EXPECT_LE(std::abs(dy), std::max(shown->height / 4, 8.0f))
            << "the marker " << Str(ring) << " above or below " << Name(target->transform()) << " "
            << Str(*shown);
    });
    // At least a third of the 36 rooms.
    EXPECT_GE(seen, 12) << "most first hints mark something in sight";
}

// The HUD over the room: the exit's view shows the whole frame below the
// clock and clear of every button, and no ceiling lamp shows round the
// clock's sides from any of the 8 directions (a cord or stem may pass
// behind it).
TEST_P(RoomViewTest, TheHudCoversNeitherTheExitFrameNorPartOfTheLamp) {
    int exits = 0;
    InEveryRoom([&](GamePlayViewController& play, Shape) {
        engine::Transform* clockT = play.transform().Find("Top/Clock");
        ASSERT_NE(clockT, nullptr);
        const engine::Rect clock = ScreenRect(*clockT->gameObject().rectTransform());
        // The clock and the active buttons are measured once per room, before the camera turns;
        // the exit is compared with all of them further down.
        std::vector<std::pair<std::string, engine::Rect>> hud{{"the clock", clock}};
        for (engine::Button* b : play.gameObject().GetComponentsInChildren<engine::Button>()) {
            if (b->isActiveAndEnabled()) {
                hud.emplace_back(Name(b->transform()),
                                 ScreenRect(*b->gameObject().rectTransform()));
            }
        }

        for (int dir = 0; dir < 8; ++dir) {
            FocusableScript::crntDir = dir;
            game->StepCamera(1);
            for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
                // Lamps are recognised by an ancestor named "Lamps" in the path that Name builds.
                if (!r->isActiveAndEnabled() ||
                    Name(r->transform()).find("/Lamps/") == std::string::npos) {
                    continue;
                }
                std::optional<engine::Rect> part = DrawnRect(r->gameObject());
                // Parts that are not drawn in this direction, or that touch the clock by no more
                // than a rounding error, need no check.
                if (!part || Overlap(*part, clock) <= 1.0f) {
                    continue;
                }
                // A part behind the clock must be either hidden by it entirely or narrow: with a
                // clock 240 px wide, a cord of up to 30 px may pass.
                EXPECT_TRUE(part->width <= clock.width / 8 || Inside(*part, clock))
                    << "facing " << dir << " " << Name(r->transform()) << " " << Str(*part)
                    << " shows round the clock " << Str(clock);
            }
        }

        for (ThingScript* frame : engine::FindObjectsOfType<ThingScript>()) {
            if (frame->kindName() != "ExitFrame" || frame->focus == nullptr) {
                continue;
            }
            ++exits;
            // The exit is judged in its own close-up view, so the camera is moved there before its
            // box is projected.
            FocusableScript::SetCrntFocus(frame->focus);
            game->StepCamera(1);
            Frames(1);
            const engine::Camera& cam = *engine::Camera::main();
            // The frame with its sign and timer, but not the garden beyond.
            WorldBounds b;
            for (engine::Renderer* r :
                 frame->gameObject().GetComponentsInChildren<engine::Renderer>()) {
                // Whatever belongs to a thing of kind "Exit" is skipped; its bounds would stretch
                // the box beyond the frame.
                const ThingScript* owner = r->GetComponentInParent<ThingScript>();
                if (owner == nullptr || owner->kindName() != "Exit") {
                    b.Add(RendererBounds(r->gameObject()));
                }
            }
            ASSERT_TRUE(b.valid);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // Projects the eight corners of the box. The bits of i choose the smaller or larger
            // value per axis: i = 5 takes the largest x, the smallest y and the largest z. The
            // rectangle around all eight is at least as large as the frame itself looks.
            for (int i = 0; i < 8; ++i) {
                const engine::Vector3 p = cam.WorldToScreenPoint({(i & 1) ? b.max.x : b.min.x,
                                                                  (i & 2) ? b.max.y : b.min.y,
                                                                  (i & 4) ? b.max.z : b.min.z});
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            const engine::Rect shown{x0, y0, x1 - x0, y1 - y0};
            EXPECT_TRUE(Inside(shown, cam.pixelRect()))
                << "the exit " << Str(shown) << " leaves the room's view " << Str(cam.pixelRect());
            for (const auto& [what, r] : hud) {
                EXPECT_LE(Overlap(shown, r), 1.0f)
                    << "the exit " << Str(shown) << " under " << what;
            }
            // Leaves the close-up again, so that the room is back as it was before any further
            // frame or the next room.
            FocusableScript::SetCrntFocus(nullptr);
            game->StepCamera(1);
        }
    });
    // Six shapes times six rooms. A changed list of either needs a new number here.
    EXPECT_EQ(exits, 36) << "one exit in every room at every shape";
}

}  // namespace

// Runs each ScreenLayoutTest case once per language. The parameter also names the run, as in
// Languages/ScreenLayoutTest.MenusFitEveryScreenShape/en.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenLayoutTest, ::testing::Values("en", "ja"),
                         [](const auto& info) { return std::string(info.param); });
// The room is the same in every language.
INSTANTIATE_TEST_SUITE_P(English, RoomViewTest, ::testing::Values("en"),
                         [](const auto& info) { return std::string(info.param); });
