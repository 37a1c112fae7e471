/*
 * Fits a root canvas's rectangle to the screen or its camera's view, then turns the graphics below
 * it into draw commands. UpdateLayout works out the scale factor first, since size, scale and
 * position all follow from it. SortedCanvases yields roots only, while GetGraphics descends
 * through nested canvases too, so drawing those roots covers nested graphics once. Drawing and hit
 * tests share both orders, and eventCamera tells them which camera projects the canvas, null
 * meaning overlay.
 */
#include "engine/gui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/RectMask2D.h"
#include "engine/gui/RectTransform.h"
#include "engine/scene/Rendering.h"

namespace engine {

void Canvas::SetScaleFactor(float s) {
    // Zero, negative and NaN all fail the test and become 1, because UpdateLayout divides by this
    // value.
    scaleFactor_ = s > 0 ? s : 1;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (t->gameObject().HasKinds(ComponentKind::kCanvas) &&
            t->gameObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

// The walk goes on past the nearest canvas, so the topmost one wins; a canvas with none above
// returns itself.
Canvas* Canvas::rootCanvas() const {
    const Canvas* top = this;
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (!t->gameObject().HasKinds(ComponentKind::kCanvas)) {
            continue;
        }
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) {
            top = c;
        }
    }
    return const_cast<Canvas*>(top);
}

// The root's mode and camera decide, so a nested canvas's own renderMode and worldCamera have no
// effect here.
const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera;
        case RenderMode::WorldSpace:
            return root->worldCamera != nullptr ? root->worldCamera : Camera::main();
    }
    return nullptr;
}

void Canvas::OnEnable() {
    gameObject().AddComponent<RectTransform>();
    UpdateLayout();
}

// Nothing is given back on disabling: the rectangle stays as driven, and ownRect_ keeps the saved
// values until the canvas becomes nested.
void Canvas::OnDisable() {}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) {
        ReleaseDrivenRect();
        return;
    }
    RectTransform* rt = gameObject().AddComponent<RectTransform>();
    if (renderMode == RenderMode::WorldSpace) {
        return;
    }
    // Saved only on the first pass as a driven root; saving again later would overwrite the
    // original values with driven ones.
    if (!ownRect_) {
        ownRect_ =
            OwnRect{rt->anchorMin(),        rt->anchorMax(),  rt->pivot(),        rt->sizeDelta(),
                    rt->anchoredPosition(), rt->localScale(), rt->localRotation()};
    }
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera : nullptr;
    Rect area;
    if (cam != nullptr) {
        area = cam->pixelRect();
    } else {
        ScreenInfo s = gameObject().engine().backend().display->screen();
        area = Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    // Must run before scaleFactor_ is read below. It gets the area in pixels, and without an
    // enabled scaler the last factor set stays in force.
    if (auto* scaler = gameObject().GetComponent<CanvasScaler>();
        scaler != nullptr && scaler->enabled()) {
        SetScaleFactor(scaler->ComputeScaleFactor(area.width, area.height));
    }
    float s = scaleFactor_;
    // A 1920x1080 screen at factor 2 gives a 960x540 rectangle, which the scale of 2 below brings
    // back to full pixel size.
    rt->SetDrivenSize({area.width / s, area.height / s});
    Vector3 pos;
    Quaternion rot = Math::Identity();
    float k = s;
    if (cam != nullptr) {
        float d = planeDistance;
        float worldHeight = cam->orthographic
                                ? 2 * cam->orthographicSize
                                : 2 * d * std::tan(cam->fieldOfView * Math::kDeg2Rad * 0.5f);
        // World units per canvas unit. With a 90 degree field of view at distance 100 the view is
        // 200 high; 1080 pixels at factor 2 are 540 canvas units, so k is 200 / 540, about 0.37.
        k = area.height > 0 ? worldHeight / (area.height / s) : 1;
        const Transform& ct = cam->transform();
        pos = ct.position() + ct.forward() * d;
        rot = ct.rotation();
    } else {
        pos = {area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0};
    }
    Transform* parent = rt->parent();
    Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3(1, 1, 1);
    // Dividing by the parent's world scale cancels it, so the canvas ends up at scale k in the
    // world. A zero parent scale leaves k as it is instead of giving infinity.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 local(div(k, parentScale.x), div(k, parentScale.y), div(k, parentScale.z));
    if (rt->localScale() != local) {
        rt->SetLocalScale(local);
    }
    // Rotation and position are compared with a tolerance because world values pass through float
    // arithmetic; an exact test could rewrite them on every pass.
    if (Math::Angle(rt->rotation(), rot) > 1e-4f) {
        rt->SetRotation(rot);
    }
    if (Math::Distance(rt->position(), pos) > 1e-5f) {
        rt->SetPosition(pos);
    }
}

