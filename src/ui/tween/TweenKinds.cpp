/*
 * Implements what each kind of animation writes to its object. CaptureFrom finds the target
 * components and start values, and OnSetValue then blends between the ends for the progress it is
 * given, so capture has to come first. Kinds that start from the object's present state treat a
 * progress of exactly 0 as the start of a run: they read the state again and write nothing.
 * Graphics found at capture are checked for null at every step before they are used.
 */
#include "ui/tween/TweenKinds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ui/tween/TweenMath.h"

namespace Kesto::UI {

using engine::Color;
using engine::GameObject;
using engine::Graphic;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
namespace Math = engine::Math;
using TweenMath::Mix;

namespace {

std::vector<Graphic*> GraphicsOf(const GameObject& go, bool recursive) {
    return recursive ? go.GetComponentsInChildren<Graphic>(false) : go.GetComponents<Graphic>();
}

// Pairs each graphic with the colour it has now. Later steps use that colour as their base, so the
// moment of listing matters.
std::vector<TweenGraphicColor> ListColors(const GameObject& go, bool recursive) {
    std::vector<TweenGraphicColor> listed;
    for (Graphic* g : GraphicsOf(go, recursive)) {
        listed.push_back({g, g->color});
    }
    return listed;
}

// The position written by the position kinds: 3-component anchored position
// of a UI element, else the local position.
Vector3 ReadPosition(const Transform& t, const engine::RectTransform* rtrans) {
    return rtrans != nullptr ? rtrans->anchoredPosition3D() : t.localPosition();
}

// Has to choose the same coordinates as ReadPosition, since To kinds blend from what that function
// returned.
void WritePosition(Transform& t, engine::RectTransform* rtrans, const Vector3& v) {
    if (rtrans != nullptr) {
        rtrans->SetAnchoredPosition3D(v);
    } else {
        t.SetLocalPosition(v);
    }
}

// TweenReset and TweenSet place UI elements by their 2-component anchored
// position, leaving z alone.
void WritePosition2D(Transform& t, engine::RectTransform* rtrans, const Vector3& v) {
    if (rtrans != nullptr) {
        rtrans->SetAnchoredPosition(Vector2(v.x, v.y));
    } else {
        t.SetLocalPosition(v);
    }
}

// Both ends are read afresh at each call, so the object follows them if they move. Scale is taken
// from the local values, unlike position and rotation.
void MoveBetween(Transform& self, const Transform& a, const Transform& b, float par) {
    self.SetPosition(Mix(a.position(), b.position(), par));
    self.SetLocalScale(Mix(a.localScale(), b.localScale(), par));
    self.SetRotation(Math::Lerp(a.rotation(), b.rotation(), par));
}

// Blending the angles themselves keeps full turns: from 0 to 360 degrees passes 180 at the middle.
// As quaternions both ends are the same orientation, so with quaternionLerp that turn is lost.
Quaternion RotationBetween(const Vector3& from, const Vector3& to, bool quaternionLerp, float par) {
    if (quaternionLerp) {
        return Math::Lerp(Math::Euler(from), Math::Euler(to), par);
    }
    return Math::Euler(Math::Lerp(from, to, par));
}

}  // namespace

// ---- alpha ----

void TweenAlphaTarget::Find(const GameObject& go) {
    // A canvas group takes precedence, and the graphic is looked up only when there is none.
    canvasGroup = go.GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) {
        graphic = go.GetComponent<Graphic>();
    }
}

float TweenAlphaTarget::Current() const {
    if (canvasGroup) {
        return canvasGroup->alpha;
    }
    if (graphic) {
        return graphic->color.a;
    }
    // With neither component the alpha counts as opaque, and Set does nothing.
    return 1.0f;
}

void TweenAlphaTarget::Set(float a) const {
    if (canvasGroup) {
        canvasGroup->alpha = a;
    } else if (graphic) {
        graphic->color.a = a;
    }
}

void TweenAlpha::CaptureFrom() {
    target_.Find(gameObject());
}

void TweenAlpha::OnSetValue(float par) {
    target_.Set(Mix(from, to, par));
}

// Reads a start here as well as at progress 0, so `from` is valid even if the first value handed
// over is not 0.
void TweenAlphaTo::CaptureFrom() {
    target_.Find(gameObject());
    from = target_.Current();
}

