#pragma once

#include "engine/All.h"

// A UI element that hands its clicks on to the room object behind it.
class ClickPassThrough : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    engine::Ref<engine::PhysicsRaycaster> raycaster;

    void OnPointerClick(engine::PointerEventData& e) override;
};
