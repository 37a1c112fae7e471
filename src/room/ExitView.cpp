/*
 * Gathers the bounds of the parts of an ExitFrame thing, apart from its Exit child, into its focus
 * target through FitTo, then centres that target on them.
 */
#include "room/ExitView.h"

#include "room/FocusableScript.h"
#include "room/ThingScript.h"

void FitExitView(engine::GameObject& room) {
    for (ThingScript* frame : room.GetComponentsInChildren<ThingScript>(true)) {
        FocusableScript* view = frame->focus;
        if (view == nullptr || frame->kindName() != "ExitFrame") {
            continue;
        }
        for (engine::Transform* child : frame->transform().children()) {
            const auto* part = child->gameObject().GetComponent<ThingScript>();
            if (part == nullptr || part->kindName() != "Exit") {
                view->FitTo(child->gameObject());
            }
        }
        // With no bounds gathered CenterOffset stays as it was; its z is not touched either way.
        if (view->fitBounds) {
            const auto& [lo, hi] = *view->fitBounds;
            view->CenterOffset.x = (lo.x + hi.x) / 2;
            view->CenterOffset.y = (lo.y + hi.y) / 2;
        }
    }
}
