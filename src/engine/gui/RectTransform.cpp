/*
 * Derives a rectangle's size and local position from its anchors, pivot, size delta and anchored
 * position, and maps points between the screen and its plane. The public setters store their
 * values and call ApplyLayout, which updates the local position and then the children, whose
 * layout depends on this rectangle. Sizes are not cached: rect() works up through the parents on
 * each call. A local position set directly flows the other way, into the anchored position.
 */
#include "engine/gui/RectTransform.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/scene/Rendering.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    const auto* p = dynamic_cast<const RectTransform*>(parent());
    return p != nullptr ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    // With a parent 200 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 200 *
    // 0.5 + 20 = 120; a pivot of 0.5 then puts the left edge at -60.
    Vector2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    // For a parent spanning -100 to 100, anchors 0.25 and 0.75 and pivot 0, this gives -100 + 200
    // * 0.25 = -50.
    return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::ApplyLayout() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    Vector3 want(ref + anchoredPosition_, lp.z);
    if (want != lp) {
        SetLocalPositionRaw(want);
    }
    // Runs even when the position did not change, because a new size alone already moves or
    // resizes anchored children.
    LayoutChildren();
}

void RectTransform::LayoutChildren() {
    for (Transform* c : children()) {
        // A child without a rectangle is skipped together with everything below it.
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            rt->ApplyLayout();
        }
    }
}

// Inverse of ApplyLayout. Children need no layout here, since moving the element does not change
// its rectangle.
void RectTransform::OnLocalPositionSet() {
    anchoredPosition_ = Vector2(localPosition()) - AnchorReference();
}

void RectTransform::OnParentChanged() {
    ApplyLayout();
}

void RectTransform::SetDrivenSize(Vector2 size) {
    if (anchorMin_ != anchorMax_ || sizeDelta_ != size || pivot_ != Vector2(0.5f, 0.5f)) {
        // With the anchors at one point the parent's share of the size is zero, so rect() returns
        // exactly this size.
        anchorMin_ = anchorMax_ = pivot_ = {0.5f, 0.5f};
        sizeDelta_ = size;
        LayoutChildren();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyLayout();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    ApplyLayout();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    ApplyLayout();
}
Vector3 RectTransform::anchoredPosition3D() const {
    return Vector3(anchoredPosition_, localPosition().z);
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    anchoredPosition_ = Vector2(v);
    Vector3 lp = localPosition();
    // ApplyLayout keeps the current local z, so the new z has to be written before it runs.
    SetLocalPositionRaw({lp.x, lp.y, v.z});
    ApplyLayout();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower left corner and keeps the upper right one. With size delta 100, pivot 0.5
    // and anchored position 10 the offsets are -40 and 60; setting the minimum to -20 gives size
    // delta 80 and position 20, so the maximum stays 60.
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (Vector2(1, 1) - pivot_);
    ApplyLayout();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Rect pr = ParentRect();
    // Solves the size formula of rect() for the size delta: 150 wanted in a parent of 200 with
    // anchors 0 and 1 gives -50.
    sizeDelta_[i] = size - pr.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    ApplyLayout();
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = {r.xMin(), r.yMin(), 0};
    c[1] = {r.xMin(), r.yMax(), 0};
    c[2] = {r.xMax(), r.yMax(), 0};
    c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    GetLocalCorners(c);
    for (int i = 0; i < 4; ++i) {
        c[i] = TransformPoint(c[i]);
    }
}

// ---- utility ----

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    // Without a camera the ray starts far back on z and runs along +z through the pixel.
    Ray ray = camera != nullptr ? camera->ScreenPointToRay(screenPoint)
                                : Ray({screenPoint.x, screenPoint.y, -100000.0f}, {0, 0, 1});
    Vector3 n = rect.rotation() * Vector3(0, 0, -1);
    Vector3 p0 = rect.position();
    float denom = glm::dot(ray.direction, n);
    if (std::fabs(denom) < 1e-9f) {
        return false;
    }
    float t = glm::dot(p0 - ray.origin, n) / denom;
    // The plane lies behind the ray's start; this also returns false and leaves worldPoint
    // untouched.
    if (t < 0) {
        return false;
    }
    worldPoint = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    // The test is made in local space, so the element's rotation and scale are accounted for.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (camera == nullptr) {
        return Vector2(world);
    }
    return Vector2(camera->WorldToScreenPoint(world));
}

}  // namespace engine