void Canvas::ReleaseDrivenRect() {
    if (!ownRect_) {
        return;
    }
    // Copied out before the reset, which marks the canvas as no longer driven, so a further call
    // returns early until it is driven as a root again.
    const OwnRect own = *ownRect_;
    ownRect_.reset();
    RectTransform* rt = gameObject().AddComponent<RectTransform>();
    rt->SetLocalScale(own.localScale);
    rt->SetLocalRotation(own.localRotation);
    // Anchors and pivot go first, because size delta and anchored position are measured relative
    // to them.
    rt->SetAnchors(own.anchorMin, own.anchorMax);
    rt->SetPivot(own.pivot);
    rt->SetSizeDelta(own.sizeDelta);
    rt->SetAnchoredPosition3D({own.anchoredPosition.x, own.anchoredPosition.y, 0});
    SetScaleFactor(1);
}

void Canvas::ForceUpdateCanvases() {
    // Walks a copy, so a change to the engine's list during a layout cannot invalidate the loop.
    for (Canvas* c : std::vector<Canvas*>(Engine::current().canvases())) {
        c->UpdateLayout();
    }
}

namespace {
// Appends a parent's graphics before its children's, which makes later entries draw on top. An
// inactive object cuts off its whole subtree, while a disabled graphic leaves out only itself. The
// static_cast relies on kGraphic being set by Graphic classes alone.
void CollectGraphics(const GameObject& go, std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) {
        return;
    }
    if (go.HasKinds(ComponentKind::kGraphic)) {
        for (const auto& c : go.components()) {
            if ((c->kinds() & ComponentKind::kGraphic) != 0) {
                auto* g = static_cast<Graphic*>(c.get());
                if (g->isActiveAndEnabled()) {
                    out.push_back(g);
                }
            }
        }
    }
    for (Transform* t : go.transform().children()) {
        CollectGraphics(t->gameObject(), out);
    }
}

// Edges that merely touch count as no overlap: 0..100 and 100..200 give width 0 and false. The
// edges are all read before out is written, so out may be one of the inputs, as the mask loop
// needs.
bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    out = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return x1 > x0 && y1 > y0;
}
}  // namespace

std::vector<Graphic*> Canvas::GetGraphics() const {
    std::vector<Graphic*> out;
    CollectGraphics(gameObject(), out);
    return out;
}

