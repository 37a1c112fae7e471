/*
 * Turns tween components into description records and back, with JSON on the far side of the
 * record. Import reads the JSON into a complete TweenDescription, then a switch on its kind adds
 * the matching component and fills it. Export runs the other way: a chain of casts finds the
 * component's class, and the record is written out as JSON. The switch and the chain cover the
 * same ten kinds and must stay in step, or a tween could be imported but not exported.
 */
#include "ui/tween/TweenSerializer.h"

#include <string>

#include "engine/core/Log.h"
#include "ui/tween/TweenKinds.h"

namespace Kesto::UI {

using engine::GameObject;

namespace {

template <class T>
T* Add(GameObject& go) {
    return go.AddComponent<T>();
}

// A colour the description lacks leaves that end as the new component was constructed, so an
// omitted end is not forced to some fixed colour.
void SetColorEnds(TweenColor& t, const TweenDescription& d) {
    if (d.fromColor) {
        t.from = *d.fromColor;
    }
    if (d.toColor) {
        t.to = *d.toColor;
    }
}

// Fills only what all tweens share; kind and ends keep their defaults until DescribeTween sets
// them. ignoreTimeScale, curve and onFinished are not copied, so they do not survive an export.
// `play` comes from enabled(), the mirror of SetEnabled(d.play) on import.
TweenDescription CommonMembers(const Tween& t) {
    TweenDescription d;
    d.label = t.label;
    d.easing = t.easing;
    d.style = t.style;
    d.startDelay = t.startDelay;
    d.duration = t.duration;
    d.play = t.enabled();
    return d;
}

}  // namespace

// Each kind needs its own case, because the shared members after the switch are written through
// the pointer that the case sets.
Tween* AddDescribedTween(GameObject& go, const TweenDescription& d) {
    Tween* tween = nullptr;
    switch (d.kind) {
        case TweenKind::Position: {
            auto* t = Add<TweenPosition>(go);
            t->from = d.fromVector;
            t->to = d.toVector;
            tween = t;
            break;
        }
        // To-kinds take only the end from the description. Their start is read from the object at
        // run time, so d.fromVector is ignored here.
        case TweenKind::PositionTo: {
            auto* t = Add<TweenPositionTo>(go);
            t->to = d.toVector;
            tween = t;
            break;
        }
        case TweenKind::Rotation: {
            auto* t = Add<TweenRotation>(go);
            t->from = d.fromVector;
            t->to = d.toVector;
            t->quaternionLerp = d.quaternionLerp;
            tween = t;
            break;
        }
        case TweenKind::RotationTo: {
            auto* t = Add<TweenRotationTo>(go);
            t->to = d.toVector;
            t->quaternionLerp = d.quaternionLerp;
            tween = t;
            break;
        }
        case TweenKind::Scale: {
            auto* t = Add<TweenScale>(go);
            t->from = d.fromVector;
            t->to = d.toVector;
            tween = t;
            break;
        }
        case TweenKind::ScaleTo: {
            auto* t = Add<TweenScaleTo>(go);
            t->to = d.toVector;
            tween = t;
            break;
        }
        case TweenKind::Alpha: {
            auto* t = Add<TweenAlpha>(go);
            t->from = d.fromAlpha;
            t->to = d.toAlpha;
            tween = t;
            break;
        }
        case TweenKind::AlphaTo: {
            auto* t = Add<TweenAlphaTo>(go);
            t->to = d.toAlpha;
            tween = t;
            break;
        }
        case TweenKind::Color: {
            auto* t = Add<TweenColor>(go);
            SetColorEnds(*t, d);
            tween = t;
            break;
        }
        case TweenKind::ColorTo: {
            auto* t = Add<TweenColorTo>(go);
            if (d.toColor) {
                t->to = *d.toColor;
            }
            tween = t;
            break;
        }
    }
    tween->label = d.label;
    tween->easing = d.easing;
    tween->style = d.style;
    tween->startDelay = d.startDelay;
    tween->duration = d.duration;
    // Comes after the ends, easing and timing, so that anything enabling sets off finds the
    // described values in place.
    tween->SetEnabled(d.play);
    return tween;
}

// The ten classes are siblings under Tween, so the order of the casts does not matter. A class
// derived from one of them would match here too and be described as its base. Other kinds, such as
// TweenEvent or TweenSet, fall through to nullopt.
std::optional<TweenDescription> DescribeTween(const Tween& tween) {
    TweenDescription d = CommonMembers(tween);
    if (const auto* t = dynamic_cast<const TweenPosition*>(&tween)) {
        d.kind = TweenKind::Position;
        d.fromVector = t->from;
        d.toVector = t->to;
    } else if (const auto* t = dynamic_cast<const TweenPositionTo*>(&tween)) {
        d.kind = TweenKind::PositionTo;
        d.toVector = t->to;
    } else if (const auto* t = dynamic_cast<const TweenRotation*>(&tween)) {
        d.kind = TweenKind::Rotation;
        d.fromVector = t->from;
        d.toVector = t->to;
        d.quaternionLerp = t->quaternionLerp;
    } else if (const auto* t = dynamic_cast<const TweenRotationTo*>(&tween)) {
        d.kind = TweenKind::RotationTo;
        d.toVector = t->to;
        d.quaternionLerp = t->quaternionLerp;
    } else if (const auto* t = dynamic_cast<const TweenScale*>(&tween)) {
        d.kind = TweenKind::Scale;
        d.fromVector = t->from;
        d.toVector = t->to;
    } else if (const auto* t = dynamic_cast<const TweenScaleTo*>(&tween)) {
        d.kind = TweenKind::ScaleTo;
        d.toVector = t->to;
    } else if (const auto* t = dynamic_cast<const TweenAlpha*>(&tween)) {
        d.kind = TweenKind::Alpha;
        d.fromAlpha = t->from;
        d.toAlpha = t->to;
    } else if (const auto* t = dynamic_cast<const TweenAlphaTo*>(&tween)) {
        d.kind = TweenKind::AlphaTo;
        d.toAlpha = t->to;
    } else if (const auto* t = dynamic_cast<const TweenColor*>(&tween)) {
        // isOverride and isRecusive are not copied, so a tween rebuilt from this description has
        // them at false and true.
        d.kind = TweenKind::Color;
        d.fromColor = t->from;
        d.toColor = t->to;
    } else if (const auto* t = dynamic_cast<const TweenColorTo*>(&tween)) {
        d.kind = TweenKind::ColorTo;
        d.toColor = t->to;
    } else {
        return std::nullopt;
    }
    return d;
}

// A null object returns before the JSON is looked at, so even a broken description raises nothing
// in that case.
Tween* TweenSerializer::ImportTweenFromJson(GameObject* gobj, const Util::JsonNode& dic) {
    if (gobj == nullptr) {
        return nullptr;
    }
    // Read and check everything first, so a broken description leaves the
    // object as it was.
    const std::optional<TweenDescription> d =
        ReadStrictTweenDescription(dic, "tween description on \"" + gobj->name() + "\"");
    if (!d) {
        return nullptr;
    }
    return AddDescribedTween(*gobj, *d);
}

Util::JsonNode TweenSerializer::ExportTweenToJson(const Tween& tween) {
    if (const std::optional<TweenDescription> d = DescribeTween(tween)) {
        return WriteStrictTweenDescription(*d);
    }
    engine::Log::Error("Unsupported : " + tween.name() + " (" + std::string(tween.typeName()) +
                       ")");
    // No kind was chosen for this record, so false asks the writer for the common members alone.
    return WriteStrictTweenDescription(CommonMembers(tween), false);
}

}  // namespace Kesto::UI
