#pragma once

#include "engine/core/GameObject.h"

namespace Kesto::UI {

// Scales `target` between 1 and 1.1 without end, so it invites a tap.
void AddPulse(engine::GameObject& target);

}  // namespace Kesto::UI
