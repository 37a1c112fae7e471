// What a touch on a room thing does: ThingClick decides by the focus and
// the selected item whether it moves the view, works a lock, passes on to a
// nearby thing, or acts through TouchAction, which takes a collectible or
// opens and closes a drawer, door or lid (OpenableScript::Action).
#include <algorithm>

#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/ItemViews.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/RoomGame.h"
#include "room/ThingScript.h"

using engine::GameObject;
using engine::Log;
using engine::PointerEventData;
using engine::Vector3;

namespace {

// Radius of the cast that finds what a touch on a plain object was meant for.
constexpr float kTouchSphereRadius = 0.5f;
// Widest angle between a touch and a small thing that takes it instead.
constexpr float kNearTouchDegrees = 10.0f;

const engine::Camera* PressCamera(const PointerEventData& e) {
    const engine::Camera* cam = e.pressEventCamera();
    return cam != nullptr ? cam : engine::Camera::main();
}

ThingScript* ThingOf(GameObject* go) {
    return go != nullptr ? go->GetComponentInParent<ThingScript>(true) : nullptr;
}

// The lock in view whose input a press began on: a drag from there works
// the lock rather than the view.
LockScript* LockInView(const PointerEventData& e) {
    GameObject* pressed = e.pointerPressRaycast.gameObject;
    LockScript* lock = pressed != nullptr ? pressed->GetComponentInParent<LockScript>() : nullptr;
    return lock != nullptr && !lock->IsUnlock() &&
                   FocusableScript::IsCrntChildOf(&lock->gameObject())
               ? lock
               : nullptr;
}

// The places items lie in ("Spot", a touch area around each) take only the
// touches that would land on what holds the items, or on nothing: one that
// meets a thing of its own (another item, a box beside it) is meant for
// that.
GameObject* PastSpot(const PointerEventData& e, GameObject* pressed) {
    const engine::Camera* cam = PressCamera(e);
    if (pressed == nullptr || pressed->name() != "Spot" || cam == nullptr) {
        return pressed;
    }
    const Vector3 from = cam->transform().position();
    auto hits = engine::Physics::RaycastAll(
        engine::Ray(from, engine::Math::Normalize(e.pointerPressRaycast.worldPosition - from)));
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return a.distance < b.distance; });
    const engine::Transform* holder = pressed->transform().parent()->parent();
    for (const auto& hit : hits) {
        GameObject* go = hit.gameObject();
        if (go->name() != "Spot") {
            const ThingScript* of = ThingOf(go);
            return of == nullptr || (holder != nullptr && holder->IsChildOf(&of->transform()))
                       ? pressed
                       : go;
        }
    }
    return pressed;
}

}  // namespace

void ThingScript::OnPointerDown(PointerEventData& e) {
    if (GameObject* pressed = e.pointerPressRaycast.gameObject) {
        if (LockScript* lock = pressed->GetComponentInParent<LockScript>()) {
            lock->PressStarted();
        }
    }
}

void ThingScript::OnPointerClick(PointerEventData& e) {
    GameObject* target = PastSpot(e, e.pointerPressRaycast.gameObject);
    if (ThingScript* other = ThingOf(target); other != nullptr && other != this) {
        other->ThingClick(&e, target);
        return;
    }
    ThingClick(&e, target);
}

void ThingScript::OnDrag(PointerEventData& e) {
    if (LockScript* lock = LockInView(e);
        lock != nullptr && lock->DragControl(e.pointerPressRaycast.gameObject, e)) {
        return;
    }
    RoomGame::Get().OnFocusDrag(e);
}

void ThingScript::OnDrop(PointerEventData& e) {
    // Never the flick that goes back when it began on a lock's input.
    if (LockScript* lock = LockInView(e);
        lock != nullptr && lock->DragControl(e.pointerPressRaycast.gameObject, e)) {
        return;
    }
    RoomGame::Get().OnFocusDrop(e);
}

