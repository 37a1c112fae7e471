/*
 * Lets the first manager to wake become the root, its own manager, and polls the back key each
 * frame. Later ones leave instance_ alone, and only the root itself clears it.
 */
#include "ui/screens/RootViewControllerManager.h"

#include "engine/core/Engine.h"

namespace Kesto::UI {

RootViewControllerManager::~RootViewControllerManager() {
    // Covers a root that is deleted without OnDestroy having cleared the pointer.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void RootViewControllerManager::Awake() {
    ViewControllerManager::Awake();
    if (instance_ == nullptr) {
        instance_ = this;
        manager = this;
    }
}

void RootViewControllerManager::OnDestroy() {
    if (instance_ == this) {
        instance_ = nullptr;
        manager = nullptr;
    }
    ViewControllerManager::OnDestroy();
}

void RootViewControllerManager::Start() {
    InstantiateSetup();
}

void RootViewControllerManager::Update() {
    ViewControllerManager::Update();
    // The back key is ignored while the event system is disabled.
    if (IsEventSystemEnabled() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (onBackEvent) {
            onBackEvent(this);
        } else {
            OnBack();
        }
    }
}

}  // namespace Kesto::UI
