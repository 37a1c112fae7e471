/*
 * Drives tween components: each frame a tween adds its elapsed time to a timeline, and the
 * resulting step decides whether to stop, which value to show and whether to report the end.
 * Update, GotoAndPlay and GotoAndPause share that path through ExecPlay, AdvanceTimeline and
 * Apply. The enabled flag doubles as the playing state, while timeline_ keeps the position across
 * a pause. The label functions gather matching tweens of one object, a subtree or the whole engine
 * first, then control them one by one.
 */
#include "ui/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace Kesto::UI {

using engine::GameObject;
using engine::Transform;

namespace {

// Tweens of `go` in attachment order, then (with includeChildren) those of
// each child's subtree in child order.
template <class F>
void VisitTweens(const GameObject& go, bool includeChildren, const F& visit) {
    for (const auto& c : go.components()) {
        if (auto* t = dynamic_cast<Tween*>(c.get())) {
            visit(*t);
        }
    }
    if (includeChildren) {
        for (Transform* child : go.transform().children()) {
            VisitTweens(child->gameObject(), true, visit);
        }
    }
}

// The matching tweens, gathered before any is touched: playing one may wake
// objects up, and their own start-up may change the tree being walked.
std::vector<Tween*> MatchingTweens(const GameObject& target, std::string_view label,
                                   bool includeChildren) {
    std::vector<Tween*> found;
    VisitTweens(target, includeChildren, [&](Tween& t) {
        if (TargetLabelMatches(t.label, label)) {
            found.push_back(&t);
        }
    });
    return found;
}

}  // namespace

// The curve runs from value 0 at time 0 to value 1 at time 1.
engine::AnimationCurve Tween::DefaultCurve() {
    return engine::AnimationCurve(
        {engine::Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, engine::Keyframe{1.0f, 1.0f, 1.0f, 0.0f}});
}

float Tween::EasingValue(float k, Easing e) {
    return Kesto::UI::EasingValue(k, e);
}

// Only this overload can use the tween's own curve; the static one has no instance to read it
// from.
float Tween::EasingValue(float k) const {
    if (easing == Easing::Customize) {
        return curve.Evaluate(k);
    }
    return Kesto::UI::EasingValue(k, easing);
}

void Tween::Awake() {
    CaptureAwake();
}

void Tween::Start() {
    CaptureOnce();
    OnSetValue(0.0f);
}

void Tween::Update() {
    const engine::Engine::TimeState& time = engine().timeState();
    const float dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    // A frame longer than FRAMERATE_LIMIT advances the tween by the limit only, so a hitch cannot
    // make it jump far ahead.
    ExecPlay(std::min(dt, FRAMERATE_LIMIT), false);
}

void Tween::CaptureOnce() {
    if (!isCaptured_) {
        // Set before the call, so a CaptureFrom that leads back here does not capture twice. Play
        // can come before Start, and whichever is first does the capture.
        isCaptured_ = true;
        CaptureFrom();
    }
}

void Tween::ExecPlay(float time, bool forceUpdate) {
    const TweenTiming timing{style, duration, startDelay};
    Apply(AdvanceTimeline(timeline_, timing, time, forceUpdate, engine().timeState().realtime));
}

void Tween::Apply(const TweenStep& step) {
    // Disabling comes before onFinished: a listener that calls Play on this tween would otherwise
    // find it enabled, and Play would return at once.
    if (step.stop) {
        SetEnabled(false);
    }
    switch (step.value) {
        case TweenStep::Value::None:
            break;
        case TweenStep::Value::Start:
            OnSetValue(0.0f);
            break;
        case TweenStep::Value::Eased:
            OnSetValue(EasingValue(step.progress));
            break;
    }
    if (step.finished) {
        onFinished.Invoke();
    }
}

// Does nothing on a running tween. It leaves crntTime alone, so the time kept by Pause is still
// there, whereas Stop has put it back to 0.
void Tween::Play() {
    if (enabled()) {
        return;
    }
    SetEnabled(true);
    CaptureOnce();
    OnSetValue(0.0f);
}

void Tween::Pause() {
    SetEnabled(false);
}

// Resets the time but sets no value, so the target keeps its present look.
void Tween::Stop() {
    SetEnabled(false);
    timeline_.crntTime = 0.0f;
}

void Tween::GotoAndPlay(float time) {
    SetEnabled(true);
    timeline_.crntTime = time;
    // An advance of 0 with forceUpdate applies the new position now instead of at the next Update;
    // GotoAndPlay(0.5f) evaluates the timeline at 0.5, not at 0.5 plus a frame.
    ExecPlay(0.0f, true);
}

