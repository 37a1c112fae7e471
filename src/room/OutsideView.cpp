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
            // A ceiling lamp would hang in the air without its ceiling.
            if (engine::Transform* lamps = t->transform().Find("Lamps")) {
                for (auto* r :
                     lamps->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
                    r->SetEnabled(eye == nullptr);
                }
            }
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

void FrameRoomFromOutside(engine::Camera& camera, const engine::Vector3& eye,
                          const engine::Rect& area) {
    // The room's floor is 5 m square and its walls 2.6 m high; turning, its
    // corners sweep a circle.
    constexpr float kReach = 2.5f * 1.41421356f;
    constexpr float kHeight = 2.6f;
    constexpr float kFill = 0.92f;
    constexpr int kSteps = 24;
    engine::Transform& t = camera.transform();
    t.SetPosition(eye);
    engine::Vector3 aim{0, kHeight / 2, 0};
    const engine::Rect view = camera.pixelRect();
    float fov = camera.fieldOfView;
    // Aiming off the middle changes the room's extent a little: a few
    // rounds settle it.
    for (int round = 0; round < 3; ++round) {
        t.LookAt(aim);
        float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
        for (int i = 0; i < kSteps; ++i) {
            const float a = engine::Math::kPi * 2 * static_cast<float>(i) / kSteps;
            for (float y : {0.0f, kHeight}) {
                const engine::Vector3 l =
                    t.InverseTransformPoint({kReach * std::cos(a), y, kReach * std::sin(a)});
                if (l.z <= 0.01f) {
                    return;  // the eye is inside the room's reach
                }
                u0 = std::min(u0, l.x / l.z);
                u1 = std::max(u1, l.x / l.z);
                v0 = std::min(v0, l.y / l.z);
                v1 = std::max(v1, l.y / l.z);
            }
        }
        // Pixels per unit of tangent, then where the room's middle goes.
        const float k = std::min(area.height * kFill / (v1 - v0), area.width * kFill / (u1 - u0));
        if (!(k > 0)) {
            return;
        }
        fov = 2 * std::atan(view.height / 2 / k) * engine::Math::kRad2Deg;
        const engine::Vector2 want = (area.center() - view.center()) / k;
        aim = t.TransformPoint({(u0 + u1) / 2 - want.x, (v0 + v1) / 2 - want.y, 1});
    }
    t.LookAt(aim);
    camera.fieldOfView = fov;
}

void FitRoomFieldOfView(engine::Camera& camera) {
    const float aspect = std::max(camera.aspect(), 0.1f);
    // Converts the horizontal angle to a vertical one. At aspect 0.5 this gives about 93.5
    // degrees; at 1 it gives 56, so the minimum of 60 applies.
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