void ThingScript::ThingClick(PointerEventData* eventData, GameObject* target) {
    if (OpenableScript::IsBussy()) {
        Log::Info("Is Openable Byssy...");
        return;
    }
    RoomGame& game = RoomGame::Get();
    if (game.Drop(eventData)) {
        return;
    }
    Log::Info("ThingClick:" + gameObject().name());
    if (game.GetFocusItem() != nullptr) {
        TouchAction(true, target, eventData);
        return;
    }
    if (game.IsInItemSlot(*this)) {
        Log::Info("IsInItemSlot : TouchAction");
        return;
    }
    if (UseSelectedItem(game, target)) {
        return;
    }
    FocusableScript* current = FocusableScript::GetCurrent();
    bool act = false;
    if (current == nullptr) {
        act = TouchInRoom(eventData);
    } else if (FocusableScript::IsCrntChildOf(&gameObject())) {
        // What holds an item out of sight from here, open, comes close.
        if (ComeToItemOutOfSight(gameObject())) {
            return;
        }
        act = TouchInFocus(eventData, target);
    } else {
        act = TouchBesideFocus(*current, eventData);
    }
    if (act) {
        TouchAction(false, target, eventData);
    }
}

// A selected item touched onto the lock it fits works at once, from
// whatever view the lock is seen in.
bool ThingScript::UseSelectedItem(RoomGame& game, GameObject* target) {
    GetableScript* use = game.GetUseItem();
    if (use == nullptr || target == nullptr) {
        return false;
    }
    LockScript* lock = target->GetComponentInParent<LockScript>();
    if (lock == nullptr || !lock->UseItem(*use, target)) {
        return false;
    }
    Log::Info("USE:" + use->gameObject().name());
    return true;
}

// Nothing in focus: the touch focuses the thing's view, else passes to
// what it was meant for; only a collectible takes it itself.
bool ThingScript::TouchInRoom(PointerEventData* eventData) {
    if (FocusableScript* root = GetRootFocusable()) {
        root->SetFocus();
        return false;
    }
    if (getable == nullptr) {
        PassToNearby(eventData);
        return false;
    }
    Log::Info("Room Direct : TouchAction");
    return true;
}

// A plain object: the touch was probably meant for something near it,
// found by a fat cast along the touch.
void ThingScript::PassToNearby(PointerEventData* eventData) {
    if (eventData == nullptr) {
        return;
    }
    const engine::Camera* cam = PressCamera(*eventData);
    if (cam == nullptr) {
        return;
    }
    const Vector3 from = cam->transform().position();
    const Vector3 dir =
        engine::Math::Normalize(eventData->pointerPressRaycast.worldPosition - from);
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(engine::Ray(from, dir), kTouchSphereRadius, hit)) {
        GameObject* hitObject = hit.gameObject();
        ThingScript* other = ThingOf(hitObject);
        if (hitObject != eventData->pointerCurrentRaycast.gameObject && other != nullptr &&
            other != this) {
            other->ThingClick(nullptr, hitObject);
        }
    }
}

// Inside the view in focus: a part of a collectible with a lock hands the
// touch to the collectible; a thing with a view of its own moves the focus
// there; anything else acts.
bool ThingScript::TouchInFocus(PointerEventData* eventData, GameObject* target) {
    if (GetComponentInParent<GetableScript>(true) != nullptr &&
        GetComponentInParent<LockScript>(true) != nullptr) {
        ThingScript* root = GetPartsRoot();
        if (root != nullptr && root != this) {
            root->ThingClick(eventData, target);
            return false;
        }
    } else if (FocusableScript* fs = GetComponentInParent<FocusableScript>(true)) {
        if (fs->ChangeFocus()) {
            return false;
        }
    }
    Log::Info("TouchAction");
    return true;
}

// Outside the view in focus: a thing around it steps back out; otherwise
// the touch focuses the thing's view, passes to a small thing in the
// current view, or (a collectible) acts.
bool ThingScript::TouchBesideFocus(FocusableScript& current, PointerEventData* eventData) {
    FocusableScript* back = FocusableScript::GetBackFocusable();
    if (back != nullptr && back->IsChildOf(&gameObject())) {
        StepBack(current);
        return false;
    }
    // So does a touch beside it on the furniture that holds what holds it
    // (a shelf under a box's lock).
    if (current.thing != nullptr && current.thing->locks != nullptr && getable == nullptr &&
        locks == nullptr && current.transform().IsChildOf(&transform())) {
        Log::Info("LOCKFOCUS:" + current.gameObject().name());
        return false;
    }
    if (FocusableScript* root = GetRootFocusable()) {
        root->SetFocus();
        return false;
    }
    if (getable == nullptr) {
        if (eventData != nullptr) {
            NearTouchCheck(eventData, &current.gameObject());
        }
        return false;
    }
    Log::Info("Room Direct Othe Focus: TouchAction");
    return true;
}

