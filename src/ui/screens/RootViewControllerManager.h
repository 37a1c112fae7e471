#pragma once

#include <functional>

#include "ui/screens/ViewControllerManager.h"

namespace Kesto::UI {

// The top of the manager tree: its own manager, so every screen's
// GetRootManager() ends here. It adopts the screens placed under it in the
// scene and turns the back key into the tree's back handling. One per scene:
// a second one keeps its name registration but is no root.
class RootViewControllerManager : public ViewControllerManager {
  public:
    static RootViewControllerManager* instance() { return instance_; }

    // When set, replaces the default back handling of the back key.
    std::function<void(ViewControllerManager*)> onBackEvent;

    ~RootViewControllerManager() override;

    static void ReadTemplateFields(RootViewControllerManager& vcm, engine::FieldReader& f) {
        ViewControllerManager::ReadTemplateFields(vcm, f);
    }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

  private:
    static inline RootViewControllerManager* instance_ = nullptr;
};

}  // namespace Kesto::UI
