/*
 * Turns UI graphics into triangle lists and tests whether a screen point hits them. Mesh() gathers
 * a key of the values the triangles depend on and returns the kept mesh while that key is
 * unchanged; otherwise BuildMesh() clears the stream, lets OnPopulateMesh() fill it and passes it
 * through the enabled mesh effects in component order. Images pick a plain quad, nine slices, or a
 * linear or radial fill. An AddMeshKey() override must cover every input its class's mesh code
 * reads, or a stale mesh is returned.
 */
#include "engine/gui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/RectMask2D.h"
#include "engine/gui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject().rectTransform();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>(true);
}

// The list holds raw pointers, so it is good only as long as componentsVersion() stays the same; a
// new version rebuilds it. Disabled effects stay in the list, and callers test them on each use.
const std::vector<BaseMeshEffect*>& Graphic::Effects() const {
    const GameObject& go = gameObject();
    if (!effectsKnown_ || effectsVersion_ != go.componentsVersion()) {
        effects_.clear();
        for (const auto& c : go.components()) {
            if (auto* effect = dynamic_cast<BaseMeshEffect*>(c.get())) {
                effects_.push_back(effect);
            }
        }
        effectsVersion_ = go.componentsVersion();
        effectsKnown_ = true;
    }
    return effects_;
}

void Graphic::BuildMesh(std::vector<UIVertex>& stream) const {
    stream.clear();
    OnPopulateMesh(stream);
    for (BaseMeshEffect* effect : Effects()) {
        if (effect->isActiveAndEnabled()) {
            effect->ModifyMesh(stream);
        }
    }
}

const std::vector<UIVertex>& Graphic::Mesh() const {
    nextKey_.Clear();
    // The dirty count goes in first, so raising it changes the key and forces a rebuild even when
    // all other inputs are equal.
    nextKey_.Add(dirtyCount_);
    bool keyed = AddMeshKey(nextKey_);
    for (BaseMeshEffect* effect : Effects()) {
        const bool on = effect->isActiveAndEnabled();
        // Identity and enabled state are both keyed, so adding, removing, reordering or switching
        // an effect rebuilds the mesh. Settings of a disabled effect are left out, since they
        // cannot alter the result.
        nextKey_.Add(effect);
        nextKey_.Add(on);
        if (on) {
            keyed = effect->AddMeshKey(nextKey_) && keyed;
        }
    }
    // Reuse needs a complete key both now and when the kept mesh was built. One graphic or effect
    // that returns false from AddMeshKey() therefore causes a rebuild on each call.
    if (keyed && meshKept_ && nextKey_ == meshKey_) {
        return mesh_;
    }
    BuildMesh(mesh_);
    ++meshBuilds_;
    meshKept_ = keyed;
    std::swap(meshKey_, nextKey_);
    return mesh_;
}

void Graphic::AddGraphicKey(MeshKey& key) const {
    key.Add(color);
    key.Add(material.get());
    // The pivot is keyed beside the rect because aspect fitting places the picture by it.
    if (const RectTransform* rt = rectTransform()) {
        key.Add(rt->rect());
        key.Add(rt->pivot());
    }
}

bool Graphic::AddMeshKey(MeshKey& key) const {
    AddGraphicKey(key);
    // True only for this exact class. A subclass that draws something else but inherits this
    // method gets false, so its mesh is rebuilt on each call instead of being reused under a key
    // that misses its inputs.
    return typeid(*this) == typeid(Graphic);
}

// Appends six vertices, two triangles without an index list. The corner order is shared by
// position and uv, so the top of `uv` lands on the top of `r`.
void Graphic::AddQuad(std::vector<UIVertex>& s, const Rect& r, const Rect& uv, Color32 c) {
    auto vert = [&](float x, float y, float u, float v) {
        UIVertex vx;
        vx.position = {x, y, 0};
        vx.color = c;
        vx.uv0 = {u, v};
        s.push_back(vx);
    };
    // Upper left, upper right, lower right, lower right, lower left, upper left.
    vert(r.xMin(), r.yMax(), uv.xMin(), uv.yMax());
    vert(r.xMax(), r.yMax(), uv.xMax(), uv.yMax());
    vert(r.xMax(), r.yMin(), uv.xMax(), uv.yMin());
    vert(r.xMax(), r.yMin(), uv.xMax(), uv.yMin());
    vert(r.xMin(), r.yMin(), uv.xMin(), uv.yMin());
    vert(r.xMin(), r.yMax(), uv.xMin(), uv.yMax());
}

