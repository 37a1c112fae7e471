#include "room/ClickPassThrough.h"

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
    // The nearest room object that handles clicks takes it, as a touch
    // without the UI element would have; handing it to every object along
    // the ray would work several things at once.
    for (const engine::RaycastResult& hit : hits) {
        engine::GameObject* handler =
            engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(hit.gameObject);
        if (handler == nullptr || handler == &gameObject()) {
            continue;
        }
        // The handler sees the touch as if it had hit the room object.
        engine::PointerEventData passed = e;
        passed.pointerPressRaycast = hit;
        passed.pointerCurrentRaycast = hit;
        engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
            handler, [&passed](engine::IPointerClickHandler& h) { h.OnPointerClick(passed); });
        return;
    }
}
