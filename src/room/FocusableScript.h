#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/All.h"

class ThingScript;

// A focus target: a thing the camera zooms to (furniture, a drawer, a lock,
// the exit). Targets nest along the scene tree. The class holds the view
// state shared by all of them: the current focus (none = room level), the
// room-level direction in 45-degree steps, the pan of a drag, and the
// objects hidden because the camera ran into them.
class FocusableScript : public engine::Behaviour {
  public:
    // Class-wide view state.
    static engine::Ref<FocusableScript> crntFocusble;
    static int crntDir;
    static float panValue;
    static bool crntCollider;
    static bool cameraMoving;
    static std::vector<engine::Ref<engine::GameObject>> colliderList;

    // Highest eye of the focus camera, and the room-level camera circle.
    static constexpr float kMaxEyeHeight = 2.25f;
    static constexpr float kRoomRadius = 2.0f;
    static constexpr float kRoomEyeHeight = 1.8f;
    static constexpr float kRoomLookHeight = 1.6f;

    float FocusHeight = 0;
    float FocusLength = 0;
    engine::Vector3 CenterOffset{0, 0, 0};
    // A lock's view: the camera comes along the direction FocusLength and
    // FocusHeight give only as near as lets these bounds (in the target's
    // axes) fill kFitAcross of the view's width or kFitUp of its height at
    // the camera's current shape, so the lock's controls are as large in
    // landscape as in portrait. Unset: FocusLength away.
    std::optional<std::pair<engine::Vector3, engine::Vector3>> fitBounds;
    static constexpr float kFitAcross = 0.84f;
    static constexpr float kFitUp = 0.66f;
    std::string EventType;
    ThingScript* thing = nullptr;

    // The focus centre in world space.
    engine::Vector3 Center() const;
    // Fits this view to what `what` draws (its meshes and world-space UI)
    // as well as to what it was fitted to before.
    void FitTo(const engine::GameObject& what);
    // The camera's shape the fitted views fit; set before each camera step.
    static void FitViewsTo(const engine::Camera& camera);
    // Where the camera stands to look at this target.
    engine::Vector3 CameraPos() const;
    // One camera step towards this target.
    void SetCamera(engine::Transform& camtrans, float maxEyeHeight, float leap);
    // Focuses the member of this target's chain that is a direct focus child
    // of the current focus; false when there is none.
    bool ChangeFocus();
    void SetFocus();
    // Whether this target's object is `obj` or one of its ancestors.
    bool IsChildOf(const engine::GameObject* obj) const;
    bool IsCurrentFocusble() const;
    int CountDepth() const;

    // One camera step for the current view; `leap` is the share of the way
    // to go (1 jumps).
    static void SetCamera(engine::Transform& camtrans, float leap);
    static void SetCrntFocus(FocusableScript* fs);
    // One focus level up; false at room level.
    static bool Back();
    static void Left();
    static void Right();
    static void Pan(float value);
    static void PanToDir();
    // Room level, facing `objtrns` from across the room.
    static void PanTarget(engine::Transform& objtrns);
    static FocusableScript* GetBackFocusable();
    static bool IsCrntChildOf(const engine::GameObject* obj);
    static bool IsCameraMoving();
    static FocusableScript* GetCurrent() { return crntFocusble.get(); }
    // The camera's trigger volume touched `hit`.
    static void HitCamera(engine::GameObject* hit);
    static void DispCplliderObjects();
    static void Clear();
    // The room-level direction nearest to looking at a world position from
    // across the room centre.
    static int DirectionFacing(const engine::Vector3& position);
};
