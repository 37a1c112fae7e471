/*
 * Projects a target's world point to the screen and then into the marker's parent rectangle,
 * hiding the marker when any needed piece is missing or the point lies behind the camera. Create
 * fills in the target and offset before the first UpdatePosition, which reads both.
 */
#include "room/HintTarget.h"

#include "room/RoomGame.h"

using engine::Vector3;

engine::Ref<engine::Camera> HintTarget::uiCamera;
engine::Ref<engine::Camera> HintTarget::defaultCamera;

void HintTarget::UpdatePosition() {
    engine::GameObject* target = TargetObject.get();
    if (target == nullptr) {
        return;
    }
    const Vector3 now = target->transform().position();
    if (!rebind && now == position) {
        return;
    }
    bool visible = false;
    const bool onUi = target->layer() == engine::Layers::UI;
    // Room targets are dropped while an item is in focus; targets on the UI layer are still
    // followed, through uiCamera.
    if (!RoomGame::Get().IsItemFocus() || onUi) {
        const engine::Camera* cam = onUi ? uiCamera.get() : defaultCamera.get();
        engine::RectTransform* rect = gameObject().rectTransform();
        engine::Transform* parent = transform().parent();
        auto* parentRect = parent != nullptr ? parent->gameObject().rectTransform() : nullptr;
        if (cam != nullptr && rect != nullptr && parentRect != nullptr) {
            // The offset turns with the target but is not scaled: a target at (1, 0, 2) turned 90
            // degrees about Y with offset (0, 0, 0.5) gives (1.5, 0, 2).
            const Vector3 p =
                cam->WorldToScreenPoint(now + target->transform().rotation() * TargetOffset);
            if (p.z > 0) {
                const engine::Canvas* canvas =
                    gameObject().GetComponentInParent<engine::Canvas>(true);
                const engine::Camera* canvasCamera =
                    canvas != nullptr ? canvas->eventCamera() : nullptr;
                engine::Vector2 local;
                if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                        *parentRect, {p.x, p.y}, canvasCamera, local)) {
                    rect->SetAnchoredPosition3D({local.x, local.y, -100});
                }
                // Stored only after a projection in front of the camera, so a failed attempt does
                // not count as up to date.
                position = now;
                visible = true;
            }
        }
    }
    gameObject().SetActive(visible);
}

HintTarget* HintTarget::Create(const std::shared_ptr<engine::Template>& prefab,
                               engine::Transform* parent, engine::GameObject* target,
                               engine::Vector3 offset) {
    if (!prefab) {
        return nullptr;
    }
    engine::GameObject* go = prefab->Instantiate(parent);
    if (!go) {
        return nullptr;
    }
    // The component may sit on an inactive child of the prefab; the returned marker is then that
    // child's, not the root's.
    auto* h = go->GetComponentInChildren<HintTarget>(true);
    if (!h) {
        h = go->AddComponent<HintTarget>();
    }
    h->TargetObject = target;
    h->TargetOffset = offset;
    h->UpdatePosition();
    return h;
}
