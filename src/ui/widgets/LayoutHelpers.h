#pragma once

#include <vector>

#include "engine/All.h"

// Components that help with layout and touch.
namespace Kesto::UI {

// A graphic that draws nothing but still catches touches over its rectangle.
class ForceRaycaster : public engine::Graphic {
  protected:
    void OnPopulateMesh(std::vector<engine::UIVertex>& stream) const override;
};

// Gives its object the world scale `absoluteScale` whatever its parents'
// scale, once, when it first runs.
class ForceScale : public engine::Behaviour {
  public:
    engine::Vector3 absoluteScale{1, 1, 1};

  protected:
    void Start() override;
};

// Under a perspective camera, keeps the apparent size of an element pushed
// back in depth on its canvas; runs once and switches itself off.
class RectTransformDepthAdjuster : public engine::Behaviour {
  public:
    void AdjastScale();

  protected:
    void Start() override;
};

}  // namespace Kesto::UI
