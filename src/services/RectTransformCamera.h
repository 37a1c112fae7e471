#pragma once

#include "engine/All.h"

// Makes a camera draw only inside a rectangle of the UI layout, while that
// rectangle is active; otherwise the camera has the whole screen.
class RectTransformCamera : public engine::Behaviour {
  public:
    engine::RectTransform* targetRectTransform = nullptr;
    engine::Camera* targetCamera = nullptr;  // default: the camera on this object
    engine::Canvas* canvas = nullptr;        // default: the one enclosing the rectangle
    bool isHorizontalFOV = false;
    float horizontalFOV = 60;

    void AdjastSize();
    static void Register();

  protected:
    void Start() override { AdjastSize(); }
    // The rectangle moves with the screen's size and the banner's slot.
    void LateUpdate() override { AdjastSize(); }
};
