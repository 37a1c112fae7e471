#pragma once

namespace engine {
class FieldReader;
}

namespace Kesto::UI {

class Tween;

// Makes tweens available to templates. Call once at start-up, after the
// engine's own types; calling it again does nothing.
//
// "Tween" adds the tweens of a list in the lenient form (TweenDeserialize):
//   {"type": "Tween", "tweens": [{"tween": "scale", "to": [1.2, 1.2, 1], ...}]}
// or, for a single tween, the component object itself is the element:
//   {"type": "Tween", "tween": "alpha", "from": 0, "label": "FadeIn"}
//
// Every kind is also a type of its own ("TweenPosition", "TweenImage", ...)
// with its fields under their names, plus the common ones: "label",
// "easing", "style" (member names), "duration" (1), "startDelay" (0),
// "ignoreTimeScale" (true), "curve" (flat keys: time, value, in-tangent,
// out-tangent, ...), "onFinished" (click bindings) and the components'
// "enabled" (true: playing from the start).
// Flag fields ("target") take a number or a list of member names.
// Paired records are flattened: "fromPosition", "toObject", ...
//
// Click handlers on tweens: "Play", "Pause", "Stop", "DestroySelf",
// "PlayLabel" (arg: the label) and "GotoAndPlay" (arg: seconds).
void RegisterTweenTemplateTypes();

// Reads the common fields above into a tween, for tween kinds that other
// libraries register under their own names.
void ReadTweenTemplateFields(Tween& t, engine::FieldReader& f);

}  // namespace Kesto::UI
