// Tween-driven transitions, the fading manager, the root and the dialog
// manager, on fixture templates that carry real tweens.
#include <gmock/gmock.h>

#include "ScreenTestSupport.h"
#include "engine/testing/PointerDriver.h"
#include "ui/screens/FadeViewControllerManager.h"
#include "ui/screens/SimpleDialogViewControllerManager.h"
#include "ui/tween/Tween.h"

namespace Kesto::UI::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using FadeState = ViewControllerManager::FadeState;

class TransitionTest : public ScreenTest {
  protected:
    // Waits until the manager is ready before reading the top, so the screen returned has finished
    // whatever part of its arrival holds the transition. Tweens that do not hold it may still be
    // playing.
    ViewController* Push(ViewControllerManager& m, const std::string& path) {
        m.PushChildViewController(path);
        FramesUntilReady(m);
        return m.GetStackTopViewController();
    }
    // Runs frames while `condition` holds (at most `limit`); the frames run.
    template <class F>
    int FramesWhile(F condition, int limit = 600) {
        // The condition is tested before each frame, so one that is false already gives 0. A
        // result equal to the limit can mean that it never turned false.
        int frames = 0;
        while (condition() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Looks without clearing, so it can be polled every frame, unlike TakeJournal.
    static bool Journalled(const std::string& line) {
        for (const std::string& l : Journal()) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
};

// Popping starts two things at once: the screen below is shown, and the leaving one plays its Pop
// tween. Readiness depends on the second alone.
TEST_F(TransitionTest, LeavingScreenGoesOnlyAfterItsTweensWhileTheIncomingOneStartsAtOnce) {
    ViewController* title = Push(*root, "Title");
    ViewController* animated = Push(*root, "Menu/Animated");
    // The arriving screen does not hold the transition: its tween plays on.
    EXPECT_TRUE(Tween::TargetIsPlaying(&animated->gameObject(), "Push", false));

    root->PopChildViewController();
    Frame();
    EXPECT_TRUE(Active(title)) << "the uncover starts with the pop";
    EXPECT_FALSE(root->IsReadyTransition());
    // The tween lasts 6 frames and one has been spent above, so about 5 remain; the bounds leave
    // room for the frames on which it starts and ends.
    const int frames = FramesWhile([&] { return !root->IsReadyTransition(); });
    // 0.1 s of tween at 60 frames a second; the inactive part's 5 s tween
    // does not count.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 8);
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    Frame();
    EXPECT_EQ(SceneCount("Animated"), 0);
}

// The counterpart of the test above: here the two halves of the pop run one after the other, and
// the push is held by the arriving screen's tween as well.
TEST_F(TransitionTest, NonParallelScreenMakesTheNextOneWaitAndHoldsItsOwnArrival) {
    Push(*root, "Title");
    root->PushChildViewController("Menu/Blocking");
    const int arrival = FramesWhile([&] { return !root->IsReadyTransition(); });
    EXPECT_GE(arrival, 4) << "the arrival waits for its own Push tween";

    // Drops the lines of both pushes, so the wait below can end only on something the pop has
    // written.
    TakeJournal();
    root->PopChildViewController();
    const int waited = FramesWhile([&] { return !Journalled("Title start Uncover"); });
    EXPECT_GE(waited, 4);
    EXPECT_LE(waited, 9);
    // The uncover finishes at once, so the transition ended with its start.
    EXPECT_TRUE(root->IsReadyTransition());
    EXPECT_EQ(SceneCount("Blocking"), 0);
}

// Pause lies over Game without hiding it, while Animated hides both. Uncovering Game therefore has
// to bring Pause back in the same step, not when the pop tween ends.
TEST_F(TransitionTest, OverlaysOfAnUncoveredScreenShowAgainWhenTheUncoverStarts) {
    ViewController* game = Push(*root, "Menu/Game");
    ViewController* pause = Push(*root, "Menu/Pause");
    Push(*root, "Menu/Animated");
    ASSERT_FALSE(Active(game));
    ASSERT_FALSE(Active(pause));

    root->PopChildViewController();
    Frame();
    EXPECT_FALSE(root->IsReadyTransition()) << "the pop tween still runs";
    EXPECT_TRUE(Active(game));
    EXPECT_TRUE(Active(pause));
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Game", "Pause"));
}

// Works on a second manager taken from a fixture scene; the root from the base fixture stays in
// place but gets no screens.
class FadeTest : public TransitionTest {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        engine::GameObject* go =
            engine::Instantiate(engine::Resources::Load<engine::Template>("Scenes/FadeStack"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(go, nullptr);
        fade = go->GetComponent<FadeViewControllerManager>();
        cover = fade->FadeScreen.get();
        ASSERT_NE(cover, nullptr);
    }
    FadeViewControllerManager* fade = nullptr;
    engine::GameObject* cover = nullptr;
};

// Follows a whole fade: FadeOuting while the cover closes over the display, the change of screens
// behind it, FadeInning while it opens, then None with the cover switched off again.
TEST_F(FadeTest, FullScreenComesInOnceTheDisplayIsCovered) {
    Frame();
    EXPECT_FALSE(cover->activeSelf()) << "the cover waits switched off";

    fade->PushChildViewController("Menu/Game");
    // The new screen is on the stack as soon as the push returns, though it stays inactive until
    // the cover has closed.
    ViewController* game = fade->GetStackTopViewController();
    Frame();
    EXPECT_EQ(fade->GetFadeState(), FadeState::FadeOuting);
    EXPECT_TRUE(cover->activeSelf());
    // Game turns active at the moment the cover is shut, so this count measures the closing half
    // of the fade.
    const int covering = FramesWhile([&] { return !Active(game); });
    EXPECT_GE(covering, 4);
    EXPECT_LE(covering, 8);
    EXPECT_EQ(fade->GetFadeState(), FadeState::FadeInning);
    EXPECT_TRUE(fade->IsReadyTransition()) << "the incoming screen does not wait for the fade-in";

    // Readiness came earlier than the end of the fade, so the state itself is awaited before the
    // cover is checked.
    FramesWhile([&] { return fade->GetFadeState() != FadeState::None; });
    EXPECT_FALSE(cover->activeSelf());

    // Only a screen leaves: the transition lasts until the cover has gone.
    fade->PopChildViewController();
    Frame();
    EXPECT_EQ(fade->GetFadeState(), FadeState::FadeOuting);
    // Stops at the start of the opening half, the point at which the push above was already ready.
    // With no screen arriving, the manager is still busy here.
    FramesWhile([&] { return fade->GetFadeState() != FadeState::FadeInning; });
    EXPECT_FALSE(fade->IsReadyTransition());
    FramesWhile([&] { return !fade->IsReadyTransition(); });
    EXPECT_EQ(fade->GetFadeState(), FadeState::None);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
}

TEST_F(FadeTest, OverlaysAreNotFaded) {
    Frame();
    Push(*fade, "Menu/Game");
    // Push returns while the cover is still opening. Without this wait, the checks below would see
    // the rest of Game's fade and not the effect of the overlay.
    FramesWhile([&] { return fade->GetFadeState() != FadeState::None; });
    fade->PushChildViewController("Menu/Pause");
    Frame();
    EXPECT_TRUE(fade->IsReadyTransition());
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(fade->GetFadeState(), FadeState::None);
}

TEST_F(FadeTest, PushBeforeTheFirstFrameStillCompletes) {
    // The manager's first frame comes after the fade has begun.
    fade->PushChildViewController("Menu/Game");
    // A transition that got stuck would use up all 120 frames, so a count below the limit shows
    // that it ended.
    const int frames = FramesWhile([&] { return !fade->IsReadyTransition(); }, 120);
    EXPECT_LT(frames, 120);
    EXPECT_TRUE(Active(fade->GetStackTopViewController()));
}

// ElementsAre demands exactly one warning, so the manager must report the lacking cover once and
// say nothing else at that level.
TEST_F(TransitionTest, FadeManagerWithoutCoverWarnsAndBehavesLikeAPlainOne) {
    auto* go = engine::GameObject::Create("Bare");
    auto* bare = go->AddComponent<FadeViewControllerManager>();
    Frame();
    EXPECT_THAT(log->messages(engine::LogLevel::Warning),
                ElementsAre("FadeViewControllerManager : no FadeScreen on \"Bare\"; changes are "
                            "not faded"));
    Push(*bare, "Menu/Game");
    bare->PopChildViewController();
    // With nothing to fade, the pop has no cover to wait for and is over within two frames.
    EXPECT_LE(FramesUntilReady(*bare), 2);
    EXPECT_THAT(Names(*bare), IsEmpty());
}

TEST_F(TransitionTest, RootAdoptsItsSceneOnItsFirstFrameAndIsItsOwnManager) {
    // Destroyed at once and not at the end of a frame, because the next root can take the instance
    // slot only when it is empty.
    engine::DestroyImmediate(&root->gameObject());
    EXPECT_EQ(RootViewControllerManager::instance(), nullptr);
    engine::GameObject* boot =
        engine::Instantiate(engine::Resources::Load<engine::Template>("Scenes/Boot"));
    auto* bootRoot = boot->GetComponent<RootViewControllerManager>();
    EXPECT_EQ(RootViewControllerManager::instance(), bootRoot);
    EXPECT_EQ(bootRoot->manager.get(), bootRoot);
    // Instantiating alone adopts nothing; the stack fills on the frame below.
    EXPECT_EQ(bootRoot->GetStackCount(), 0);

    Frame();
    EXPECT_THAT(Names(*bootRoot), ElementsAre("Title", "Sub"));
    auto* sub = ViewControllerManager::GetViewControllerManagerWithName("sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_THAT(Names(*sub), ElementsAre("Pause"));
    EXPECT_EQ(sub->GetStackTopViewController()->GetRootManager(), bootRoot);
    // Sub is above Title on the stack, yet the focus asked for here is Title.
    EXPECT_EQ(bootRoot->GetFocusViewController(true)->name(), "Title");

    // A second root keeps its name but is no root.
    auto* second = engine::GameObject::Create("Second")->AddComponent<RootViewControllerManager>();
    second->SetManagerName("second");
    EXPECT_EQ(RootViewControllerManager::instance(), bootRoot);
    EXPECT_FALSE(second->manager);
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("second"), second);
    // The object it pointed to was destroyed at the start of the test.
    root = nullptr;
}

// Root stack: Game, Dialogs (the dialog manager, adopted from the scene).
class DialogTest : public TransitionTest {
  protected:
    void SetUp() override {
        TransitionTest::SetUp();
        root->gameObject().AddComponent<engine::Canvas>();
        engine::Instantiate(engine::Resources::Load<engine::Template>("Menu/Game"),
                            &root->transform());
        engine::GameObject* go = engine::Instantiate(
            engine::Resources::Load<engine::Template>("Scenes/Dialogs"), &root->transform());
        ASSERT_NE(go, nullptr);
        dialogs = go->GetComponent<SimpleDialogViewControllerManager>();
        // The root's first frame passed in the base SetUp, before these children existed, so their
        // adoption is asked for by hand.
        root->InstantiateSetup();
        Frame();
        mask = dialogs->fillImage.get();
        ASSERT_NE(mask, nullptr);
    }
    float MaskAlpha() const { return mask->color.a; }

    // Two screen points: one on the dialog's panel, one outside it where the mask takes the tap.
    static constexpr engine::Vector2 kOnPanel{640, 360};
    static constexpr engine::Vector2 kOnMask{50, 50};

    SimpleDialogViewControllerManager* dialogs = nullptr;
    engine::Image* mask = nullptr;
};

// Two separate things are checked: the mask is enabled while any dialog is open, and its alpha
// rises only for a full one. Hence an overlay dialog gives an enabled but fully clear mask.
TEST_F(DialogTest, MaskCatchesTapsWhileADialogIsOpenAndDimsOnlyForFullOnes) {
    EXPECT_EQ(SimpleDialogViewControllerManager::Instance(), dialogs);
    EXPECT_THAT(Names(*root), ElementsAre("Game", "Dialogs"));
    EXPECT_FALSE(mask->enabled()) << "no dialog, no mask, whatever the scene said";

    Push(*dialogs, "Menu/Dialog");
    // Twelve frames are 0.2 s, long enough for a dimming to show if the overlay dialog had wrongly
    // started one.
    Frame(12);
    EXPECT_TRUE(mask->enabled());
    EXPECT_TRUE(dialogs->touchMask);
    EXPECT_EQ(mask->color, (engine::Color{0, 0, 0, 0})) << "an overlay dialog does not dim";

    dialogs->PushChildViewController("Menu/FullDialog");
    // After 6 frames, or 0.1 s, the mask is half way to its final alpha of 0.6, so about 0.3. The
    // 8 frames that follow take it past the end, where disp stops at FADESPEED.
    Frame(6);
    EXPECT_NEAR(MaskAlpha(), 0.3f, 0.02f);
    Frame(8);
    EXPECT_EQ(mask->color, (engine::Color{0, 0, 0, 0.6f * 1.0f}));
    EXPECT_FLOAT_EQ(dialogs->disp, SimpleDialogViewControllerManager::FADESPEED);

    dialogs->PopChildViewController();
    // Enough frames for the dimming to run all the way back, which brings disp and the alpha to 0
    // while the overlay dialog keeps the mask enabled.
    Frame(14);
    EXPECT_FLOAT_EQ(dialogs->disp, 0.0f);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0.0f);
    EXPECT_TRUE(mask->enabled()) << "the overlay dialog is still open";
    dialogs->PopChildViewController();
    FramesUntilReady(*dialogs);
    Frame();
    EXPECT_FALSE(mask->enabled());
}

TEST_F(DialogTest, TapOutsideADialogActsAsTheBackKey) {
    Push(*dialogs, "Menu/Dialog");
    // The journal is not read again until after the two-finger tap, so the empty result there
    // covers the tap on the panel too.
    TakeJournal();
    engine::PointerDriver pointer(*engine, kFrame);

    pointer.Tap(kOnPanel);
    FramesUntilReady(*dialogs);
    EXPECT_THAT(Names(*dialogs), ElementsAre("Dialog")) << "a tap on the dialog itself";

    // A second finger tapping while the first is down is ignored.
    engine::Input::SetMultiTouchEnabled(true);
    // The first finger goes down outside the panel and stays there. Its own release, further down,
    // is what completes a tap and closes the dialog.
    pointer.Press(engine::Vector2{100, 100}, 0);
    pointer.Tap(kOnMask, 1);
    FramesUntilReady(*dialogs);
    EXPECT_THAT(Names(*dialogs), ElementsAre("Dialog"));
    EXPECT_THAT(TakeJournal(), IsEmpty());

    pointer.Release(engine::Vector2{100, 100}, 0);
    FramesUntilReady(*dialogs);
    EXPECT_THAT(Names(*dialogs), IsEmpty());
    // The order shows the path: the tap asks the screen through OnBack, the screen agrees and
    // starts its Pop, and it leaves the stack last.
    EXPECT_THAT(TakeJournal(), ElementsAre("Dialog back", "Dialog start Pop", "Dialog remove"));
    // The setting is made through a static call and not on this fixture, so it is put back for the
    // tests that follow.
    engine::Input::SetMultiTouchEnabled(false);
}

TEST_F(DialogTest, BackPressEndsAtTheDialogManagerWhileADialogIsOpen) {
    ViewController* dialog = Push(*dialogs, "Menu/Dialog");
    // The dialog refuses the back key. The press must still not reach Game, so the dialog manager
    // has to swallow it.
    dialog->acceptBack = false;
    engine::PointerDriver keys(*engine, kFrame);

    keys.Key(engine::KeyCode::Escape);
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Game", "Dialogs")) << "the game screen keeps it";
    EXPECT_THAT(Names(*dialogs), ElementsAre("Dialog"));

    // acceptBack concerns the back key; a pop made by call still removes the dialog.
    dialogs->PopChildViewController();
    FramesUntilReady(*dialogs);
    keys.Key(engine::KeyCode::Escape);
    FramesUntilReady(*root);
    // With no dialog the press goes on down; popping the game screen takes
    // every screen above it along, the dialog manager too.
    EXPECT_THAT(Names(*root), IsEmpty());
}

}  // namespace
}  // namespace Kesto::UI::Testing
