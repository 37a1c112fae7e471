// Flows of the screen stack, driven frame by frame. The fixture screens carry
// no tweens, so each role finishes in the frame it starts; the journal shows
// which hooks ran and in which order.
#include <gmock/gmock.h>

#include "ScreenTestSupport.h"
#include "engine/testing/PointerDriver.h"

namespace Kesto::UI::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using VS = ViewController::ViewStyle;

// Lines written during Push stay in the journal, so tests that use it for setup call TakeJournal
// before the step they check. Push looks up the top screen after the transition has ended, so the
// result reflects the settled stack.
class ScreenStackTest : public ScreenTest {
  protected:
    // Pushes and runs the transition to its end.
    ViewController* Push(const std::string& path, const ViewArgs& args = nullptr) {
        root->PushChildViewController(path, args);
        FramesUntilReady(*root);
        return root->GetStackTopViewController();
    }
};

TEST_F(ScreenStackTest, FullScreensCoverAndUncoverWithFades) {
    root->PushChildViewController("Title");
    ViewController* title = root->GetStackTopViewController();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->name(), "Title");
    EXPECT_EQ(title->manager.get(), root);
    EXPECT_FALSE(Active(title)) << "a new screen waits inactive for its transition";
    // Entry runs inside the push call, while focus, start and the fades wait for the next frame.
    // TakeJournal also empties the journal, so each check lists only the lines written since the
    // one before.
    EXPECT_THAT(TakeJournal(), ElementsAre("Title entry"));

    Frame();
    EXPECT_TRUE(root->IsReadyTransition());
    EXPECT_TRUE(Active(title));
    EXPECT_THAT(TakeJournal(),
                ElementsAre("root FadeOut", "Title focus", "Title start Push", "root FadeIn"));

    root->PushChildViewController("Menu/Select");
    ViewController* select = root->GetStackTopViewController();
    EXPECT_THAT(TakeJournal(), ElementsAre("Title blur", "Select entry"));
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("Title start Cover", "root FadeOut", "Select focus",
                                           "Select start Push", "root FadeIn"));
    EXPECT_FALSE(Active(title)) << "covered at completion";
    EXPECT_TRUE(Active(select));
    EXPECT_EQ(root->GetFocusViewController(false), select);

    root->PopChildViewController();
    // The stack drops the popped screen at once, while the screen itself is removed only after its
    // Pop role in the next frame.
    EXPECT_THAT(Names(*root), ElementsAre("Title"));
    EXPECT_THAT(TakeJournal(), ElementsAre("Select blur"));
    Frame();
    // The tree hears of the removal before the screen itself does.
    EXPECT_THAT(TakeJournal(), ElementsAre("Select start Pop", "root FadeOut", "Title focus",
                                           "Title start Uncover", "root FadeIn", "Select remove"));
    EXPECT_TRUE(Active(title));
    EXPECT_EQ(SceneCount("Select"), 0);
    EXPECT_EQ(root->GetFocusViewController(false), title);
}

// Menu/Pause is an overlay: its lines have no focus or blur, no root fade and no Cover or Uncover
// for Game, which stays active and focused from push to pop.
TEST_F(ScreenStackTest, OverlaysNeitherCoverNorFade) {
    ViewController* game = Push("Menu/Game");
    TakeJournal();

    root->PushChildViewController("Menu/Pause");
    ViewController* pause = root->GetStackTopViewController();
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause entry", "Pause start Push"));
    EXPECT_TRUE(Active(game));
    EXPECT_TRUE(Active(pause));
    EXPECT_EQ(root->GetFocusViewController(false), game) << "an overlay is never the focus";

    root->PopChildViewController(pause);
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause start Pop", "Pause remove"));
    EXPECT_TRUE(root->IsReadyTransition());
    EXPECT_TRUE(Active(game));
    EXPECT_THAT(Names(*root), ElementsAre("Game"));
}