void Canvas::CollectDrawCommands(std::vector<UIDrawCommand>& out) const {
    if (!isActiveAndEnabled()) {
        return;
    }
    const Camera* cam = eventCamera();
    IFontBackend* fonts = gameObject().engine().backend().fonts;
    for (Graphic* g : GetGraphics()) {
        float alpha = CanvasGroup::EffectiveAlpha(g->gameObject());
        if (alpha <= 0) {
            continue;
        }
        UIDrawCommand cmd;
        cmd.graphic = g;
        cmd.canvas = this;
        // Masks above clip the graphic.
        bool visible = true;
        // Starts at the graphic's own object, so a mask there clips it too, and goes on to the
        // scene root, past any canvas on the way. The first mask sets the clip rectangle, each
        // further one shrinks it, and an empty result ends the walk.
        for (Transform* t = &g->transform(); t != nullptr && visible; t = t->parent()) {
            if (!t->gameObject().HasKinds(ComponentKind::kRectMask)) {
                continue;
            }
            if (auto* mask = t->gameObject().GetComponent<RectMask2D>();
                mask != nullptr && mask->isActiveAndEnabled()) {
                Rect r = mask->ScreenRect();
                if (!cmd.clipped) {
                    cmd.clipRect = r;
                    cmd.clipped = true;
                } else {
                    visible = Intersect(cmd.clipRect, r, cmd.clipRect);
                }
                visible = visible && cmd.clipRect.width > 0 && cmd.clipRect.height > 0;
            }
        }
        if (!visible) {
            continue;
        }
        const std::vector<UIVertex>& mesh = g->Mesh();
        if (mesh.empty()) {
            continue;
        }
        const Matrix4x4& m = g->transform().localToWorldMatrix();
        if (cmd.clipped) {
            // Skip what lies wholly outside the clip rectangle: the corners of
            // the mesh's local bounds stand for its vertices, so only eight
            // points are projected.
            Vector3 lo(kInfinity, kInfinity, kInfinity);
            Vector3 hi(-kInfinity, -kInfinity, -kInfinity);
            for (const UIVertex& v : mesh) {
                lo = Vector3(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                             std::min(lo.z, v.position.z));
                hi = Vector3(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                             std::max(hi.z, v.position.z));
            }
            float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
            // The three bits of k pick low or high for x, y and z: k = 5 gives hi.x, lo.y, hi.z.
            for (int k = 0; k < 8; ++k) {
                const Vector3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y,
                                     (k & 4) ? hi.z : lo.z);
                const Vector2 sp =
                    RectTransformUtility::WorldToScreenPoint(cam, Vector3(m * Vector4(corner, 1)));
                x0 = std::min(x0, sp.x);
                y0 = std::min(y0, sp.y);
                x1 = std::max(x1, sp.x);
                y1 = std::max(y1, sp.y);
            }
            Rect bounds{x0, y0, x1 - x0, y1 - y0};
            Rect dummy;
            // Bounds without width or height never pass Intersect, so a mesh seen edge on is kept
            // whatever the test says.
            if (!Intersect(bounds, cmd.clipRect, dummy) &&
                !(bounds.width == 0 || bounds.height == 0)) {
                continue;
            }
        }
        // The mesh is const, so the move to world space and the colouring below work on the
        // command's own copy.
        cmd.vertices = mesh;
        Color mul = Math::MulColor(g->tint, Color{1, 1, 1, alpha});
        // White at full alpha changes nothing, so the vertices skip the conversion to float colour
        // and back.
        bool plain = mul == Color{1, 1, 1, 1};
        for (UIVertex& v : cmd.vertices) {
            v.position = Vector3(m * Vector4(v.position, 1));
            if (!plain) {
                v.color = Math::ToColor32(Math::MulColor(Math::ToColor(v.color), mul));
            }
        }
        cmd.texture = g->mainTexture();
        // The font backend is dereferenced for each graphic that gets this far, text or not, so
        // the engine must have one.
        cmd.fontTexture = g->glyphTexture(*fonts);
        out.push_back(std::move(cmd));
    }
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Engine::current().canvases()) {
        if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) {
            roots.push_back(c);
        }
    }
    // Fields compare from left to right. Distance is negated so that far sorts first: 10 and 4
    // become -10 and -4. sortingOrder therefore decides only between canvases at equal camera
    // depth and distance; overlays have 0 for both, so there it always decides. Full ties keep the
    // engine's list order.
    auto key = [](const Canvas* c) {
        const Camera* cam = c->eventCamera();
        bool overlay = cam == nullptr;
        float depth = cam != nullptr ? cam->depth : 0;
        float dist = cam != nullptr
                         ? Math::Distance(cam->transform().position(), c->transform().position())
                         : 0;
        return std::make_tuple(overlay ? 1 : 0, depth, -dist, c->sortingOrder);
    };
    std::stable_sort(roots.begin(), roots.end(),
                     [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
    return roots;
}

// Keeps the engine's canvas list, which SortedCanvases and ForceUpdateCanvases walk.
void Canvas::Listed(bool listed) {
    Engine::List(engine().canvases_, this, listed);
}

}  // namespace engine