void TweenAlphaTo::OnSetValue(float par) {
    // The start is read again for each run, so a replay begins from the alpha the object has by
    // then. Nothing is written, as the object already shows that value.
    if (par == 0.0f) {
        from = target_.Current();
        return;
    }
    target_.Set(Mix(from, to, par));
}

// ---- callback ----

void TweenCallBack::OnSetValue(float par) {
    // The value is passed on as eased, so back easings can hand the callback numbers below 0 or
    // above 1.
    if (callback) {
        callback(par);
    }
}

// ---- colours ----

void TweenColor::CaptureFrom() {
    ListGraphics();
}

// Calling this again takes the colours of that moment as the new bases, including any tint already
// applied.
void TweenColor::ListGraphics() {
    childGraps = ListColors(gameObject(), isRecusive);
}

void TweenColor::OnSetValue(float par) {
    const Color c = Mix(from, to, par);
    for (const TweenGraphicColor& listed : childGraps) {
        if (Graphic* g = listed.graphic.get()) {
            // The product is formed from the listed colour, not the one on screen, so the tint
            // does not build up from step to step.
            g->color = isOverride ? c : TweenMath::Multiply(c, listed.color);
        }
    }
}

void TweenColorTo::CaptureFrom() {
    childGraps = ListColors(gameObject(), isRecusive);
}

void TweenColorTo::OnSetValue(float par) {
    // Every graphic blends from its own start colour to the common `to`. The entries are taken by
    // reference because progress 0 stores the new start in them.
    for (TweenGraphicColor& listed : childGraps) {
        Graphic* g = listed.graphic.get();
        if (g == nullptr) {
            continue;
        }
        if (par == 0.0f) {
            listed.color = g->color;
        } else {
            g->color = Mix(listed.color, to, par);
        }
    }
}

// ---- between objects ----

void TweenGameObject::OnSetValue(float par) {
    // Both ends are needed; if either is unset the object stays where it is.
    if (!from || !to) {
        return;
    }
    MoveBetween(transform(), from->transform(), to->transform(), par);
}

void TweenGameObjectEx::CaptureFrom() {
    for (Param* end : {&from, &to}) {
        // A path replaces any object assigned directly, even when the search finds none. With an
        // empty path the assigned object is kept.
        if (!end->pathName.empty()) {
            end->gameObject = GameObject::Find(end->pathName);
        }
    }
}

void TweenGameObjectEx::OnSetValue(float par) {
    Vector3 positions[2];
    Vector3 angles[2];
    const Param* ends[2] = {&from, &to};
    for (int i = 0; i < 2; ++i) {
        // With an object, the end's position is a point in that object's space and its rotation an
        // offset to the object's angles; without one, both are used as they stand. This is worked
        // out at every step, so moving ends are followed.
        if (const GameObject* go = ends[i]->gameObject.get()) {
            positions[i] = go->transform().TransformPoint(ends[i]->position);
            angles[i] = go->transform().eulerAngles() + ends[i]->rotation;
        } else {
            positions[i] = ends[i]->position;
            angles[i] = ends[i]->rotation;
        }
    }
    transform().SetPosition(Mix(positions[0], positions[1], par));
    transform().SetRotation(Math::Lerp(Math::Euler(angles[0]), Math::Euler(angles[1]), par));
}

// ---- sprite frames ----

void TweenImage::CaptureFrom() {
    image = GetComponent<engine::Image>();
}

void TweenImage::OnSetValue(float par) {
    // Without frames there is no valid index, so this check must come before FrameIndex.
    if (!image || frames.empty()) {
        return;
    }
    const int index = TweenMath::FrameIndex(static_cast<int>(frames.size()), par);
    image->sprite = frames[static_cast<size_t>(index)];
}

// ---- positions ----

void TweenMaskPosition::CaptureFrom() {
    rtrans = gameObject().rectTransform();
}

void TweenMaskPosition::OnSetValue(float par) {
    Vector3 v = Mix(from, to, par);
    // The current position is read only when at least one axis is masked out. With just `x` set, x
    // is animated while y and z keep whatever other code has given them.
    if ((target & (x | y | z)) != (x | y | z)) {
        const Vector3 current = ReadPosition(transform(), rtrans);
        if ((target & x) == 0) {
            v.x = current.x;
        }
        if ((target & y) == 0) {
            v.y = current.y;
        }
        if ((target & z) == 0) {
            v.z = current.z;
        }
    }
    WritePosition(transform(), rtrans, v);
}