TEST_F(ScreenStackTest, CoverTakesTheOverlaysOfTheCoveredScreenAlong) {
    ViewController* game = Push("Menu/Game");
    ViewController* pause = Push("Menu/Pause");
    TakeJournal();

    // Only the focus screen, Game, plays the Cover role. Pause is switched off with it without a
    // line of its own in the journal, and the later pop brings both back in their old order.
    Push("Menu/Result");
    EXPECT_FALSE(Active(game));
    EXPECT_FALSE(Active(pause));
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Game blur", "Result entry", "Game start Cover", "root FadeOut",
                            "Result focus", "Result start Push", "root FadeIn"));

    root->PopChildViewController();
    Frame();
    EXPECT_TRUE(Active(game));
    EXPECT_TRUE(Active(pause));
    EXPECT_THAT(Names(*root), ElementsAre("Game", "Pause"));
}

TEST_F(ScreenStackTest, SwapFromAnOverlayReplacesTheFocusScreen) {
    ViewController* select = Push("Menu/Select");
    Push("Menu/Game");
    ViewController* pause = Push("Menu/Pause");
    TakeJournal();

    // What the pause overlay's restart button does.
    ViewControllerManager* m = pause->manager.get();
    // Swaps the focus screen, not the overlay that asks for it: the stack Select, Game, Pause
    // becomes Select, Loading. The manager is taken from the overlay beforehand, because the
    // overlay is removed inside this call.
    m->SwapChildViewController(m->GetFocusViewController(false), "Menu/Loading", nullptr);
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause remove", "Game blur", "Loading entry"))
        << "the overlay vanishes at once";
    EXPECT_THAT(Names(*root), ElementsAre("Select", "Loading"));

    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("Game start SwapOut", "root FadeOut", "Loading focus",
                                           "Loading start SwapIn", "root FadeIn", "Game remove"));
    EXPECT_FALSE(Active(select)) << "a swap uncovers nothing";
    EXPECT_EQ(SceneCount("Pause"), 0);
    EXPECT_EQ(SceneCount("Game"), 0);
}

TEST_F(ScreenStackTest, PoppingBelowTheFocusScreenTakesEverythingAboveAlong) {
    Push("Title");
    ViewController* select = Push("Menu/Select");
    Push("Menu/Game");
    Push("Menu/Pause");
    TakeJournal();

    // Of Title, Select, Game and Pause only Title remains. Select and Pause are not the focus
    // screen and go at once with no start line; Game is blurred now and removed in the next frame,
    // after its Pop role.
    root->PopChildViewController(select);
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause remove", "Select remove", "Game blur"));
    EXPECT_THAT(Names(*root), ElementsAre("Title"));
    Frame();
    // Only the focus screen animates its departure.
    EXPECT_THAT(TakeJournal(), ElementsAre("Game start Pop", "root FadeOut", "Title focus",
                                           "Title start Uncover", "root FadeIn", "Game remove"));
}

