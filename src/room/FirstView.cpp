#include "room/FirstView.h"

#include <algorithm>
#include <cmath>

#include "room/FocusableScript.h"
#include "room/ThingScript.h"

namespace {

// Half the width of a wall that the room view shows in portrait.
constexpr float kViewHalfWidth = 1.6f;
// Above this a thing on a wall hangs rather than stands.
constexpr float kHangingHeight = 0.5f;

float Furnishing(const engine::Transform& wall) {
    float score = 0;
    for (const engine::Transform* child : wall.children()) {
        const auto* t = child->gameObject().GetComponent<ThingScript>();
        if (t == nullptr || t->isParts || t->info == nullptr || !child->gameObject().activeSelf()) {
            continue;
        }
        const float x = child->localPosition().x;
        const float half = t->info->size.x / 2;
        const float seen = std::min(x + half, kViewHalfWidth) - std::max(x - half, -kViewHalfWidth);
        // The exit is looked for anyway; it counts like a hanging.
        const bool minor =
            child->localPosition().y > kHangingHeight || t->kindName() == "ExitFrame";
        if (seen > 0) {
            score += minor ? seen / 2 : seen;
        }
    }
    return score;
}

}  // namespace

int FirstViewDirection(const engine::GameObject& room) {
    int best = 0;
    float bestScore = -1;
    for (const engine::Transform* child : room.transform().children()) {
        const auto* t = child->gameObject().GetComponent<ThingScript>();
        if (t == nullptr || t->kindName() != "Wall") {
            continue;
        }
        const int dir = FocusableScript::DirectionFacing(child->position()) % 8;
        const float score = Furnishing(*child);
        if (score > bestScore || (score == bestScore && dir < best)) {
            best = dir;
            bestScore = score;
        }
    }
    return best;
}