void Graphic::OnPopulateMesh(std::vector<UIVertex>& stream) const {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    AddQuad(stream, rt->rect(), Rect{0, 0, 1, 1}, Math::ToColor32(color));
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    RectTransform* rt = rectTransform();
    if (rt == nullptr ||
        !RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera)) {
        return false;
    }
    // The walk starts at the parent, so a mask on the graphic's own object does not limit its
    // hits. Each enabled mask further up must contain the point; one that does not rejects it.
    for (Transform* t = rt->parent(); t != nullptr; t = t->parent()) {
        // The kind test skips the component lookup on ancestors without a rect mask.
        if (!t->gameObject().HasKinds(ComponentKind::kRectMask)) {
            continue;
        }
        if (auto* mask = t->gameObject().GetComponent<RectMask2D>();
            mask != nullptr && mask->isActiveAndEnabled()) {
            if (!mask->ScreenRect().Contains(screenPoint)) {
                return false;
            }
        }
    }
    return true;
}

Graphic* BaseMeshEffect::graphic() const {
    return gameObject().GetComponent<Graphic>();
}

// ---- shadow ----

bool Shadow::AddMeshKey(Graphic::MeshKey& key) const {
    key.Add(effectColor);
    key.Add(effectDistance);
    key.Add(useGraphicAlpha);
    return typeid(*this) == typeid(Shadow);
}

void Shadow::ModifyMesh(std::vector<UIVertex>& stream) {
    ApplyShadow(stream, Math::ToColor32(effectColor), 0, stream.size(), effectDistance.x,
                effectDistance.y);
}

// Each vertex in [start, end) is copied to the end of the stream and its old slot becomes the
// shadow. Shadows thus come earlier in the list and are drawn beneath. Six vertices become twelve:
// 0 to 5 the shadow, 6 to 11 the original.
void Shadow::ApplyShadow(std::vector<UIVertex>& stream, Color32 color, size_t start, size_t end,
                         float x, float y) const {
    // `end` is fixed before the loop, so the vertices appended below are not shadowed in turn.
    end = std::min(end, stream.size());
    stream.reserve(stream.size() + (end > start ? end - start : 0));
    for (size_t i = start; i < end; ++i) {
        UIVertex v = stream[i];
        stream.push_back(v);
        v.position.x += x;
        v.position.y += y;
        Color32 c = color;
        if (useGraphicAlpha) {
            // Reads the slot's own alpha before it is overwritten below. An effect alpha of 128
            // over a vertex alpha of 128 gives 16384 / 255 = 64.
            c.a = static_cast<uint8_t>((c.a * stream[i].color.a) / 255);
        }
        v.color = c;
        stream[i] = v;
    }
}

// ---- image ----

std::shared_ptr<Texture> Image::mainTexture() const {
    return sprite ? sprite->texture : nullptr;
}

bool Image::AddMeshKey(MeshKey& key) const {
    AddGraphicKey(key);
    key.Add(sprite.get());
    // The sprite's values are keyed as well as its pointer, so editing a sprite in place rebuilds
    // the mesh. Texture size counts because the nine-slice uv lines are divided by it.
    if (sprite) {
        key.Add(sprite->rect);
        key.Add(sprite->border);
        key.Add(sprite->pixelsPerUnit);
        key.Add(sprite->uvRect());
        const Texture* t = sprite->texture.get();
        key.Add(t);
        if (t != nullptr) {
            key.Add(t->width);
            key.Add(t->height);
        }
    }
    key.Add(type);
    key.Add(fillMethod);
    key.Add(fillOrigin);
    key.Add(fillAmount);
    key.Add(fillClockwise);
    key.Add(preserveAspect);
    return typeid(*this) == typeid(Image);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !sprite) {
        return;
    }
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    // At 200 pixels per unit a sprite 300 wide becomes 150 wide; a zero or negative density counts
    // as 100.
    Vector2 size = sprite->rect.size() * (100.0f / ppu);
    // With both anchors at one point the parent's size adds nothing, so the size delta is the
    // whole size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

namespace {

// Where a ray from c at `deg` leaves r.
Vector2 EdgePoint(const Rect& r, Vector2 c, float deg) {
    float a = deg * Math::kDeg2Rad;
    Vector2 d(std::cos(a), std::sin(a));
    // The nearest side in the ray's direction wins. From (5, 5) in a 10 by 10 rect at the origin,
    // 0 degrees gives t = 5 and the point (10, 5). Near-zero components are skipped, as they would
    // divide by almost nothing.
    float t = kInfinity;
    if (d.x > 1e-7f)
        t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-7f)
        t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-7f)
        t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-7f)
        t = std::min(t, (r.yMin() - c.y) / d.y);
    // No side reached, or one already behind the start, yields `c` itself.
    if (!std::isfinite(t) || t < 0) {
        t = 0;
    }
    return c + d * t;
}

