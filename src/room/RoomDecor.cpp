/*
 * Walks the transforms under a room and, at each one bearing a group name, hashes the seed with
 * that name into a child index and removes the other children. A rug group then gets a second,
 * separate choice, which swaps named material slots for those of a colourway. Nothing is stored:
 * the result depends on the seed, the names and the number of children.
 */
#include "room/RoomDecor.h"

#include <array>
#include <string>
#include <vector>

#include "generator/Generater2.h"

namespace {

using engine::GameObject;
using engine::Transform;

constexpr std::array<std::string_view, 4> kGroups = {"Floors", "Rugs", "Lamps", "Trims"};
constexpr std::array<std::string_view, 3> kRugParts = {"RugField", "RugBorder", "RugAccent"};

void KeepOne(Transform& group, int keep) {
    // Copied first: removing a child changes the list.
    const std::vector<Transform*> children = group.children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (static_cast<int>(i) != keep) {
            GameObject& child = children[i]->gameObject();
            // Hidden at once; destroyed at the end of the frame.
            child.SetActive(false);
            engine::Destroy(&child);
        }
    }
}

void ColourRug(Transform& rugs, int colourway) {
    // Colourway 0 is what the template already wears. Otherwise the number is appended, so with 3
    // a slot named "RugBorder" takes "Materials/Parts/RugBorder3"; if that fails to load, the slot
    // keeps its material.
    if (colourway == 0) {
        return;
    }
    for (auto* r : rugs.gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
        for (auto& slot : r->materials) {
            for (std::string_view part : kRugParts) {
                if (slot != nullptr && slot->name() == part) {
                    const std::string path =
                        "Materials/Parts/" + std::string(part) + std::to_string(colourway);
                    if (auto m = engine::Resources::Load<engine::Material>(path)) {
                        slot = m;
                    } else {
                        engine::Log::Error("Unknown rug colour: " + path);
                    }
                }
            }
        }
    }
}

}  // namespace

int DecorChoice(int32_t seed, std::string_view group, int count) {
    // Also spares an empty group the modulo by zero.
    if (count <= 1) {
        return 0;
    }
    int32_t h = seed;
    for (char c : group) {
        h = Generater2::DecorSeed(static_cast<uint8_t>(c), h);
    }
    // Adding a template child changes existing rooms: a hash of 17 picks child 1 of four, but
    // child 2 of five.
    return h % count;
}

void DressRoom(GameObject& room, int32_t seed) {
    for (Transform* t : room.GetComponentsInChildren<Transform>(true)) {
        const std::string& name = t->gameObject().name();
        for (std::string_view group : kGroups) {
            if (name == group) {
                const int count = static_cast<int>(t->children().size());
                const int keep = DecorChoice(seed, group, count);
                KeepOne(*t, keep);
                if (group == "Rugs") {
                    ColourRug(*t, DecorChoice(seed, "RugColours", kRugColourways));
                }
            }
        }
    }
}