TEST_F(ScreenStackTest, QueuedRequestsRunOnePerFrameInOrder) {
    root->PushChildViewController("Title");
    root->PushChildViewController("Menu/Select");
    root->PushChildViewController("Menu/Pause");
    root->PushChildViewController("Menu/Game");
    EXPECT_THAT(Names(*root), ElementsAre("Title"));
    // The first push starts right away because nothing is running; the other three are queued, and
    // the counter stands at 1 for the one running transition.
    EXPECT_EQ(root->pendingRequests().size(), 3u);
    EXPECT_EQ(ViewControllerManager::TransitionCounter(), 1) << "waiting requests lock nothing";

    // The stack after each frame: a frame finishes the running transition and takes up the next
    // request, so frame 0 ends Title's push and adds Select.
    const std::vector<std::vector<std::string>> after = {
        {"Title", "Select"}, {"Title", "Select", "Pause"}, {"Title", "Select", "Pause", "Game"}};
    for (size_t frame = 0; frame < after.size(); ++frame) {
        Frame();
        EXPECT_EQ(Names(*root), after[frame]) << "frame " << frame;
        EXPECT_FALSE(ViewControllerManager::IsEventSystemEnabled()) << "frame " << frame;
        // The index runs from 0 to 2, so this gives 2, 1, 0. The subtraction is unsigned, so a
        // longer table would need a larger first number to keep it from wrapping around.
        EXPECT_EQ(root->pendingRequests().size(), 2 - frame);
    }
    Frame();
    EXPECT_TRUE(root->IsReadyTransition());
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    std::vector<std::string> starts;
    for (const std::string& line : TakeJournal()) {
        if (line.find(" start ") != std::string::npos) {
            starts.push_back(line);
        }
    }
    // Pause brings no Cover, being an overlay. Game then covers Select, the focus screen below
    // Pause, so the cover line names Select.
    EXPECT_THAT(starts, ElementsAre("Title start Push", "Title start Cover", "Select start Push",
                                    "Pause start Push", "Select start Cover", "Game start Push"));
}

TEST_F(ScreenStackTest, InputIsLockedFromRequestToCompletion) {
    ASSERT_EQ(engine::EventSystem::current(), eventSystem);
    // "Slow" reports progress below 1 for three frames before it may start.
    root->PushChildViewController("Menu/Slow");
    EXPECT_FALSE(ViewControllerManager::IsEventSystemEnabled());
    EXPECT_FALSE(eventSystem->enabled());
    EXPECT_EQ(engine::EventSystem::current(), nullptr);

    root->PushChildViewController("Menu/Pause");
    EXPECT_EQ(ViewControllerManager::TransitionCounter(), 1);

    ViewController* slow = root->GetStackTopViewController();
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_FALSE(ViewControllerManager::IsEventSystemEnabled()) << "frame " << frame;
        EXPECT_FALSE(Active(slow)) << "frame " << frame;
    }
    // The fade out comes once, before the waiting; then each of the three frames adds one progress
    // line, and the start has to wait for the fourth.
    EXPECT_THAT(TakeJournal(), ElementsAre("Slow entry", "root FadeOut", "Slow progress",
                                           "Slow progress", "Slow progress"));
    Frame();
    EXPECT_TRUE(Active(slow));
    // The queued overlay was taken up in the completion frame and locks again.
    EXPECT_FALSE(ViewControllerManager::IsEventSystemEnabled());
    Frame();
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    EXPECT_TRUE(eventSystem->enabled());
    EXPECT_EQ(engine::EventSystem::current(), eventSystem);
    EXPECT_THAT(Names(*root), ElementsAre("Slow", "Pause"));
}

TEST_F(ScreenStackTest, InsertedScreenComesInWhenItsLevelIsPopped) {
    ViewController* title = Push("Title");
    Push("Menu/Select");
    // The insertion is tied to the current level, that of Select. Popping Select brings Result in
    // above Title, and Result plays the Uncover role that Title would otherwise have had.
    root->InsertChildViewController("Menu/Result", nullptr);
    EXPECT_EQ(root->pendingInsertions().size(), 1u);
    EXPECT_EQ(SceneCount("Result"), 0) << "nothing is created before it is needed";
    TakeJournal();

    root->PopChildViewController();
    Frame();
    EXPECT_THAT(TakeJournal(), ElementsAre("Select blur", "Result entry", "Select start Pop",
                                           "root FadeOut", "Result focus", "Result start Uncover",
                                           "root FadeIn", "Select remove"));
    EXPECT_THAT(Names(*root), ElementsAre("Title", "Result"));
    EXPECT_FALSE(Active(title)) << "the inserted screen came in in place of the uncover";
    EXPECT_THAT(root->pendingInsertions(), IsEmpty());
}

