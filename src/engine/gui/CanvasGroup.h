#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// An alpha that multiplies the alpha of a whole UI subtree, and switches for
// interaction and hit tests of that subtree.
class CanvasGroup : public Behaviour {
  public:
    CanvasGroup() { AddKinds(ComponentKind::kCanvasGroup); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the effect of groups above.
    bool ignoreParentGroups = false;

    // Product of the alphas of the groups at and above an object.
    static float EffectiveAlpha(const GameObject& go);
    static bool AllowsInteraction(const GameObject& go);
    static bool BlocksRaycasts(const GameObject& go);
};

}  // namespace engine
