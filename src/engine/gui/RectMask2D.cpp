/*
 * Finds a mask's screen rectangle by projecting its four world corners and taking their
 * axis-aligned bounds, so a rotated mask gives a rectangle larger than its own shape.
 */
#include "engine/gui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/RectTransform.h"

namespace engine {

Rect RectMask2D::ScreenRect() const {
    auto* rt = gameObject().rectTransform();
    if (rt == nullptr) {
        return Rect{};
    }
    Canvas* canvas = gameObject().GetComponentInParent<Canvas>(true);
    // Without a canvas or an event camera, cam is null and world x and y count as pixels.
    const Camera* cam = canvas != nullptr ? canvas->eventCamera() : nullptr;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
    for (const Vector3& w : c) {
        Vector2 sp = RectTransformUtility::WorldToScreenPoint(cam, w);
        x0 = std::min(x0, sp.x);
        y0 = std::min(y0, sp.y);
        x1 = std::max(x1, sp.x);
        y1 = std::max(y1, sp.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