TEST_F(ScreenStackTest, PushAfterAnInsertionDefersItByOneLevel) {
    Push("Title");
    root->InsertChildViewController("Menu/Result", nullptr);
    Push("Menu/Select");
    // The push put an entry without a prefab in front of Result. The first pop uses up that marker
    // and uncovers Title as usual; only the second pop, at Title's own level, reaches Result.
    ASSERT_EQ(root->pendingInsertions().size(), 2u);
    EXPECT_FALSE(root->pendingInsertions().front().prefab) << "a level marker";

    root->PopChildViewController();
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Title")) << "an ordinary pop at the pushed level";
    ASSERT_EQ(root->pendingInsertions().size(), 1u);

    root->PopChildViewController();
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Result"));
    EXPECT_THAT(root->pendingInsertions(), IsEmpty());
}

TEST_F(ScreenStackTest, SwapBelowTheTopDropsTheInsertionsOfTheLevelsAbove) {
    Push("Menu/Game");
    root->InsertChildViewController("Menu/Result", nullptr);
    Push("Menu/Pause");  // puts a level marker in front
    ASSERT_EQ(root->pendingInsertions().size(), 2u);

    // The bottom screen is Game, so the swap takes Pause along, and with it the marker that
    // Pause's push had added. Result belongs to Game's level, which Loading now occupies, so its
    // entry survives.
    root->SwapChildViewController(root->GetStackBottomViewController(), "Menu/Loading", nullptr);
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Loading"));
    ASSERT_EQ(root->pendingInsertions().size(), 1u);
    EXPECT_TRUE(root->pendingInsertions().front().prefab) << "the marker went, the entry stays";
}

// The strings Part and Full override the style. In the other cases the screen keeps its own, which
// is Full for Menu/Result and Part for Menu/Earn: "part" in lower case, "Overlay", a number and a
// null value change nothing.
TEST_F(ScreenStackTest, ViewStyleOverrideArgument) {
    struct Case {
        const char* path;
        Kesto::Util::JsonNode value;
        VS expected;
    };
    using Kesto::Util::JsonValue;
    const std::vector<Case> cases = {
        {"Menu/Result", JsonValue::String("Part"), VS::Part},
        {"Menu/Earn", JsonValue::String("Full"), VS::Full},
        {"Menu/Result", JsonValue::String("part"), VS::Full},
        {"Menu/Result", JsonValue::String("Overlay"), VS::Full},
        {"Menu/Earn", JsonValue::Int(1), VS::Part},
        {"Menu/Result", nullptr, VS::Full},
    };
    ViewController* game = Push("Menu/Game");
    for (const Case& c : cases) {
        auto args = JsonValue::Object();
        args->asObject().set("viewStyleOverride", c.value);
        args->asObject().set("level", JsonValue::Int(7));
        root->PushChildViewController(c.path, args);
        ViewController* vc = root->GetStackTopViewController();
        EXPECT_EQ(vc->viewStyle, c.expected) << c.path;
        EXPECT_EQ(vc->Args(), args);
        FramesUntilReady(*root);
        // Only a full screen covers the one below.
        EXPECT_EQ(Active(game), c.expected == VS::Part) << c.path;
        // Returns the stack to Game alone, so each case starts from the same state and
        // Active(game) reflects only the screen under test.
        root->PopChildViewController(vc);
        FramesUntilReady(*root);
    }
}

