/*
 * Answers questions about the tree of things and switches shadows, openables and colliders in it.
 * GetPartsRoot is the base: it climbs from a part to the whole it belongs to, and GetGroupList
 * uses it to tell a whole's own parts from those of things nested inside it. Nothing is cached, so
 * each answer follows the current parents and components.
 */
#include "room/ThingScript.h"

#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"

using engine::GameObject;
using engine::Log;
using engine::PointerEventData;
using engine::Vector3;

std::string ThingScript::kindName() const {
    return Kesto::Util::JsonPath::getString(raw, "Thing", "");
}

bool ThingScript::HasLock() const {
    return locks != nullptr || GetComponent<LockScript>() != nullptr;
}

bool ThingScript::IsCollectible() const {
    return getable != nullptr || GetComponent<GetableScript>() != nullptr;
}

ThingScript* ThingScript::GetPartsRoot() {
    ThingScript* t = this;
    while (t != nullptr) {
        // The key's presence alone counts, whatever its value.
        const bool rootable = t->info != nullptr && t->info->raw != nullptr &&
                              t->info->raw->isObject() &&
                              t->info->raw->asObject().hasKey("Rootable");
        if (!t->isParts && !rootable) {
            return t;
        }
        engine::Transform* parent = t->transform().parent();
        if (parent == nullptr) {
            return nullptr;
        }
        // Looks at the direct parent only, so a plain object in between ends the walk with null.
        t = parent->gameObject().GetComponent<ThingScript>();
    }
    return nullptr;
}

std::vector<ThingScript*> ThingScript::GetGroupList(int32_t gid) {
    std::vector<ThingScript*> out;
    ThingScript* root = GetPartsRoot();
    if (root == nullptr) {
        return out;
    }
    for (ThingScript* t : root->gameObject().GetComponentsInChildren<ThingScript>()) {
        // The root test drops parts of another whole standing inside this one, which may use the
        // same group number.
        if (t->isParts && t->group == gid && t->GetPartsRoot() == root) {
            out.push_back(t);
        }
    }
    return out;
}

FocusableScript* ThingScript::GetRootFocusable() const {
    auto all = gameObject().GetComponentsInParent<FocusableScript>(true);
    return all.empty() ? nullptr : all.back();
}

ThingScript* ThingScript::FindThingInParent(std::string_view name) {
    // Starts at this thing itself and, unlike GetPartsRoot, climbs past objects that are not
    // things.
    for (engine::Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (ThingScript* ts = t->gameObject().GetComponent<ThingScript>()) {
            if (ts->kindName() == name) {
                return ts;
            }
        }
    }
    return nullptr;
}

void ThingScript::ShowShadow(bool show) {
    // Direct children only; shadows deeper down belong to other objects and stay as they are.
    for (engine::Transform* child : transform().children()) {
        const std::string& n = child->gameObject().name();
        if (n == "Shadow" || n == "RShadow") {
            child->gameObject().SetActive(show);
        }
    }
}

void ThingScript::SetAllOpenable(bool open) {
    for (OpenableScript* o : gameObject().GetComponentsInChildren<OpenableScript>(true)) {
        o->GroupOpen(open);
    }
}

void ThingScript::SetColliderEnable(GameObject* obj, bool enable) {
    if (obj == nullptr) {
        return;
    }
    // Only disabling is conditional: a solved lock loses its colliders like any other object, and
    // enabling works in either state.
    if (!enable) {
        const LockScript* lock = obj->GetComponent<LockScript>();
        if (lock != nullptr && !lock->unlock) {
            return;
        }
    }
    for (engine::Collider* c : obj->GetComponents<engine::Collider>()) {
        c->SetEnabled(enable);
    }
}