// Out of the view in focus to this thing's; a lock in view keeps the view
// until it is solved or left.
void ThingScript::StepBack(FocusableScript& current) {
    if (current.thing != nullptr && current.thing->locks != nullptr && getable == nullptr &&
        locks == nullptr) {
        Log::Info("LOCKFOCUS:" + current.gameObject().name());
        return;
    }
    FocusableScript::Back();
    if (FocusableScript* fs = GetComponentInParent<FocusableScript>(true)) {
        fs->ChangeFocus();
    }
}

void ThingScript::TouchAction(bool isItemFocusMode, GameObject* clickObjeck,
                              PointerEventData* eventData) {
    ThingScript* t = this;
    while (t != nullptr) {
        if (t->locks != nullptr && t->locks->TouchLock(RoomGame::Get().GetUseItem(), clickObjeck) &&
            t->isParts) {
            return;
        }
        if (isItemFocusMode) {
            if (t->openable != nullptr && t->openable->Action(true)) {
                return;
            }
            if (t->getable != nullptr && !t->getable->DoGet(false)) {
                return;
            }
        } else {
            // A collectible is taken whole by touching any of its parts,
            // unless it is itself the focus.
            ThingScript* root = t->GetPartsRoot();
            FocusableScript* current = FocusableScript::GetCurrent();
            if (root != nullptr &&
                (current == nullptr || &current->gameObject() != &root->gameObject()) &&
                root->getable != nullptr && root->getable->DoGet(false)) {
                return;
            }
            if (t->openable != nullptr && !t->openable->InAction()) {
                if (t->openable->isOpen && t->NearTouchCheck(eventData, &t->gameObject())) {
                    return;
                }
                if (t->openable->Action(false)) {
                    return;
                }
            }
        }
        if (!t->outside) {
            return;
        }
        engine::Transform* parent = t->transform().parent();
        ThingScript* next =
            parent != nullptr ? parent->gameObject().GetComponent<ThingScript>() : nullptr;
        if (next == t) {
            return;
        }
        t = next;
    }
}

bool ThingScript::NearTouchCheck(PointerEventData* eventData, GameObject* target) {
    if (eventData == nullptr || target == nullptr) {
        return false;
    }
    const engine::Camera* cam = PressCamera(*eventData);
    if (cam == nullptr) {
        return false;
    }
    const Vector3 campos = cam->transform().position();
    const Vector3 touchvec =
        engine::Math::Normalize(eventData->pointerPressRaycast.worldPosition - campos);
    auto tryAll = [&](auto components, const char* message) {
        for (auto* c : components) {
            if (&c->gameObject() == target || c->thing == nullptr) {
                continue;
            }
            if (NearChiledTouchCheck(eventData, campos, touchvec, *c->thing, target)) {
                Log::Info(message);
                return true;
            }
        }
        return false;
    };
    return tryAll(target->GetComponentsInChildren<GetableScript>(),
                  "NearTouchCheck:GetableScript") ||
           tryAll(target->GetComponentsInChildren<OpenableScript>(),
                  "NearTouchCheck:OpenableScript") ||
           tryAll(target->GetComponentsInChildren<FocusableScript>(),
                  "NearTouchCheck:FocusableScript");
}

bool ThingScript::NearChiledTouchCheck(PointerEventData* eventData, const Vector3& campos,
                                       const Vector3& touchvec, ThingScript& entry,
                                       GameObject* /*target*/) {
    const Vector3 dir = engine::Math::Normalize(entry.transform().position() - campos);
    if (!(engine::Math::Angle(touchvec, dir) < kNearTouchDegrees)) {
        return false;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine::Ray(campos, dir), hit)) {
        return false;
    }
    // The place it lies in counts as the item.
    const engine::Transform* at = hit.transform();
    const bool place = at->gameObject().name() == "Spot" && at->parent() != nullptr &&
                       at->parent() == entry.transform().parent();
    if (!place && !at->IsChildOf(&entry.transform())) {
        return false;
    }
    entry.ThingClick(eventData, hit.gameObject());
    return true;
}