void TweenPosition::CaptureFrom() {
    rtrans = gameObject().rectTransform();
}

void TweenPosition::OnSetValue(float par) {
    WritePosition(transform(), rtrans, Mix(from, to, par));
}

void TweenPositionTo::CaptureFrom() {
    // Must be set before ReadPosition, which depends on it to choose between anchored and local
    // coordinates.
    rtrans = gameObject().rectTransform();
    from = ReadPosition(transform(), rtrans);
}

void TweenPositionTo::OnSetValue(float par) {
    if (par == 0.0f) {
        from = ReadPosition(transform(), rtrans);
        return;
    }
    WritePosition(transform(), rtrans, Mix(from, to, par));
}

// ---- reset ----

TweenReset::Param TweenReset::CurrentState() const {
    Param p;
    if (rtrans != nullptr) {
        const Vector2 a = rtrans->anchoredPosition();
        // z is recorded as 0 for UI elements; WritePosition2D does not write it for them.
        p.position = Vector3(a.x, a.y, 0.0f);
    } else {
        p.position = transform().localPosition();
    }
    p.scale = transform().localScale();
    p.rotation = transform().localRotation();
    return p;
}

// Stores the state to return to. `rtrans` comes first because CurrentState branches on it. Both
// colours of an entry start out equal, so an entry is usable before CaptureFrom refreshes its
// start.
void TweenReset::Record() {
    rtrans = gameObject().rectTransform();
    to = CurrentState();
    colors.clear();
    if ((target & color) != 0) {
        for (Graphic* g : GraphicsOf(gameObject(), true)) {
            colors.push_back({g, g->color, g->color});
        }
    }
}

// Recording at creation makes the object's initial state the goal of the reset, before other code
// has moved or tinted it.
void TweenReset::CaptureAwake() {
    Record();
}

// Refreshes the starts only; `to` and the list of graphics stay as Record left them, so graphics
// added since then are not reset.
void TweenReset::CaptureFrom() {
    from = CurrentState();
    if ((target & color) != 0) {
        for (GraphicColors& entry : colors) {
            if (const Graphic* g = entry.graphic.get()) {
                entry.from = g->color;
            }
        }
    }
}

void TweenReset::OnSetValue(float par) {
    // Each run starts from the state the object is in by then, so the whole capture is repeated
    // and nothing is written.
    if (par == 0.0f) {
        CaptureFrom();
        return;
    }
    // Only the properties flagged in `target` are written; the others stay free for other code,
    // although CurrentState reads them too.
    if ((target & position) != 0) {
        WritePosition2D(transform(), rtrans, Mix(from.position, to.position, par));
    }
    if ((target & scale) != 0) {
        transform().SetLocalScale(Mix(from.scale, to.scale, par));
    }
    if ((target & rotation) != 0) {
        transform().SetLocalRotation(Math::Lerp(from.rotation, to.rotation, par));
    }
    if ((target & color) != 0) {
        for (const GraphicColors& entry : colors) {
            if (Graphic* g = entry.graphic.get()) {
                g->color = Math::Lerp(entry.from, entry.to, par);
            }
        }
    }
}

// ---- rotations and scales ----

void TweenRotation::OnSetValue(float par) {
    transform().SetLocalRotation(RotationBetween(from, to, quaternionLerp, par));
}

void TweenRotationTo::CaptureFrom() {
    // Read back as Euler angles, so a target should be chosen with the reported range in mind: the
    // blend goes through the numbers, not the shorter way round, unless quaternionLerp is set.
    from = transform().localEulerAngles();
}

void TweenRotationTo::OnSetValue(float par) {
    if (par == 0.0f) {
        from = transform().localEulerAngles();
        return;
    }
    transform().SetLocalRotation(RotationBetween(from, to, quaternionLerp, par));
}

void TweenScale::CaptureFrom() {
    // Writes the start scale at once, so the object already has that size before the first step
    // arrives.
    transform().SetLocalScale(from);
}

