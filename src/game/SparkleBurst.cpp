/*
 * Places a short effect over a room point by turning the world point into a screen point and that
 * into a point of the UI layer. At gives up quietly whenever one of these steps fails. Each burst
 * gets a timed destruction and an entry in Live, through which ClearAll can end it early.
 */
#include "game/SparkleBurst.h"

#include <vector>

#include "ui/tween/Tween.h"

namespace SparkleBurst {

namespace {
constexpr const char* kTemplate = "Prefabs/Effects/SparkleBurst";
// Longer than the burst's emission plus its particles' longest life.
constexpr float kLifetime = 1.5f;

// The references go empty once their object is destroyed, so an entry may outlast its burst
// without dangling.
std::vector<engine::Ref<engine::GameObject>>& Live() {
    static std::vector<engine::Ref<engine::GameObject>> live;
    return live;
}
}  // namespace

void At(engine::Vector3 worldPoint, engine::RectTransform& layer) {
    const engine::Camera* cam = engine::Camera::main();
    const auto prefab = engine::Resources::Load<engine::Template>(kTemplate);
    if (cam == nullptr || !prefab) {
        return;
    }
    const engine::Vector3 screen = cam->WorldToScreenPoint(worldPoint);
    // The z value is the depth in front of the camera; a point behind it would still give x and y,
    // but in a misleading place.
    if (screen.z <= 0) {
        return;
    }
    engine::Canvas* canvas = layer.gameObject().GetComponentInParent<engine::Canvas>();
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            layer, {screen.x, screen.y}, canvas ? canvas->eventCamera() : nullptr, local)) {
        return;
    }
    engine::GameObject* burst = prefab->Instantiate(&layer);
    if (burst == nullptr) {
        return;
    }
    if (engine::RectTransform* rt = burst->rectTransform()) {
        // The local point is measured from the layer's pivot.
        rt->SetAnchors(layer.pivot(), layer.pivot());
        rt->SetAnchoredPosition(local);
    }
    Kesto::UI::Tween::TargetPlayLabel(burst, "Burst", false, true);
    engine::Destroy(burst, kLifetime);
    // Drops the entries of finished bursts on each new one, so the list does not grow through a
    // long level.
    std::erase_if(Live(), [](const engine::Ref<engine::GameObject>& r) { return !r; });
    Live().emplace_back(burst);
}

void ClearAll() {
    for (const engine::Ref<engine::GameObject>& r : Live()) {
        if (engine::GameObject* go = r.get()) {
            engine::Destroy(go);
        }
    }
    Live().clear();
}

}  // namespace SparkleBurst