float Wrap(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// The part of r inside the sector from `startDeg` sweeping `sweepDeg`
// (clockwise when `clockwise`), as triangles around c.
void AddSector(std::vector<UIVertex>& s, const Rect& r, const Rect& uv, Color32 col, Vector2 c,
               float startDeg, float sweepDeg, bool clockwise) {
    if (sweepDeg <= 0 || r.width <= 0 || r.height <= 0) {
        return;
    }
    float dir = clockwise ? -1.0f : 1.0f;
    std::vector<std::pair<float, Vector2>> pts;  // (progress in degrees, point)
    pts.push_back({0, EdgePoint(r, c, startDeg)});
    Vector2 corners[4] = {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
    for (const Vector2& k : corners) {
        Vector2 d = k - c;
        // A quarter fill is centred on a corner, and that corner has no direction from itself.
        if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) {
            continue;
        }
        float ang = std::atan2(d.y, d.x) * Math::kRad2Deg;
        // Degrees travelled from the start in the sweep's direction. Starting at 90 clockwise, a
        // corner at 45 has progress 45 and one at 135 has 315, so a half sweep keeps the first and
        // drops the second.
        float progress = Wrap((ang - startDeg) * dir);
        // Corners at either end of the sweep are left out because the edge points already stand
        // there; keeping them would add slivers.
        if (progress > 1e-4f && progress < sweepDeg - 1e-4f) {
            pts.push_back({progress, k});
        }
    }
    pts.push_back({sweepDeg, EdgePoint(r, c, startDeg + dir * sweepDeg)});
    std::sort(pts.begin(), pts.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    auto vert = [&](Vector2 p) {
        UIVertex v;
        v.position = {p.x, p.y, 0};
        v.color = col;
        // The uv follows the position within the full rect, so a partial sweep uncovers the
        // picture without squeezing it.
        float u = r.width > 0 ? (p.x - r.x) / r.width : 0;
        float w = r.height > 0 ? (p.y - r.y) / r.height : 0;
        v.uv0 = {uv.x + u * uv.width, uv.y + w * uv.height};
        s.push_back(v);
    };
    // A fan around `c`: n sorted points give n - 1 triangles.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        vert(c);
        vert(pts[i].second);
        vert(pts[i + 1].second);
    }
}

// Nine slices of a bordered sprite over `r`. When `r` is smaller than the
// borders, both axes shrink by the same factor, so rounded corners stay round
// (a thin bar keeps round ends instead of pointed ones).
void AddSliced(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, const Sprite& sprite,
               Color32 col) {
    float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
    float k = 100.0f / ppu;
    Vector4 b = sprite.border * k;  // left, bottom, right, top
    // Borders of 20 and 20 in a width of 30 give 30 / 40 = 0.75. Both then take 15, and the middle
    // column has no width and is skipped in the loop.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
    const float s = std::min(sx, sy);
    float xs[4] = {r.xMin(), r.xMin() + b.x * s, r.xMax() - b.z * s, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y * s, r.yMax() - b.w * s, r.yMax()};
    Rect sr = sprite.rect;
    float tw = sprite.texture && sprite.texture->width > 0
                   ? static_cast<float>(sprite.texture->width)
                   : sr.width;
    float th = sprite.texture && sprite.texture->height > 0
                   ? static_cast<float>(sprite.texture->height)
                   : sr.height;
    if (tw <= 0 || th <= 0) {
        tw = th = 1;
    }
    // The inner uv lines use the border in unscaled pixels, so shrunken corners still show the
    // whole corner art. A border of 16 at the left of a 64-wide texture cuts at 0.25.
    float us[4] = {uv.xMin(), (sr.x + sprite.border.x) / tw, (sr.xMax() - sprite.border.z) / tw,
                   uv.xMax()};
    float vs[4] = {uv.yMin(), (sr.y + sprite.border.y) / th, (sr.yMax() - sprite.border.w) / th,
                   uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (q.width <= 0 || q.height <= 0) {
                continue;
            }
            Graphic::AddQuad(stream, q, Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]},
                             col);
        }
    }
}

}  // namespace

