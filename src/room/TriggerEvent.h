#pragma once

#include "engine/All.h"

namespace Kesto {

// On the camera: reports what its trigger volume runs into to the focus
// camera, which hides obstacles on other walls and stops at the rest.
class TriggerEvent : public engine::Behaviour {
  protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Kesto
