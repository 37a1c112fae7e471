#include "engine/gui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Visits the enabled groups at and above `go`, nearest first, up to and
// including the level of a group that ignores its parents; a visit returning
// false ends the walk.
template <class Visit>
void WalkGroupsUp(const GameObject& go, Visit visit) {
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        if (!t->gameObject().HasKinds(ComponentKind::kCanvasGroup)) {
            continue;
        }
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) {
                continue;
            }
            if (!visit(*g)) {
                return;
            }
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    float a = 1;
    WalkGroupsUp(go, [&a](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
    bool allowed = true;
    WalkGroupsUp(go, [&allowed](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& go) {
    bool blocks = true;
    WalkGroupsUp(go, [&blocks](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

}  // namespace engine