void TweenScale::OnSetValue(float par) {
    transform().SetLocalScale(Mix(from, to, par));
}

void TweenScaleTo::CaptureFrom() {
    from = transform().localScale();
}

void TweenScaleTo::OnSetValue(float par) {
    if (par == 0.0f) {
        from = transform().localScale();
        return;
    }
    transform().SetLocalScale(Mix(from, to, par));
}

// ---- several properties ----

void TweenSet::ListChildGraphics(const GameObject& go) {
    for (const Transform* child : go.transform().children()) {
        const GameObject& cgo = child->gameObject();
        // The search goes down only through children that have a graphic. A child without one is
        // skipped along with everything below it, even if graphics follow deeper down.
        if (Graphic* g = cgo.GetComponent<Graphic>()) {
            childGraps.push_back({g, g->color});
            ListChildGraphics(cgo);
        }
    }
}

void TweenSet::CaptureFrom() {
    if ((target & (position | scale | rotation)) != 0) {
        // The qualification is needed because `gameObject` on its own names a target flag in this
        // class.
        rtrans = Component::gameObject().rectTransform();
    }
    if ((target & color) != 0) {
        graphic = GetComponent<Graphic>();
        if (graphic) {
            fromColor = graphic->color;
            // The list is rebuilt from nothing, as ListChildGraphics only appends.
            childGraps.clear();
            ListChildGraphics(Component::gameObject());
        } else {
            // Without a graphic on the object itself the flag is removed for good, so later steps
            // leave the children's colours alone too.
            target &= ~static_cast<uint32_t>(color);
        }
    }
}

void TweenSet::OnSetValue(float par) {
    if ((target & position) != 0) {
        WritePosition2D(transform(), rtrans, Mix(from.position, to.position, par));
    }
    if ((target & scale) != 0) {
        transform().SetLocalScale(Mix(from.scale, to.scale, par));
    }
    if ((target & rotation) != 0) {
        transform().SetLocalRotation(Math::Lerp(from.rotation, to.rotation, par));
    }
    if ((target & color) != 0) {
        const Color c = Mix(from.color, to.color, par);
        if (graphic) {
            // The animated colour acts as a tint on the captured one, here and for the children
            // below.
            graphic->color = TweenMath::Multiply(c, fromColor);
        }
        for (const TweenGraphicColor& listed : childGraps) {
            if (Graphic* g = listed.graphic.get()) {
                g->color = TweenMath::Multiply(c, listed.color);
            }
        }
    }
    // Comes last and sets position, scale and rotation together, so it overrides those written
    // above when several flags are set.
    if ((target & gameObject) != 0 && from.gameObject && to.gameObject) {
        MoveBetween(transform(), from.gameObject->transform(), to.gameObject->transform(), par);
    }
}

// ---- material colours ----

void TweenShaderColor::CaptureFrom() {
    // Every listed graphic receives a material of its own, so colouring it does not reach others
    // that shared the original.
    childGraps.clear();
    for (Graphic* g : GraphicsOf(gameObject(), isRecusive)) {
        // A graphic without a material draws with the shared UI default;
        // changing that would tint every other element too.
        std::shared_ptr<engine::Material> copy =
            g->material ? g->material->Clone() : std::make_shared<engine::Material>("UI/Default");
        g->material = copy;
        // The graphic and the list share one copy. The move has to follow the assignment above,
        // since it leaves `copy` empty.
        childGraps.push_back(std::move(copy));
    }
}

void TweenShaderColor::OnSetValue(float par) {
    const Color c = Mix(from, to, par);
    for (const auto& m : childGraps) {
        m->SetColor(colorName, c);
    }
}

// ---- stepped rotation ----

void TweenStepRotation::OnSetValue(float par) {
    // The blend is done first and stepping is then applied to each axis separately, so every axis
    // can have its own origin and step size.
    const Vector3 v = Math::Lerp(from, to, par);
    const Vector3 angles(TweenMath::SteppedAngle(origin.x, v.x, step.x),
                         TweenMath::SteppedAngle(origin.y, v.y, step.y),
                         TweenMath::SteppedAngle(origin.z, v.z, step.z));
    transform().SetLocalRotation(Math::Euler(angles));
}

}  // namespace Kesto::UI