// Where an image with a kept aspect lies in `r`: the sprite's shape as large
// as fits, the spare room split by the pivot.
Rect Image::AspectFitted(Rect r, Vector2 pivot) const {
    if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 ||
        r.width <= 0 || r.height <= 0) {
        return r;
    }
    float spriteAspect = sprite->rect.width / sprite->rect.height;
    float rectAspect = r.width / r.height;
    // A 200 by 100 sprite in a 100 by 100 rect gets height 50; pivot 0.5 moves it up 25, and pivot
    // 0 leaves it at the bottom.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(std::vector<UIVertex>& stream) const {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    const Rect r = AspectFitted(rt->rect(), rt->pivot());
    const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    const Color32 col = Math::ToColor32(color);
    // A sliced image without a border falls through to the plain quad.
    if (type == Type::Sliced && Bordered()) {
        AddSliced(stream, r, uv, *sprite, col);
    } else if (type == Type::Filled) {
        AddFilled(stream, r, uv, col);
    } else {
        AddQuad(stream, r, uv, col);
    }
}

bool Image::Bordered() const {
    return sprite && sprite->border != Vector4(0, 0, 0, 0);
}

void Image::AddFilled(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv,
                      Color32 col) const {
    const float fill = Math::Clamp01(fillAmount);
    if (fill <= 0) {
        return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical:
            AddLinearFill(stream, r, uv, col, fill);
            return;
        case FillMethod::Radial90:
        case FillMethod::Radial180:
        case FillMethod::Radial360:
            AddRadialFill(stream, r, uv, col, fill);
            return;
    }
}

namespace {

// The part of `r` a linear fill covers: `fill` of its width (or height) from
// the left (bottom), or from the right (top) when `fromEnd`.
Rect LinearPart(Rect r, float fill, bool horizontal, bool fromEnd) {
    if (horizontal) {
        // The far edge is taken before the size shrinks. For width 100 and fill 0.25 from the end,
        // x moves by 75.
        const float end = r.xMax();
        r.width *= fill;
        if (fromEnd) {
            r.x = end - r.width;
        }
    } else {
        const float end = r.yMax();
        r.height *= fill;
        if (fromEnd) {
            r.y = end - r.height;
        }
    }
    return r;
}

}  // namespace

void Image::AddLinearFill(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, Color32 col,
                          float fill) const {
    const bool horizontal = fillMethod == FillMethod::Horizontal;
    // Only 1 means the right or top end; other values fill from the left or bottom.
    const bool fromEnd = fillOrigin == 1;
    const Rect q = LinearPart(r, fill, horizontal, fromEnd);
    if (horizontal && Bordered()) {
        // A bar's fill keeps the sprite's ends at its filled length rather
        // than cutting one stretched end off.
        AddSliced(stream, q, uv, *sprite, col);
        return;
    }
    // The uv is cut by the same share as the rect, so the fill reveals the sprite and does not
    // squash it.
    AddQuad(stream, q, LinearPart(uv, fill, horizontal, fromEnd), col);
}

void Image::AddRadialFill(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, Color32 col,
                          float fill) const {
    // The clamp keeps the index within the four-entry tables below.
    const int o = std::clamp(fillOrigin, 0, 3);
    Vector2 centre = r.center();
    float start = 0;
    float sweep = 0;
    if (fillMethod == FillMethod::Radial90) {
        // From a corner, a quarter turn.
        static const Vector2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float kStartCw[4] = {90, 0, -90, 180};
        centre = Vector2(r.x + kCorner[o].x * r.width, r.y + kCorner[o].y * r.height);
        // The table holds clockwise starts, with angles measured counterclockwise from the right.
        // Going the other way starts a quarter turn back, so a full fill covers the same area:
        // origin 0, the lower left corner, runs 90 to 0 or 0 to 90.
        start = fillClockwise ? kStartCw[o] : kStartCw[o] - 90;
        sweep = 90;
    } else if (fillMethod == FillMethod::Radial180) {
        // From the middle of an edge, a half turn.
        static const Vector2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float kStartCw[4] = {180, 90, 0, -90};
        centre = Vector2(r.x + kEdge[o].x * r.width, r.y + kEdge[o].y * r.height);
        start = fillClockwise ? kStartCw[o] : kStartCw[o] - 180;
        sweep = 180;
    } else {
        // From the centre, a whole turn.
        static const float kStart[4] = {-90, 0, 90, 180};
        // Origins 0 to 3 start at the bottom, right, top and left. A whole turn covers the rect
        // either way, so the start does not depend on direction.
        start = kStart[o];
        sweep = 360;
    }
    AddSector(stream, r, uv, col, centre, start, sweep * fill, fillClockwise);
}

bool RawImage::AddMeshKey(MeshKey& key) const {
    AddGraphicKey(key);
    // The uv rect is this class's only mesh input beyond the shared ones.
    key.Add(uvRect);
    return typeid(*this) == typeid(RawImage);
}

void RawImage::OnPopulateMesh(std::vector<UIVertex>& stream) const {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    AddQuad(stream, rt->rect(), uvRect, Math::ToColor32(color));
}

}  // namespace engine
