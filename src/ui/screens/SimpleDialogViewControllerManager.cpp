/*
 * Keeps a tap mask and a dimming image in step with a stack of dialogs, and turns a tap beside
 * them into a back press. Update lets the base class advance its transition first, then derives
 * the mask from viewStack and the dimming from the focus screen. OnPointerClick filters a click
 * and hands it to the root manager, whose OnBack can come back down to the one here.
 */
#include "ui/screens/SimpleDialogViewControllerManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace Kesto::UI {

SimpleDialogViewControllerManager::~SimpleDialogViewControllerManager() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void SimpleDialogViewControllerManager::Awake() {
    ViewControllerManager::Awake();
    // A later manager does not displace the first; both teardown paths clear the pointer only if
    // it is their own.
    if (instance_ == nullptr) {
        instance_ = this;
    }
}

void SimpleDialogViewControllerManager::OnDestroy() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
    ViewControllerManager::OnDestroy();
}

void SimpleDialogViewControllerManager::Update() {
    ViewControllerManager::Update();
    engine::Image* image = fillImage.get();

    // The first frame applies the mask whatever the template said, so an
    // image authored as enabled does not swallow taps with no dialog open.
    const bool m = !viewStack.empty();
    if (m != touchMask || !maskApplied_) {
        maskApplied_ = true;
        touchMask = m;
        if (image != nullptr) {
            image->SetEnabled(m);
            image->color = engine::Color{0, 0, 0, 0};
        }
    }

    // A Part dialog leaves the target at 0, so the mask then takes taps while staying clear.
    const float target = GetFocusViewController(false) != nullptr ? FADESPEED : 0.0f;
    if (disp == target) {
        return;
    }
    const float step = engine::Time::deltaTime();
    // The clamp lands disp exactly on target, which the equality test above needs: 0.19 plus a
    // step of 0.03 is held to 0.2.
    disp = disp < target ? std::min(disp + step, target) : std::max(disp - step, target);
    if (image != nullptr) {
        image->color = engine::Math::ScaleColor(defaultFadeColor, disp / FADESPEED);
    }
}

bool SimpleDialogViewControllerManager::IsInsideDialog(const engine::GameObject* go) const {
    if (go == nullptr) {
        return false;
    }
    for (const ViewController* vc : viewStack) {
        if (go->transform().IsChildOf(&vc->transform())) {
            return true;
        }
    }
    return false;
}

void SimpleDialogViewControllerManager::OnPointerClick(engine::PointerEventData& e) {
    if (engine::Input::multiTouchEnabled() && engine::Input::touchCount() >= 2 &&
        e.pointerId != 0) {
        return;
    }
    if (!IsEventSystemEnabled()) {
        return;
    }
    // A click that bubbled up from a dialog's own graphics is no tap on the
    // mask.
    if (IsInsideDialog(e.pointerPressRaycast.gameObject)) {
        return;
    }
    if (ViewControllerManager* root = GetRootManager()) {
        root->OnBack();
    }
}

bool SimpleDialogViewControllerManager::OnBack() {
    // Read before the base call, because a pop takes its screen off viewStack at once. During a
    // transition the base returns false, yet an open dialog still uses up the press.
    const bool open = !viewStack.empty();
    const bool r = ViewControllerManager::OnBack();
    return open || r;
}

void SimpleDialogViewControllerManager::ReadTemplateFields(SimpleDialogViewControllerManager& vcm,
                                                           engine::FieldReader& f) {
    ViewControllerManager::ReadTemplateFields(vcm, f);
    f.ComponentRef<engine::Image>("fillImage",
                                  [&vcm](engine::Image* image) { vcm.fillImage = image; });
    vcm.defaultFadeColor = f.ColorValue("defaultFadeColor", vcm.defaultFadeColor);
}

}  // namespace Kesto::UI
