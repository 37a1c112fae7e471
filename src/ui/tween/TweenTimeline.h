#pragma once

#include "ui/tween/TweenEasing.h"

namespace Kesto::UI {

// Position and direction of one tween on its timeline. The arithmetic lives
// apart from the component so that it can be checked without a scene.
struct TweenTimeline {
    float crntTime = 0.0f;   // seconds, start delay included
    float timeDelta = 1.0f;  // 1 forward, -1 backward
};

// What the component has to do after the timeline moved, in this order:
// stop playing, apply the value, then fire onFinished.
struct TweenStep {
    enum class Value {
        None,   // set nothing
        Start,  // OnSetValue(0) without easing (still inside the start delay)
        Eased,  // OnSetValue(eased progress)
    };
    bool stop = false;
    Value value = Value::None;
    float progress = 0.0f;  // un-eased; meaningful for Value::Eased
    bool finished = false;
};

struct TweenTiming {
    TweenStyle style = TweenStyle::Once;
    float duration = 1.0f;
    float startDelay = 0.0f;
};

// Moves `timeline` by `time` seconds. `realTime` is seconds since the
// application started; only the synchronised styles read it.
TweenStep AdvanceTimeline(TweenTimeline& timeline, const TweenTiming& timing, float time,
                          bool forceUpdate, double realTime);

}  // namespace Kesto::UI
