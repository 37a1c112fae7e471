#include "room/ClickPassThrough.h"

#include <algorithm>
#include <vector>

void ClickPassThrough::OnPointerClick(engine::PointerEventData& e) {
    if (!raycaster) {
        if (engine::Camera* cam = engine::Camera::main()) {
            raycaster = cam->GetComponent<engine::PhysicsRaycaster>();
        }
    }
    if (!raycaster) {
        return;
    }
    std::vector<engine::RaycastResult> hits;
    raycaster->Raycast(e.position, hits);
    // Each hit goes to the click handler at or above it, every handler once
    // (colliders usually sit on children of the thing that handles them).
    std::vector<engine::Ref<engine::GameObject>> called;
    for (const engine::RaycastResult& hit : hits) {
        engine::GameObject* handler =
            engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(hit.gameObject);
        if (handler == nullptr || handler == &gameObject() ||
            std::find(called.begin(), called.end(), handler) != called.end()) {
            continue;
        }
        called.emplace_back(handler);
        // The handler sees the touch as if it had hit the room object.
        engine::PointerEventData passed = e;
        passed.pointerPressRaycast = hit;
        passed.pointerCurrentRaycast = hit;
        engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
            handler, [&passed](engine::IPointerClickHandler& h) { h.OnPointerClick(passed); });
    }
}
