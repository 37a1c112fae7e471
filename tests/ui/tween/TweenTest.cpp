/*
 * Plays tweens frame by frame and checks which values reach them and when, through delays, pauses,
 * loops, finish events and the label operations that act on object trees. A test adds a
 * ProbeTween, which stores the values and capture calls it receives, starts it, advances the
 * engine with Frames and reads the record. AddStopped keeps a probe switched off so that its
 * fields can be set before playback begins. The label tests give their probes one shared journal,
 * which makes the order of events across objects visible.
 */
#include "ui/tween/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Kesto::UI {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;
using testing::ProbeTween;

class TweenPlayTest : public testing::TweenSceneTest {};

// crntTime includes the delay, so the run ends at 0.5 + 1.0 = 1.5 s, or 24 frames. Past the delay,
// progress is (time - 0.5) / 1, which gives 0.5 at 1.0 s.
TEST_F(TweenPlayTest, OnceWithDelayShowsStartUntilTheDelayEndsThenFinishesOnce) {
    GameObject* go = GameObject::Create("Lock");
    auto* t = AddStopped<ProbeTween>(go);
    t->duration = 1.0f;
    t->startDelay = 0.5f;
    int finished = 0;
    bool enabledInListener = true;
    float valueInListener = -1.0f;
    t->onFinished.AddListener([&] {
        ++finished;
        enabledInListener = t->enabled();
        valueInListener = t->last();
    });

    t->Play();
    EXPECT_THAT(t->values, ElementsAre(0.0f));
    EXPECT_EQ(t->captures, 1);
    Frames(8);  // 0.5 s: still inside the delay
    for (float v : t->values) {
        EXPECT_EQ(v, 0.0f);
    }
    Frames(8);  // 1.0 s
    EXPECT_FLOAT_EQ(t->last(), 0.5f);
    Frames(7);
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(finished, 0);
    Frames(1);  // 1.5 s
    EXPECT_EQ(t->last(), 1.0f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(t->crntTime(), 0.0f);
    EXPECT_EQ(finished, 1);
    // By the time listeners run, the tween is already switched off and its last value has been
    // applied.
    EXPECT_FALSE(enabledInListener);
    EXPECT_EQ(valueInListener, 1.0f);
    Frames(4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(t->captures, 1);
}

// A frame of 0.5 s counts as 1/15 s, so a long hitch delays a tween instead of skipping through
// it.
TEST_F(TweenPlayTest, ALongFrameAdvancesAtMostOneFifteenthOfASecond) {
    EXPECT_EQ(Tween::FRAMERATE_LIMIT, 1.0f / 15.0f);
    auto* t = AddStopped<ProbeTween>(GameObject::Create());
    t->duration = 10.0f;
    t->Play();
    Frames(1, 0.5f);
    EXPECT_EQ(t->crntTime(), Tween::FRAMERATE_LIMIT);
}

// ignoreTimeScale is on by default, so at scale 0 the first tween still gains 2 * 0.0625 = 0.125 s
// while the second stands still.
TEST_F(TweenPlayTest, TimeScaleStopsOnlyTweensThatFollowIt) {
    auto* real = AddStopped<ProbeTween>(GameObject::Create());
    auto* scaled = AddStopped<ProbeTween>(GameObject::Create());
    scaled->ignoreTimeScale = false;
    real->Play();
    scaled->Play();
    engine::Time::SetTimeScale(0.0f);
    Frames(2);
    EXPECT_EQ(real->crntTime(), 2 * kFrame);
    EXPECT_EQ(scaled->crntTime(), 0.0f);
}

// AddComponent calls CaptureAwake at once, but CaptureFrom waits for the first frame. That frame
// delivers two values: the start, then the first step, 0.0625 of the default duration of one
// second.
TEST_F(TweenPlayTest, AuthoredEnabledTweenCapturesAndShowsItsStartBeforeTheFirstStep) {
    GameObject* go = GameObject::Create();
    auto* t = go->AddComponent<ProbeTween>();
    EXPECT_EQ(t->awakes, 1);
    EXPECT_EQ(t->captures, 0);
    Frames(1);
    EXPECT_EQ(t->captures, 1);
    ASSERT_EQ(t->values.size(), 2u);
    EXPECT_EQ(t->values[0], 0.0f);
    EXPECT_FLOAT_EQ(t->values[1], kFrame);
}

// The constant curve tells the two cases apart: with no delay the value passes through the easing
// and gives 0.3, while inside the delay it is the plain start, 0. Neither jump calls CaptureFrom.
TEST_F(TweenPlayTest, GotoAppliesTheEasedStartOrTheDelayValueAtOnce) {
    auto* t = AddStopped<ProbeTween>(GameObject::Create());
    t->easing = Tween::Easing::Customize;
    t->curve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.3f);
    t->GotoAndPlay(0.0f);
    EXPECT_TRUE(t->enabled());
    EXPECT_THAT(t->values, ElementsAre(0.3f));
    EXPECT_EQ(t->captures, 0);

    t->startDelay = 2.0f;
    t->GotoAndPlay(1.0f);
    EXPECT_EQ(t->last(), 0.0f);

    t->startDelay = 0.0f;
    t->easing = Tween::Easing::Linear;
    t->GotoAndPause(0.25f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(t->last(), 0.25f);
    EXPECT_EQ(t->crntTime(), 0.25f);
}

// Only the first Play captures; resuming and restarting reuse that capture. A Play on a tween that
// is already running adds no value.
TEST_F(TweenPlayTest, PauseKeepsThePlaceStopRewindsAndPlayingTwiceDoesNothing) {
    auto* t = AddStopped<ProbeTween>(GameObject::Create());
    t->duration = 4.0f;
    t->Play();
    t->Play();
    EXPECT_EQ(t->values.size(), 1u);
    Frames(4);
    t->Pause();
    Frames(4);
    EXPECT_EQ(t->crntTime(), 4 * kFrame);
    // The start is shown, but the place stays at 4 * 0.0625 = 0.25 s, so the next frame gives
    // 0.3125 / 4 = 0.078125.
    t->Play();
    EXPECT_EQ(t->last(), 0.0f);  // shows the start until the next step
    Frames(1);
    EXPECT_FLOAT_EQ(t->last(), 5 * kFrame / 4.0f);
    t->Stop();
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(t->crntTime(), 0.0f);
    t->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(t->last(), kFrame / 4.0f);
    EXPECT_EQ(t->captures, 1);
}

// Stop resets the time but not the direction. The next Play therefore steps from 0 to -0.0625,
// which counts as the return to the start: the tween finishes after one frame, and the direction
// goes back to 1.
TEST_F(TweenPlayTest, PingPongStoppedOnItsWayBackEndsAtItsNextStep) {
    auto* t = AddStopped<ProbeTween>(GameObject::Create());
    t->style = Tween::Style::PingPong;
    t->duration = 0.25f;
    int finished = 0;
    t->onFinished.AddListener([&] { ++finished; });
    t->Play();
    Frames(5);  // turned at 0.25, now back at 0.1875
    EXPECT_EQ(t->timeDelta(), -1.0f);
    EXPECT_FLOAT_EQ(t->last(), 0.75f);
    EXPECT_EQ(finished, 0);
    t->Stop();
    t->Play();
    Frames(1);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(t->last(), 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(t->timeDelta(), 1.0f);
}

// Progress comes from the engine's real time; counted from each tween's own start, the second
// would trail by seven frames. The test stays within the first 2 s loop, so the expected value
// needs no remainder.
TEST_F(TweenPlayTest, SynchronisedLoopsStartedApartMoveInStep) {
    auto* first = AddStopped<ProbeTween>(GameObject::Create());
    auto* second = AddStopped<ProbeTween>(GameObject::Create());
    for (ProbeTween* t : {first, second}) {
        t->style = Tween::Style::SyncLoop;
        t->duration = 2.0f;
    }
    first->Play();
    Frames(7);
    second->Play();
    Frames(3);
    EXPECT_EQ(first->last(), second->last());
    EXPECT_FLOAT_EQ(first->last(), static_cast<float>(engine_.timeState().realtime / 2.0));
}

// Each wrap returns to the end of the delay, 0.125, and not to 0, so wraps lie 0.25 s apart. The
// last frame lands exactly on 1.375, and reaching the end already counts as a wrap, hence the
// value 0 instead of 1.
TEST_F(TweenPlayTest, LoopKeepsPlayingAndFinishesAtEveryWrap) {
    auto* t = AddStopped<ProbeTween>(GameObject::Create());
    t->style = Tween::Style::Loop;
    t->duration = 0.25f;
    t->startDelay = 0.125f;
    int finished = 0;
    t->onFinished.AddListener([&] { ++finished; });
    t->Play();
    Frames(22);  // 1.375 s: wraps at 0.375, 0.625, ..., 1.375
    EXPECT_EQ(finished, 5);
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(t->last(), 0.0f);
}

// With a duration of 0 the first step is also the last, so a single frame covers the finish, the
// listener and the removal.
TEST_F(TweenPlayTest, DestroySelfRemovesTheObjectAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("Spark");
    engine::Ref<GameObject> ref(go);
    auto* t = AddStopped<ProbeTween>(go);
    t->onFinished.AddListener([t] { t->DestroySelf(); });
    t->duration = 0.0f;
    t->Play();
    Frames(1);
    EXPECT_FALSE(ref);
}

// ---- labels ----

class TweenLabelTest : public testing::TweenSceneTest {
  protected:
    // The 10 s run is long enough not to end in these tests and makes jumps easy to read: 2.5 s is
    // progress 0.25.
    ProbeTween* Probe(GameObject* go, const std::string& label, const std::string& tag) {
        auto* t = AddStopped<ProbeTween>(go);
        t->label = label;
        t->tag = tag;
        t->journal = &journal;
        t->duration = 10.0f;
        return t;
    }
    std::vector<std::string> journal;
};

// Probes are added in mixed order, so the journal matches only if the hierarchy sets the sequence:
// an object before its children, and A's subtree before B. Tweens on one object go in the order
// they were added, and each captures and shows its start before the next is touched.
TEST_F(TweenLabelTest, TargetOperationsVisitTheTargetThenItsSubtreeDepthFirst) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* a1 = GameObject::Create("A1", &a->transform());
    GameObject* b = GameObject::Create("B", &root->transform());
    Probe(a1, "Push", "a1");
    Probe(root, "Push", "root1");
    Probe(b, "Push", "b");
    Probe(a, "Push", "a");
    Probe(root, "Push", "root2");
    Probe(root, "Pop", "pop");

    Tween::TargetPlayLabel(root, "Push", true, false);
    EXPECT_THAT(journal, ElementsAre("root1:capture", "root1:value", "root2:capture", "root2:value",
                                     "a:capture", "a:value", "a1:capture", "a1:value", "b:capture",
                                     "b:value"));
    journal.clear();
    Tween::TargetPlayLabel(root, "Pop", false, false);
    EXPECT_THAT(journal, ElementsAre("pop:capture", "pop:value"));
}

// PlayLabel acts on the tweens of the caller's own object, so fade can start its unlabelled
// neighbour while staying off itself. Labels are compared with their case, which is why "FadeIn"
// leaves "fadein" alone.
TEST_F(TweenLabelTest, EmptyLabelMatchesAllForTargetsButOnlyEmptyLabelsForPlayLabel) {
    GameObject* go = GameObject::Create();
    ProbeTween* unlabelled = Probe(go, "", "none");
    ProbeTween* fade = Probe(go, "FadeIn", "fade");
    ProbeTween* upper = Probe(go, "fadein", "upper");

    fade->PlayLabel("");
    EXPECT_TRUE(unlabelled->enabled());
    EXPECT_FALSE(fade->enabled());
    EXPECT_TRUE(fade->IsPlaying(""));
    EXPECT_FALSE(fade->IsPlaying("FadeIn"));

    fade->PlayLabel("FadeIn");
    EXPECT_TRUE(fade->enabled());
    EXPECT_FALSE(upper->enabled());

    Tween::TargetStopLabel(go, "", false);
    EXPECT_FALSE(Tween::TargetIsPlaying(go, "", false));
    Tween::TargetPlayLabel(go, "", false, false);
    EXPECT_TRUE(unlabelled->enabled() && fade->enabled() && upper->enabled());
}

// Switching an object off does not switch off its tweens, so the active state has to be checked
// separately for children. The target itself skips that check, and a null target reports false.
TEST_F(TweenLabelTest, IsPlayingChecksTheTargetAlwaysButOnlyActiveChildren) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", &root->transform());
    ProbeTween* own = Probe(root, "Pop", "own");
    ProbeTween* below = Probe(child, "Pop", "below");

    below->Play();
    EXPECT_TRUE(Tween::TargetIsPlaying(root, "Pop", true));
    EXPECT_FALSE(Tween::TargetIsPlaying(root, "Pop", false));
    EXPECT_FALSE(Tween::TargetIsPlaying(root, "Push", true));
    child->SetActive(false);
    EXPECT_FALSE(Tween::TargetIsPlaying(root, "Pop", true));

    own->Play();
    root->SetActive(false);
    EXPECT_TRUE(Tween::TargetIsPlaying(root, "", true));
    EXPECT_FALSE(Tween::TargetIsPlaying(nullptr, "", true));
}

TEST_F(TweenLabelTest, PauseAndStopReachInactiveChildren) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", &root->transform());
    ProbeTween* below = Probe(child, "Add", "below");
    below->Play();
    Frames(2);
    child->SetActive(false);

    Tween::TargetPauseLabel(root, "Add", true);
    EXPECT_FALSE(below->enabled());
    EXPECT_EQ(below->crntTime(), 2 * kFrame);
    // Switched on by hand so that the next check shows Stop switching it off, and not the earlier
    // pause.
    below->SetEnabled(true);
    Tween::TargetStopLabel(root, "Add", true);
    EXPECT_FALSE(below->enabled());
    EXPECT_EQ(below->crntTime(), 0.0f);
}

