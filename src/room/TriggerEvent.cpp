/*
 * Passes the object of each collider that enters the trigger to FocusableScript::HitCamera, after
 * logging its name.
 */
#include "room/TriggerEvent.h"

#include "room/FocusableScript.h"

namespace Kesto {

void TriggerEvent::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr) {
        return;
    }
    engine::Log::Info("TriggerEvent:" + other->gameObject().name());
    FocusableScript::HitCamera(&other->gameObject());
}

}  // namespace Kesto