TEST_F(ScreenStackTest, BackKeyPopsTheTopScreenButNotDuringATransition) {
    Push("Title");
    Push("Menu/Select");
    TakeJournal();

    engine::PointerDriver driver(*engine, kFrame);
    driver.Key(engine::KeyCode::Escape);
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Title"));
    // The back line comes first: the screen hears of the press before the pop it causes writes
    // anything.
    EXPECT_EQ(TakeJournal().front(), "Select back");

    root->PushChildViewController("Menu/Slow");
    // Arrives while Slow is still waiting to start, when input is locked. It is not remembered, so
    // after the transition Slow is still on the stack.
    driver.Key(engine::KeyCode::Escape);
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Title", "Slow")) << "the press is dropped, not kept";
    for (const std::string& line : TakeJournal()) {
        EXPECT_EQ(line.find("back"), std::string::npos) << line;
    }

    int replaced = 0;
    // Once set, this handler takes the place of the default pop: the press reaches it once and the
    // stack keeps both screens.
    root->onBackEvent = [&](ViewControllerManager* m) {
        EXPECT_EQ(m, root);
        ++replaced;
    };
    driver.Key(engine::KeyCode::Escape);
    FramesUntilReady(*root);
    EXPECT_EQ(replaced, 1);
    EXPECT_THAT(Names(*root), ElementsAre("Title", "Slow"));
}

TEST_F(ScreenStackTest, BackWalksDownPastScreensThatRefuseIt) {
    Push("Title");
    Push("Menu/Plain");  // a plain screen that does not accept back
    TakeJournal();

    // Title takes the press: popping a screen below the focus screen takes
    // the focus screen along.
    root->GetStackTopViewController()->SendBack();
    // Plain refuses the press, so it goes on to Title, which accepts. Title is removed at once
    // because it is not the focus screen; Plain leaves in the frames that follow, and then the
    // stack is empty.
    EXPECT_THAT(TakeJournal(), ElementsAre("Title back", "Title remove"));
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), IsEmpty());
}

TEST_F(ScreenStackTest, TransitionListenersHearEachStartingRole) {
    std::vector<std::string> heard;
    auto id = root->RegisterTransitionAction(
        [&](ViewController::TransitionType type, ViewController* vc) {
            heard.push_back(vc->name() + " " + RoleName(type));
        });
    Push("Title");
    Push("Menu/Select");
    // Select's Cover and Game's Push start after this, so neither is heard. Without it the list
    // would go on with both of them.
    root->UnregisterTransitionAction(id);
    Push("Menu/Game");
    EXPECT_THAT(heard, ElementsAre("Title Push", "Title Cover", "Select Push"));
}

TEST_F(ScreenStackTest, AListenerThatClearsTheStackEndsTheFramesStepThere) {
    struct Case {
        const char* name;
        ViewController::TransitionType clearAt;
        std::vector<std::string> journal;
    };
    // The listener is called before the screen's own start hook. Clearing at Cover therefore
    // leaves no "Title start Cover" line, while clearing at Push comes after the Cover and the
    // fade out but before Select is focused or started.
    const Case cases[] = {
        {"hiding half", ViewController::TransitionType::Cover, {"Select remove", "Title remove"}},
        {"showing half",
         ViewController::TransitionType::Push,
         {"Title start Cover", "root FadeOut", "Select remove", "Title remove"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push("Title");
        root->PushChildViewController("Menu/Select");
        root->PushChildViewController("Menu/Game");  // queued behind the running transition
        TakeJournal();
        // Registered after Title's own push has ended; in the showing case that Push would
        // otherwise already clear the stack.
        auto id = root->RegisterTransitionAction(
            [&](ViewController::TransitionType type, ViewController*) {
                if (type == c.clearAt) {
                    root->ForceClearViewControllerStack();
                }
            });
        Frame();
        // Has to go before the queued Game is pushed, whose Push role would set off the clearing
        // again in the showing case.
        root->UnregisterTransitionAction(id);
        // Nothing ran on the destroyed screens, and the queued request waits
        // for the next frame.
        EXPECT_EQ(TakeJournal(), c.journal);
        EXPECT_THAT(Names(*root), IsEmpty());
        EXPECT_EQ(root->pendingRequests().size(), 1u);
        FramesUntilReady(*root);
        EXPECT_THAT(Names(*root), ElementsAre("Game"));
        root->ForceClearViewControllerStack();
        Frame();
    }
}

}  // namespace
}  // namespace Kesto::UI::Testing
