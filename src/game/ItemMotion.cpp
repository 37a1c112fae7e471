/*
 * Eases an object's local position and scale from where they stand to a goal. MoveTo stores both
 * ends and the duration, and Update then moves the object a little each frame. A duration_ above
 * zero is the one sign of a flight, so AnyMoving and Update test just that.
 */
#include "game/ItemMotion.h"

#include "engine/core/EnabledList.h"

namespace {

// Both halves meet at 0.5. For example t = 0.25 gives 0.0625, and t = 0.75 makes f 0.5 and gives
// 0.9375.
float CubicInOut(float t) {
    if (t < 0.5f) {
        return 4 * t * t * t;
    }
    const float f = -2 * t + 2;
    return 1 - f * f * f / 2;
}

engine::Vector3 Mix(const engine::Vector3& a, const engine::Vector3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void ItemMotion::Listed(bool listed) {
    engine::EnabledList<ItemMotion>::Listed(this, listed);
}

bool ItemMotion::AnyMoving() {
    for (const ItemMotion* m : engine::EnabledList<ItemMotion>::All()) {
        if (m->moving()) {
            return true;
        }
    }
    return false;
}

ItemMotion* ItemMotion::Of(engine::GameObject& go) {
    if (auto* m = go.GetComponent<ItemMotion>()) {
        return m;
    }
    return go.AddComponent<ItemMotion>();
}

void ItemMotion::MoveTo(engine::Vector3 position, engine::Vector3 scale, float duration,
                        std::function<void()> onFinished) {
    fromPos_ = transform().localPosition();
    fromScale_ = transform().localScale();
    toPos_ = position;
    toScale_ = scale;
    elapsed_ = 0;
    duration_ = duration;
    onFinished_ = std::move(onFinished);
    if (duration <= 0) {
        Set(position, scale);
        if (auto fn = std::move(onFinished_)) {
            fn();
        }
    }
}

void ItemMotion::Set(engine::Vector3 position, engine::Vector3 scale) {
    duration_ = 0;
    onFinished_ = nullptr;
    transform().SetLocalPosition(position);
    transform().SetLocalScale(scale);
}

void ItemMotion::Update() {
    if (duration_ <= 0) {
        return;
    }
    // Unscaled time keeps flights going while the game's time scale is zero.
    elapsed_ += engine::Time::unscaledDeltaTime();
    const float t = std::min(1.0f, elapsed_ / duration_);
    const float k = CubicInOut(t);
    transform().SetLocalPosition(Mix(fromPos_, toPos_, k));
    transform().SetLocalScale(Mix(fromScale_, toScale_, k));
    if (t >= 1) {
        duration_ = 0;
        // The callback is moved out after duration_ is cleared, so it may call MoveTo itself
        // without its new goal being wiped here.
        if (auto fn = std::move(onFinished_)) {
            onFinished_ = nullptr;
            fn();
        }
    }
}
