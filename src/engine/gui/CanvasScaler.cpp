/*
 * Computes the factor that Canvas::UpdateLayout asks for on each layout of a screen-space root, so
 * changed fields take effect at the next layout and Update has nothing to do.
 */
#include "engine/gui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) {
        return 1;
    }
    // For 1600x600 against 800x600 the logs are 1 and 0: Expand gives 1, Shrink 2, and match 0.5
    // about 1.41.
    float logW = std::log2(w / referenceResolution.x);
    float logH = std::log2(h / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Expand) {
        return std::pow(2.0f, std::min(logW, logH));
    }
    if (screenMatchMode == ScreenMatchMode::Shrink) {
        return std::pow(2.0f, std::max(logW, logH));
    }
    float m = Math::Clamp01(matchWidthOrHeight);
    return std::pow(2.0f, logW + (logH - logW) * m);
}

void CanvasScaler::OnEnable() {
    if (auto* c = gameObject().GetComponent<Canvas>()) {
        c->UpdateLayout();
    }
}

void CanvasScaler::Update() {}

}  // namespace engine
