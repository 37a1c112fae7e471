#pragma once

#include "engine/core/Transform.h"

namespace engine {

class Camera;

// The layout transform of a UI element: a rectangle placed relative to its
// parent's rectangle.
//
// The anchors (anchorMin, anchorMax, 0..1 of the parent's rectangle) give the
// anchor area; the element's size is the anchor area's size + sizeDelta; the
// pivot (0..1 of its own rectangle) is the point placed at anchoredPosition
// from the anchor reference point (the point of the anchor area at the
// pivot's fraction). The local position follows from these and the parent's
// rectangle; setting the local position moves the anchored position.
// Under a parent without a rectangle the parent's rectangle is empty.
class RectTransform : public Transform {
  public:
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    // Both anchors at one point.
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    // Keeps the anchored position (the rectangle moves around the pivot).
    void SetPivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v);
    // anchoredPosition with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    // Lower left and upper right corner offsets from the anchor area.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    enum class Axis { Horizontal, Vertical };
    // Sets the size along an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local space (its origin is the pivot).
    Rect rect() const;
    // Corners in local / world space: lower left, upper left, upper right,
    // lower right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Recomputes the local position from the anchored position and the
    // parent's rectangle, and does the same for the children. The engine calls
    // it when a rectangle changes size; call it after changing a parent's
    // size by other means.
    void ApplyLayout();

  protected:
    void OnLocalPositionSet() override;
    void OnParentChanged() override;
    void OnTookPlace() override { LayoutChildren(); }
    RectTransform* asRectTransform() override { return this; }

  private:
    friend class GameObject;
    friend class Canvas;
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void LayoutChildren();
    // The canvas of a root drives its size.
    void SetDrivenSize(Vector2 size);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{0, 0};
};

class RectTransformUtility {
  public:
    // The point of `rect`'s plane under a screen point, in its local space.
    // `camera` is the canvas's event camera (null for an overlay canvas).
    // False when the screen ray runs parallel to the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera);
    // Screen point of a world point; a null camera maps world x, y directly
    // (overlay canvases live in pixel space).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
};

}  // namespace engine