// The first call switches on Parent and goes no higher, so the leaf is still inactive although its
// tween is enabled. The second call finds Grand as the nearest ancestor still off, and only then
// is the leaf active. Its value is 1.0 / 10 = 0.1.
TEST_F(TweenLabelTest, WakeUpSwitchesOnOnlyTheNearestSwitchedOffAncestor) {
    GameObject* grand = GameObject::Create("Grand");
    GameObject* parent = GameObject::Create("Parent", &grand->transform());
    GameObject* leaf = GameObject::Create("Leaf", &parent->transform());
    ProbeTween* t = Probe(leaf, "Unlock", "leaf");
    parent->SetActive(false);
    grand->SetActive(false);

    Tween::TargetPlayLabel(leaf, "Unlock", false, true);
    EXPECT_TRUE(parent->activeSelf());
    EXPECT_FALSE(grand->activeSelf());
    EXPECT_TRUE(t->enabled());

    Tween::TargetStopLabel(leaf, "", false);
    Tween::TargetGotoAndPlayLabel(leaf, 1.0f, "Unlock", false, true);
    EXPECT_TRUE(grand->activeSelf());
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(t->crntTime(), 1.0f);
    EXPECT_FLOAT_EQ(t->last(), 0.1f);
}

// Being enabled is not enough to run: no time passes for the tween while an ancestor is inactive.
TEST_F(TweenLabelTest, WithoutWakeUpATweenBelowASwitchedOffObjectDoesNotRun) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* leaf = GameObject::Create("Leaf", &parent->transform());
    ProbeTween* t = Probe(leaf, "Unlock", "leaf");
    parent->SetActive(false);
    Tween::TargetPlayLabel(parent, "Unlock", true, false);
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_TRUE(t->enabled());
    Frames(3);
    EXPECT_EQ(t->crntTime(), 0.0f);
}

