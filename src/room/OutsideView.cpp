#include "room/OutsideView.h"

#include <algorithm>
#include <cmath>

#include "room/ThingScript.h"

namespace {

// The renderers a wall or the room draws of itself, not those of the things
// it holds.
void SetOwnRenderers(engine::GameObject& go, bool on, std::string_view only = {}) {
    for (engine::Transform* child : go.transform().children()) {
        engine::GameObject& part = child->gameObject();
        if (part.GetComponent<ThingScript>() != nullptr || (!only.empty() && part.name() != only)) {
            continue;
        }
        for (engine::MeshRenderer* r : part.GetComponents<engine::MeshRenderer>()) {
            r->SetEnabled(on);
        }
    }
}

void ShowFrom(const engine::Vector3* eye) {
    for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
        const std::string kind = t->kindName();
        if (kind == "Room") {
            SetOwnRenderers(t->gameObject(), eye == nullptr, "Ceiling");
        } else if (kind == "Wall") {
            bool show = true;
            if (eye != nullptr) {
                // Walls face the room's centre: the eye sees a wall's face
                // only from inside its plane.
                const engine::Vector3 front = t->transform().rotation() * engine::Vector3(0, 0, 1);
                const engine::Vector3 to = *eye - t->transform().position();
                show = front.x * to.x + front.y * to.y + front.z * to.z > 0;
            }
            SetOwnRenderers(t->gameObject(), show);
        }
    }
}

}  // namespace

void ShowRoomFromOutside(const engine::Vector3& eye) {
    ShowFrom(&eye);
}

void ShowWholeRoom() {
    ShowFrom(nullptr);
}

void FitRoomFieldOfView(engine::Camera& camera) {
    const float aspect = std::max(camera.aspect(), 0.1f);
    const float across =
        2 * std::atan(std::tan(kRoomHorizontalFov / 2 * engine::Math::kDeg2Rad) / aspect) *
        engine::Math::kRad2Deg;
    camera.fieldOfView = std::max(across, kRoomVerticalFov);
}

void FitPlayFieldOfView(engine::Camera& camera) {
    FitRoomFieldOfView(camera);
    constexpr float kMaxAcross = 95 * engine::Math::kDeg2Rad;
    const float aspect = camera.aspect();
    const float up = camera.fieldOfView * engine::Math::kDeg2Rad;
    if (aspect > 1 && 2 * std::atan(std::tan(up / 2) * aspect) > kMaxAcross) {
        camera.fieldOfView =
            2 * std::atan(std::tan(kMaxAcross / 2) / aspect) * engine::Math::kRad2Deg;
    }
}
