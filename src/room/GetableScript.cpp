/*
 * Answers how an item is shown from its getable record, partly from parsed fields and partly from
 * raw JSON, with neutral defaults when there is no record. DoGet asks RoomGame first, then strips
 * what belongs to the room and cuts the owner link; isGet is set there and not cleared in this
 * code.
 */
#include "room/GetableScript.h"

#include "json/JsonPath.h"
#include "room/OpenableScript.h"
#include "room/RoomGame.h"
#include "room/ThingScript.h"

using engine::Vector3;
using Kesto::Util::JsonPath;

ThingScript* GetableScript::Thing() const {
    return thing != nullptr ? thing : GetComponent<ThingScript>();
}

bool GetableScript::IsGem() const {
    return getable != nullptr && JsonPath::getBool(getable->raw, "IsGem", false);
}

bool GetableScript::IsHourglass() const {
    const ThingScript* t = Thing();
    return t != nullptr && JsonPath::getString(t->raw, "Thing") == "Hourglass";
}

Vector3 GetableScript::Center() const {
    return getable != nullptr ? getable->center : Vector3{0, 0, 0};
}

Vector3 GetableScript::Rotation() const {
    return getable != nullptr ? getable->rotation : Vector3{0, 0, 0};
}

float GetableScript::Scale() const {
    return getable != nullptr ? getable->scale : 1.0f;
}

Vector3 GetableScript::FrameOffset() const {
    return getable != nullptr ? JsonPath::getVector3(getable->raw, "FrameOffset", Vector3{0, 0, 0})
                              : Vector3{0, 0, 0};
}

Vector3 GetableScript::FrameRotation() const {
    return getable != nullptr
               ? JsonPath::getVector3(getable->raw, "FrameRotation", Vector3{0, 0, 0})
               : Vector3{0, 0, 0};
}

// Falls back to Scale(): a record with scale 0.5 and no ZoomScale entry gives 0.5, and no record
// gives 1.
float GetableScript::ZoomScale() const {
    return getable != nullptr ? JsonPath::getFloat(getable->raw, "ZoomScale", Scale()) : Scale();
}

bool GetableScript::DoGet(bool isSwap) {
    // The flag is tested first, so an item already taken does not reach GetItem a second time.
    if (isGet || !RoomGame::Get().GetItem(*this, isSwap)) {
        return false;
    }
    isGet = true;
    // The room's touch pad and glint have no place in the slot bar.
    for (const char* extra : {"TouchPad", "Glint"}) {
        if (engine::Transform* t = transform().Find(extra)) {
            engine::Destroy(&t->gameObject());
        }
    }
    // Works on the linked thing only; an item that Thing() would find through its component skips
    // this.
    if (thing != nullptr) {
        if (OpenableScript* owner = thing->owner.get()) {
            owner->RemoveDependency(thing);
        }
    }
    engine::Log::Info("GET:" + gameObject().name());
    return true;
}

void GetableScript::PlayGetSound() const {
    const std::string se =
        getable != nullptr ? JsonPath::getString(getable->raw, "GetSE", "") : std::string();
    // A missing record, a missing entry and an empty GetSE all end in the default sound.
    RoomGame::Play(se.empty() ? "SE_PartsSet" : se);
}

bool GetableScript::IsRemovable() const {
    // Inactive children count too. A single uid of 0 or more keeps the item; with none, the answer
    // is true.
    for (const ThingScript* t : gameObject().GetComponentsInChildren<ThingScript>(true)) {
        if (t->uid >= 0) {
            return false;
        }
    }
    return true;
}
