#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Clips the graphics below it to its rectangle, for drawing and hit tests.
class RectMask2D : public Behaviour {
  public:
    RectMask2D() { AddKinds(ComponentKind::kRectMask); }
    // Its rectangle in screen pixels.
    Rect ScreenRect() const;

  protected:
    bool needsRectTransform() const override { return true; }
};

}  // namespace engine
