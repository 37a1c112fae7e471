#pragma once

#include "engine/All.h"

// Sets the pointer dispatcher's drag threshold from a length in inches, so
// a drag needs the same finger travel on every screen density; then removes
// itself.
class EventSystemDpiDragThreshold : public engine::Behaviour {
  public:
    float inchDragThreshold = 0.05f;
    float defaultDpi = 320;  // when the display reports no density

    static void Register();

  protected:
    void Awake() override;
};
