#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Sets its canvas's scale factor: ConstantPixelSize uses `scaleFactor`;
// ScaleWithScreenSize matches the reference resolution by width (match 0),
// height (match 1) or between, in logarithmic space.
class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;

    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

  protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace engine
