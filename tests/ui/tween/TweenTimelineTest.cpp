/*
 * Drives AdvanceTimeline, the time arithmetic behind playback, without an engine or objects. A
 * test builds a Line from a style, a duration and a delay, may set crntTime or timeDelta by hand
 * to begin in mid-run, and checks the returned TweenStep along with the state left behind. That
 * state carries over from one Step to the next, so the order of calls within a test matters.
 */
#include "ui/tween/TweenTimeline.h"

#include <gtest/gtest.h>

namespace Kesto::UI {
namespace {

using Value = TweenStep::Value;

struct Line {
    TweenTimeline tl;
    TweenTiming timing;

    Line(TweenStyle style, float duration, float delay = 0.0f) {
        timing.style = style;
        timing.duration = duration;
        timing.startDelay = delay;
    }
    TweenStep Step(float dt, bool force = false, double realTime = 0.0) {
        return AdvanceTimeline(tl, timing, dt, force, realTime);
    }
};

// The defaults make a plain call also check that nothing finished or stopped. The tolerance
// absorbs rounding of steps such as 0.05, which binary floats cannot hold exactly.
void ExpectEased(const TweenStep& s, float progress, bool finished = false, bool stop = false) {
    EXPECT_EQ(s.value, Value::Eased);
    EXPECT_NEAR(s.progress, progress, 1e-5f);
    EXPECT_EQ(s.finished, finished);
    EXPECT_EQ(s.stop, stop);
}

TEST(TweenTimeline, OnceWaitsForItsDelayThenEndsOnce) {
    Line line(TweenStyle::Once, 1.0f, 0.5f);
    // Inside the delay a forced step shows the start value, a plain one nothing.
    EXPECT_EQ(line.Step(0.0f, true).value, Value::Start);
    EXPECT_EQ(line.Step(0.25f).value, Value::None);
    // 0.25 + 0.5 = 0.75 s, less the delay of 0.5, gives 0.25. The next step reaches 1.5, the end,
    // and resets the time.
    ExpectEased(line.Step(0.5f), 0.25f);
    const TweenStep end = line.Step(0.75f);
    ExpectEased(end, 1.0f, /*finished=*/true, /*stop=*/true);
    EXPECT_EQ(line.tl.crntTime, 0.0f);
    EXPECT_EQ(line.tl.timeDelta, 1.0f);
}

TEST(TweenTimeline, LoopWrapsWithoutRepeatingTheDelay) {
    Line plain(TweenStyle::Loop, 1.0f);
    plain.tl.crntTime = 1.0f;
    ExpectEased(plain.Step(0.05f), 0.05f, /*finished=*/true);
    EXPECT_NEAR(plain.tl.crntTime, 0.05f, 1e-6f);

    // The run ends at 0.5 + 1.0 = 1.5. The 0.05 beyond it is added to the delay, giving 0.55 and a
    // progress of 0.05.
    Line delayed(TweenStyle::Loop, 1.0f, 0.5f);
    delayed.tl.crntTime = 1.5f;
    ExpectEased(delayed.Step(0.05f), 0.05f, true);
    EXPECT_NEAR(delayed.tl.crntTime, 0.55f, 1e-6f);
    ExpectEased(delayed.Step(0.05f), 0.1f);
}

// A step of 1/15 s spans more than six runs of 0.01 s, so taking off a single run would still
// leave the time out of range. With a duration of 0 progress is 1 and the time stays at the delay.
TEST(TweenTimeline, LoopShorterThanAFrameStaysInsideItsRun) {
    Line line(TweenStyle::Loop, 0.01f);
    const TweenStep s = line.Step(1.0f / 15.0f);
    EXPECT_TRUE(s.finished);
    EXPECT_GE(s.progress, 0.0f);
    EXPECT_LT(s.progress, 1.0f);
    EXPECT_LT(line.tl.crntTime, 0.01f);

    Line empty(TweenStyle::Loop, 0.0f, 0.25f);
    empty.tl.crntTime = 0.25f;
    ExpectEased(empty.Step(0.1f), 1.0f, true);
    EXPECT_EQ(empty.tl.crntTime, 0.25f);
}

// Overshoot is mirrored: 1.2 becomes 0.8 and the direction turns without a finish. The time then
// falls to 0.3, 0.05 and -0.05, and passing 0 ends the run.
TEST(TweenTimeline, PingPongReflectsAtTheEndAndStopsBackAtTheStart) {
    Line line(TweenStyle::PingPong, 1.0f);
    line.tl.crntTime = 1.0f;
    ExpectEased(line.Step(0.2f), 0.8f);
    EXPECT_NEAR(line.tl.crntTime, 0.8f, 1e-6f);
    EXPECT_EQ(line.tl.timeDelta, -1.0f);

    ExpectEased(line.Step(0.5f), 0.3f);
    ExpectEased(line.Step(0.25f), 0.05f);
    const TweenStep end = line.Step(0.1f);
    ExpectEased(end, 0.0f, /*finished=*/true, /*stop=*/true);
    EXPECT_EQ(line.tl.crntTime, 0.0f);
    EXPECT_EQ(line.tl.timeDelta, 1.0f);
}

TEST(TweenTimeline, PingPongLoopTurnsAtBothEndsAndFinishesAtEachReturn) {
    Line line(TweenStyle::PingPongLoop, 1.0f, 0.5f);
    line.tl.crntTime = 1.4f;
    ExpectEased(line.Step(0.2f), 0.9f);  // 1.6 reflects to 1.4
    EXPECT_EQ(line.tl.timeDelta, -1.0f);
    line.tl.crntTime = 0.55f;
    ExpectEased(line.Step(0.1f), 0.05f, /*finished=*/true);  // 0.45 reflects to 0.55
    EXPECT_NEAR(line.tl.crntTime, 0.55f, 1e-6f);
    EXPECT_EQ(line.tl.timeDelta, 1.0f);
}

// Mirroring 0.0667 at 0.01 gives about -0.0467, so the time is held at 0 and the finish comes on
// the next step. In the loop, 0.005 falls to about -0.0617, mirrors beyond the far end and is held
// at progress 1.
TEST(TweenTimeline, PingPongOvershootingAWholeRunKeepsProgressInRange) {
    Line line(TweenStyle::PingPong, 0.01f);
    const TweenStep s = line.Step(1.0f / 15.0f);
    ExpectEased(s, 0.0f);
    EXPECT_EQ(line.tl.crntTime, 0.0f);
    ExpectEased(line.Step(1.0f / 15.0f), 0.0f, true, true);

    Line loop(TweenStyle::PingPongLoop, 0.01f);
    loop.tl.timeDelta = -1.0f;
    loop.tl.crntTime = 0.005f;
    ExpectEased(loop.Step(1.0f / 15.0f), 1.0f, true);
}

// A negative duration behaves like 0. The forward step only turns the ping-pong around; the step
// back reports finish and stop without a value, so a finish does not guarantee one.
TEST(TweenTimeline, WithoutDurationForwardJumpsToTheEndAndBackwardSetsNothing) {
    Line once(TweenStyle::Once, 0.0f);
    ExpectEased(once.Step(0.01f), 1.0f, true, true);

    Line pingPong(TweenStyle::PingPong, -1.0f);
    ExpectEased(pingPong.Step(0.01f), 1.0f);
    const TweenStep back = pingPong.Step(0.01f);
    EXPECT_EQ(back.value, Value::None);
    EXPECT_TRUE(back.finished);
    EXPECT_TRUE(back.stop);
}

TEST(TweenTimeline, SynchronisedStylesFollowRealTimeOnly) {
    struct Case {
        TweenStyle style;
        float duration;
        double realTime;
        float expected;
    };
    const Case cases[] = {
        {TweenStyle::SyncLoop, 2.0f, 3.0, 0.5f},
        {TweenStyle::SyncLoop, 2.0f, 4.5, 0.25f},
        {TweenStyle::SyncPingPongLoop, 2.0f, 1.0, 0.5f},
        {TweenStyle::SyncPingPongLoop, 2.0f, 3.5, 0.25f},
        {TweenStyle::SyncPingPongLoop, 2.0f, 2.0, 1.0f},
        {TweenStyle::SyncLoop, 0.0f, 7.3, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.style) << " t=" << c.realTime);
        // Delay, time and direction get values that would show in the result if these styles used
        // them. For the ping-pong at 3.5 s, 3.5 / 2 = 1.75 runs, so it is on its way back at 2 -
        // 1.75 = 0.25.
        Line line(c.style, c.duration, 5.0f);
        line.tl.crntTime = 0.7f;
        line.tl.timeDelta = -1.0f;
        ExpectEased(line.Step(0.3f, false, c.realTime), c.expected);
        EXPECT_EQ(line.tl.crntTime, 0.7f);
    }
}

// Direction 0 wins even over force: no value is handed out and the time stays where it was.
TEST(TweenTimeline, ZeroDirectionDoesNothing) {
    Line line(TweenStyle::Once, 1.0f);
    line.tl.timeDelta = 0.0f;
    line.tl.crntTime = 0.4f;
    const TweenStep s = line.Step(0.5f, true);
    EXPECT_EQ(s.value, Value::None);
    EXPECT_FALSE(s.finished);
    EXPECT_EQ(line.tl.crntTime, 0.4f);
}

}  // namespace
}  // namespace Kesto::UI
