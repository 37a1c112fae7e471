/*
 * Decides when a run has come to the lock or the result screen it should stop at. Reached() is
 * polled: it looks at the current focus or at the top of the "root" view stack and answers false
 * until every condition holds, then stores the description and latches.
 */
#include "app/web/PageHold.h"

#include "menus/EndViewControllers.h"
#include "room/FocusableScript.h"
#include "room/LockScript.h"
#include "room/ThingScript.h"
#include "services/AdCard.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/Tween.h"

std::optional<PageHold::At> PageHold::Parse(std::string_view name) {
    if (name == "lock") {
        return At::Lock;
    }
    if (name == "result") {
        return At::Result;
    }
    return std::nullopt;
}

bool PageHold::Reached() {
    if (reached_) {
        return true;
    }
    if (at_ == At::Lock) {
        // A keyhole or a mark slot shows little of a lock: one with dials,
        // cells or sliders, still shut.
        const FocusableScript* focus = FocusableScript::GetCurrent();
        const LockScript* lock = focus && focus->thing ? focus->thing->locks : nullptr;
        // No focus, a focus without a thing and a thing without a lock all end up as a null lock,
        // which means not there yet.
        if (!lock || lock->unlock || FocusableScript::IsCameraMoving() ||
            lock->Type == LockScript::LockType::KeyItem ||
            lock->Type == LockScript::LockType::Mark) {
            return false;
        }
        what_ = "lock " + std::to_string(lock->Uid) + " (" + LockScript::TypeName(lock->Type) + ")";
    } else {
        using Kesto::UI::ViewControllerManager;
        const ViewControllerManager* root =
            ViewControllerManager::GetViewControllerManagerWithName("root");
        // A running transition, a queued request or an ad card would mean the screen is about to
        // change or is covered.
        if (!root || !root->IsReadyTransition() || !root->pendingRequests().empty() ||
            AdCard::Showing()) {
            return false;
        }
        const auto* result =
            dynamic_cast<const ResultViewController*>(root->GetStackTopViewController());
        // Its card and stars come in by tweens.
        if (!result || Kesto::UI::Tween::TargetIsPlaying(&result->gameObject(), "", true)) {
            return false;
        }
        what_ = "result";
    }
    reached_ = true;
    return true;
}
