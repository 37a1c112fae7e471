/*
 * Turns elapsed time into the next step of a tween: whether to stop, what progress to apply and
 * whether to report the end. AdvanceTimeline sends the synchronised styles to SyncStep, which
 * works from the application clock and leaves the timeline untouched. For the rest it moves
 * crntTime and lets the sign of timeDelta choose Forward or Backward. Both may rewrite crntTime
 * and timeDelta when a run ends, so the timeline must be kept between calls.
 */
#include "ui/tween/TweenTimeline.h"

#include <algorithm>
#include <cmath>

namespace Kesto::UI {

namespace {

TweenStep Eased(float progress, bool finished = false) {
    TweenStep step;
    step.value = TweenStep::Value::Eased;
    step.progress = progress;
    step.finished = finished;
    return step;
}

// The phase comes from the clock alone, so tweens of equal duration run together whenever they
// were started, and the start delay plays no part.
TweenStep SyncStep(const TweenTiming& timing, double realTime) {
    if (timing.duration <= 0.0f) {
        return Eased(1.0f);
    }
    // Double precision keeps the phase steady after hours of play, when a
    // float clock would only move in coarse steps.
    const double duration = timing.duration;
    if (timing.style == TweenStyle::SyncLoop) {
        return Eased(static_cast<float>(std::fmod(realTime, duration) / duration));
    }
    // A round trip lasts two durations, so p runs from 0 to 2 and its second half is folded back:
    // duration 2 at clock 7 gives 1.5, then 0.5.
    float p = static_cast<float>(std::fmod(realTime, 2.0 * duration) / duration);
    if (p > 1.0f) {
        p = 2.0f - p;
    }
    return Eased(p);
}

TweenStep ForwardEnd(TweenTimeline& tl, const TweenTiming& timing, float p) {
    const float delay = timing.startDelay;
    const float duration = timing.duration;
    switch (timing.style) {
        case TweenStyle::Once: {
            tl.crntTime = 0.0f;
            TweenStep step = Eased(1.0f, true);
            step.stop = true;
            return step;
        }
        case TweenStyle::Loop: {
            if (duration <= 0.0f) {
                // A run without length has no phase; hold it at its end.
                tl.crntTime = delay;
                return Eased(1.0f, true);
            }
            // Keeps the overshoot and lands past the start delay, which is not waited out again:
            // with delay 0 and duration 1, time 2.5 becomes 1.5, then 0.5.
            tl.crntTime -= duration;
            // A run shorter than one frame may need several wraps; without them
            // the progress would leave 0..1 and throw the property far away.
            if (tl.crntTime - delay >= duration) {
                tl.crntTime = delay + std::fmod(tl.crntTime - delay, duration);
            }
            return Eased((tl.crntTime - delay) / duration, true);
        }
        case TweenStyle::PingPong:
        case TweenStyle::PingPongLoop: {
            // Mirrors the overshoot in time and progress alike: delay 0, duration 1 and time 1.2
            // turn into time 0.8 and progress 0.8. The end is not reported here; Backward does
            // that after the way back.
            const float over = tl.crntTime - delay - duration;
            tl.crntTime = delay + duration - over;
            tl.timeDelta = -1.0f;
            p = 2.0f - p;
            // Overshooting by more than a whole run must not reflect past the
            // start of the run.
            if (tl.crntTime < delay) {
                tl.crntTime = delay;
            }
            return Eased(std::max(p, 0.0f));
        }
        case TweenStyle::SyncLoop:
        case TweenStyle::SyncPingPongLoop:
            break;
    }
    return Eased(p);
}

TweenStep Forward(TweenTimeline& tl, const TweenTiming& timing, bool forceUpdate) {
    if (tl.crntTime < timing.startDelay) {
        TweenStep step;
        if (forceUpdate) {
            step.value = TweenStep::Value::Start;
        }
        return step;
    }
    const float p =
        timing.duration > 0.0f ? (tl.crntTime - timing.startDelay) / timing.duration : 1.0f;
    if (p < 1.0f) {
        return Eased(p);
    }
    return ForwardEnd(tl, timing, p);
}

TweenStep Backward(TweenTimeline& tl, const TweenTiming& timing) {
    const float delay = timing.startDelay;
    const float duration = timing.duration;
    bool finished = false;
    bool ending = false;
    if (tl.crntTime < delay) {
        tl.timeDelta = 1.0f;
        if (timing.style == TweenStyle::PingPongLoop) {
            // Reflects at the start delay: with a delay of 0.5, time 0.4 becomes 0.6. The cap
            // keeps a large overshoot inside the run.
            tl.crntTime = delay + (delay - tl.crntTime);
            if (duration > 0.0f && tl.crntTime > delay + duration) {
                tl.crntTime = delay + duration;
            }
            finished = true;
        } else if (timing.style == TweenStyle::PingPong) {
            tl.crntTime = 0.0f;
            ending = true;
            finished = true;
        }
    }
    // Without a length there is no progress to compute, so only the two flags are handed on.
    if (duration <= 0.0f) {
        TweenStep step;
        step.stop = ending;
        step.finished = finished;
        return step;
    }
    const float p = ending ? 0.0f : std::max((tl.crntTime - delay) / duration, 0.0f);
    TweenStep step = Eased(p, finished);
    step.stop = ending;
    return step;
}

}  // namespace

TweenStep AdvanceTimeline(TweenTimeline& timeline, const TweenTiming& timing, float time,
                          bool forceUpdate, double realTime) {
    if (timing.style == TweenStyle::SyncLoop || timing.style == TweenStyle::SyncPingPongLoop) {
        return SyncStep(timing, realTime);
    }
    timeline.crntTime += timeline.timeDelta * time;
    if (timeline.timeDelta > 0.0f) {
        return Forward(timeline, timing, forceUpdate);
    }
    if (timeline.timeDelta < 0.0f) {
        return Backward(timeline, timing);
    }
    return {};
}

}  // namespace Kesto::UI