// TargetPlayLabel captures before it shows the start; the jump skips that and applies 2.5 / 10 =
// 0.25 directly.
TEST_F(TweenLabelTest, GotoAndPlayLabelDoesNotCapture) {
    GameObject* go = GameObject::Create();
    ProbeTween* t = Probe(go, "Add", "t");
    Tween::TargetGotoAndPlayLabel(go, 2.5f, "Add", false, false);
    EXPECT_TRUE(t->enabled());
    EXPECT_EQ(t->captures, 0);
    EXPECT_FLOAT_EQ(t->last(), 0.25f);
}

// The call takes no target and finds a and c by label alone. It passes over b because its object
// is inactive, and d because its label differs in case.
TEST_F(TweenLabelTest, AllPlayLabelPlaysExactMatchesOnActiveObjects) {
    GameObject* shown = GameObject::Create("Shown");
    GameObject* hidden = GameObject::Create("Hidden");
    GameObject* nested = GameObject::Create("Nested", &shown->transform());
    ProbeTween* a = Probe(shown, "Blink", "a");
    ProbeTween* b = Probe(hidden, "Blink", "b");
    ProbeTween* c = Probe(nested, "Blink", "c");
    ProbeTween* d = Probe(nested, "blink", "d");
    hidden->SetActive(false);
    Tween::AllPlayLabel("Blink");
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(d->enabled());
}

// Play and Stop also accept a null target, so callers need not check for one first.
TEST_F(TweenLabelTest, OperationsOnObjectsWithoutTweensDoNothing) {
    GameObject* go = GameObject::Create();
    Tween::TargetPlayLabel(go, "X", true, true);
    Tween::TargetGotoAndPlayLabel(go, 1.0f, "X", true, true);
    Tween::TargetPauseLabel(go, "X", true);
    Tween::TargetStopLabel(nullptr, "X", true);
    Tween::TargetPlayLabel(nullptr, "X", true, true);
    EXPECT_FALSE(Tween::TargetIsPlaying(go, "", true));
}

}  // namespace
}  // namespace Kesto::UI
