#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Curve.h"
#include "ui/tween/TweenEasing.h"
#include "ui/tween/TweenTimeline.h"

namespace Kesto::UI {

// Base of every animation component. While enabled it advances its timeline
// once per frame, eases the progress and hands it to the kind (OnSetValue).
// Playing means enabled; there is no other playing state.
//
// Tweens on one object form groups by `label`; screens and game code start
// and poll a group on an object and its children with the Target...
// operations.
class Tween : public engine::Behaviour {
  public:
    using Easing = TweenEasing;
    using Style = TweenStyle;

    // Largest frame time one step may advance (1/15 s, bits 3D888889), so a
    // stall cannot skip a whole run.
    static constexpr float FRAMERATE_LIMIT = 0.06666667f;

    std::string label;
    Easing easing = Easing::Linear;
    Style style = Style::Once;
    float duration = 1.0f;
    float startDelay = 0.0f;
    bool ignoreTimeScale = true;
    // Fired when a run ends; the listener sees the final value and, for Once
    // and PingPong, a tween that no longer plays.
    engine::Event<> onFinished;
    // Easing of Customize; the identity by default.
    engine::AnimationCurve curve = DefaultCurve();

    static engine::AnimationCurve DefaultCurve();

    // Enables the tween (capturing its start state once) and shows progress
    // 0; the timeline position stays where it was. Nothing when it plays.
    void Play();
    void Pause();
    void Stop();
    void GotoAndPlay(float time);
    void GotoAndPause(float time);
    void DestroySelf();
    // Plays the tweens of this object whose label equals `_label` exactly
    // (an empty text matches only empty labels).
    void PlayLabel(std::string_view _label);
    // Whether a tween of this object plays and matches (empty matches all).
    bool IsPlaying(std::string_view _label) const;

    // Moves the timeline by `time` seconds and applies the result.
    void ExecPlay(float time, bool forceUpdate);

    // Easing without a curve (Customize gives k).
    static float EasingValue(float k, Easing e);
    // This tween's easing, Customize through `curve`.
    float EasingValue(float k) const;

    // Group operations on `target` (and, with includeChildren, its subtree,
    // depth first, parent first). An empty label matches every tween. With
    // `wakeup`, the nearest switched-off object at or above a matching tween
    // is switched on first. A null target does nothing.
    static void TargetPlayLabel(engine::GameObject* target, std::string_view _label,
                                bool includeChildren, bool wakeup);
    // Descends only into children that are active in the hierarchy.
    static bool TargetIsPlaying(const engine::GameObject* target, std::string_view _label,
                                bool includeChildren);
    // Does not capture: the tween must have started before or will start
    // with the next frame.
    static void TargetGotoAndPlayLabel(engine::GameObject* target, float time,
                                       std::string_view _label, bool includeChildren, bool wakeup);
    static void TargetPauseLabel(engine::GameObject* target, std::string_view _label,
                                 bool includeChildren);
    static void TargetStopLabel(engine::GameObject* target, std::string_view _label,
                                bool includeChildren);
    // Plays every tween on the active objects of the scene whose label equals
    // `label` exactly.
    static void AllPlayLabel(std::string_view label);

    float crntTime() const { return timeline_.crntTime; }
    float timeDelta() const { return timeline_.timeDelta; }
    bool isCaptured() const { return isCaptured_; }

    // Kind name for log lines ("TweenPosition", ...).
    virtual std::string_view typeName() const = 0;

  protected:
    // When the component is created.
    virtual void CaptureAwake() {}
    // Once before the first run: start values, target components.
    virtual void CaptureFrom() {}
    // `par` is the eased progress, or exactly 0 when a run starts.
    virtual void OnSetValue(float par) = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void CaptureOnce();
    void Apply(const TweenStep& step);
    static void WakeUp(engine::GameObject& go);

    TweenTimeline timeline_;
    bool isCaptured_ = false;
};

// Label rules of the group operations.
inline bool TargetLabelMatches(std::string_view tweenLabel, std::string_view wanted) {
    return wanted.empty() || tweenLabel == wanted;
}

}  // namespace Kesto::UI
