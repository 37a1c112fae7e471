#pragma once

#include "engine/All.h"

// A hint marker in the UI layer that follows a room object or an inventory
// item on screen; hidden while its target cannot be seen.
class HintTarget : public engine::Behaviour {
  public:
    // Set by the game whenever it sets up a room.
    static engine::Ref<engine::Camera> uiCamera;
    static engine::Ref<engine::Camera> defaultCamera;

    engine::Ref<engine::GameObject> TargetObject;
    // In the target's local axes.
    engine::Vector3 TargetOffset{0, 0, 0};
    // Recompute every frame, even when the target has not moved.
    bool rebind = true;
    // The target's world position at the last update.
    engine::Vector3 position{0, 0, 0};

    void UpdatePosition();

    // A marker from `prefab` under `parent` that follows `target` (at
    // `offset` in its axes); null when the prefab is missing or fails.
    static HintTarget* Create(const std::shared_ptr<engine::Template>& prefab,
                              engine::Transform* parent, engine::GameObject* target,
                              engine::Vector3 offset);
};
