#include "ui/tween/Pulse.h"

#include "ui/tween/TweenKinds.h"

namespace Kesto::UI {

void AddPulse(engine::GameObject& target) {
    auto* pulse = target.AddComponent<TweenScale>();
    pulse->duration = 0.5f;
    pulse->easing = Tween::Easing::CubicInOut;
    pulse->style = Tween::Style::PingPongLoop;
    pulse->from = {1, 1, 1};
    pulse->to = {1.1f, 1.1f, 1.1f};
    pulse->Play();
}

}  // namespace Kesto::UI
