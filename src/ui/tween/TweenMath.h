#pragma once

#include <cmath>

#include "base/Color.h"
#include "base/Vector.h"

namespace Kesto::UI::TweenMath {

// The mix of the plain kinds: not clamped, so back easings overshoot.
inline float Mix(float from, float to, float par) {
    return from * (1.0f - par) + to * par;
}

inline Util::Vector2 Mix(const Util::Vector2& from, const Util::Vector2& to, float par) {
    return from * (1.0f - par) + to * par;
}

inline Util::Vector3 Mix(const Util::Vector3& from, const Util::Vector3& to, float par) {
    return from * (1.0f - par) + to * par;
}

inline Util::Color Mix(const Util::Color& from, const Util::Color& to, float par) {
    return {Mix(from.r, to.r, par), Mix(from.g, to.g, par), Mix(from.b, to.b, par),
            Mix(from.a, to.a, par)};
}

inline float Clamp01(float par) {
    return par < 0.0f ? 0.0f : (par > 1.0f ? 1.0f : par);
}

inline Util::Color Multiply(const Util::Color& a, const Util::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Index of the frame shown at `par` among `count` frames: the integer part
// of count * par, kept inside the list (NaN shows the first frame).
inline int FrameIndex(int count, float par) {
    const float scaled = static_cast<float>(count) * par;
    if (!(scaled >= 1.0f)) {
        return 0;
    }
    if (scaled >= static_cast<float>(count)) {
        return count - 1;
    }
    return static_cast<int>(scaled);
}

// One axis of a stepped rotation: origin + round(v / step) * step, halves to
// the even neighbour. A zero step would give NaN; it leaves the axis
// unstepped.
inline float SteppedAngle(float origin, float v, float step) {
    if (step == 0.0f) {
        return origin + v;
    }
    return origin + std::nearbyint(v / step) * step;
}

}  // namespace Kesto::UI::TweenMath