void Tween::GotoAndPause(float time) {
    SetEnabled(false);
    timeline_.crntTime = time;
    ExecPlay(0.0f, true);
}

// Takes down the whole game object with its other components, not just this tween.
void Tween::DestroySelf() {
    engine::Destroy(&gameObject());
}

void Tween::PlayLabel(std::string_view _label) {
    std::vector<Tween*> found;
    for (const auto& c : gameObject().components()) {
        auto* t = dynamic_cast<Tween*>(c.get());
        // Labels are compared exactly here, while IsPlaying and the Target functions go through
        // TargetLabelMatches.
        if (t != nullptr && t->label == _label) {
            found.push_back(t);
        }
    }
    for (Tween* t : found) {
        t->Play();
    }
}

bool Tween::IsPlaying(std::string_view _label) const {
    for (const auto& c : gameObject().components()) {
        auto* t = dynamic_cast<const Tween*>(c.get());
        if (t != nullptr && t->enabled() && TargetLabelMatches(t->label, _label)) {
            return true;
        }
    }
    return false;
}

// Switches on at most one object per call: the nearest inactive one, going up from go itself.
void Tween::WakeUp(GameObject& go) {
    if (go.activeInHierarchy()) {
        return;
    }
    for (Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        GameObject& at = t->gameObject();
        if (!at.activeSelf()) {
            at.SetActive(true);
            return;
        }
    }
}

void Tween::TargetPlayLabel(GameObject* target, std::string_view _label, bool includeChildren,
                            bool wakeup) {
    if (target == nullptr) {
        return;
    }
    for (Tween* t : MatchingTweens(*target, _label, includeChildren)) {
        if (wakeup) {
            WakeUp(t->gameObject());
        }
        // A tween that is already enabled gains only the waking, because Play returns early for
        // it.
        t->Play();
    }
}

namespace {
bool AnyPlaying(const GameObject& go, std::string_view label, bool includeChildren) {
    for (const auto& c : go.components()) {
        auto* t = dynamic_cast<const Tween*>(c.get());
        if (t != nullptr && t->enabled() && TargetLabelMatches(t->label, label)) {
            return true;
        }
    }
    if (includeChildren) {
        for (const Transform* child : go.transform().children()) {
            const GameObject& cgo = child->gameObject();
            // Inactive children are skipped with their subtrees, so an enabled tween there does
            // not count as playing. The object first passed in is not checked this way.
            if (cgo.activeInHierarchy() && AnyPlaying(cgo, label, true)) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

bool Tween::TargetIsPlaying(const GameObject* target, std::string_view _label,
                            bool includeChildren) {
    return target != nullptr && AnyPlaying(*target, _label, includeChildren);
}

void Tween::TargetGotoAndPlayLabel(GameObject* target, float time, std::string_view _label,
                                   bool includeChildren, bool wakeup) {
    if (target == nullptr) {
        return;
    }
    for (Tween* t : MatchingTweens(*target, _label, includeChildren)) {
        if (wakeup) {
            WakeUp(t->gameObject());
        }
        // Unlike Play, this also moves tweens that are already running to the given time.
        t->GotoAndPlay(time);
    }
}

void Tween::TargetPauseLabel(GameObject* target, std::string_view _label, bool includeChildren) {
    if (target == nullptr) {
        return;
    }
    // The gathering does not look at active state, so tweens on inactive children are paused too.
    for (Tween* t : MatchingTweens(*target, _label, includeChildren)) {
        t->Pause();
    }
}

void Tween::TargetStopLabel(GameObject* target, std::string_view _label, bool includeChildren) {
    if (target == nullptr) {
        return;
    }
    for (Tween* t : MatchingTweens(*target, _label, includeChildren)) {
        t->Stop();
    }
}

void Tween::AllPlayLabel(std::string_view label) {
    engine::Engine* current = engine::Engine::currentOrNull();
    if (current == nullptr) {
        return;
    }
    // Collected across all roots before the first Play, since playing may change the objects being
    // walked.
    std::vector<Tween*> found;
    for (const Transform* root : current->roots()) {
        for (Tween* t : root->gameObject().GetComponentsInChildren<Tween>(false)) {
            if (t->label == label) {
                found.push_back(t);
            }
        }
    }
    for (Tween* t : found) {
        t->Play();
    }
}

}  // namespace Kesto::UI
