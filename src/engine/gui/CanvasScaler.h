#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Sets its canvas's scale factor: ConstantPixelSize uses `scaleFactor`;
// ScaleWithScreenSize matches the reference resolution by width (match 0),
// height (match 1) or between, in logarithmic space; Expand scales so the
// whole reference area fits on the screen (the canvas is at least the
// reference size both ways, so a layout made for it fits every shape), Shrink
// so the canvas is at most the reference size both ways.
class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

  protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace engine
