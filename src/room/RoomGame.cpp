/*
 * Supplies the default answers used when no controller is current and the shared path for playing
 * a clip. Objects call through Get or Play, which reach the controller's overrides if there is
 * one; PlaySound ends in PlayClip unless overridden.
 */
#include "room/RoomGame.h"

#include <set>

#include "room/GetableScript.h"
#include "room/ThingScript.h"

RoomGame* RoomGame::current_ = nullptr;

RoomGame::~RoomGame() {
    // A controller that has already been replaced must not clear its successor.
    if (current_ == this) {
        current_ = nullptr;
    }
}

RoomGame& RoomGame::Get() {
    static RoomGame defaults;
    return current_ != nullptr ? *current_ : defaults;
}

void RoomGame::GameEvent(engine::GameObject* /*obj*/, const std::string& eventType) {
    engine::Log::Info("EVENT:" + eventType);
}
GetableScript* RoomGame::GetFocusItem() {
    return nullptr;
}
bool RoomGame::IsItemFocus() {
    return GetFocusItem() != nullptr;
}
GetableScript* RoomGame::GetUseItem() {
    return nullptr;
}
bool RoomGame::IsInItemSlot(const ThingScript& /*thing*/) {
    return false;
}
bool RoomGame::Drop(engine::PointerEventData* /*eventData*/) {
    return false;
}
void RoomGame::OnFocusDrag(engine::PointerEventData& /*eventData*/) {}
void RoomGame::OnFocusDrop(engine::PointerEventData& /*eventData*/) {}
bool RoomGame::GetItem(GetableScript& /*item*/, bool /*isSwap*/) {
    return false;
}
void RoomGame::PutItem(GetableScript& item, engine::GameObject* anchor) {
    // The item is shown again, then hung under the anchor; a null anchor leaves it where it is.
    if (anchor != nullptr) {
        item.gameObject().SetActive(true);
        item.transform().SetParent(&anchor->transform(), false);
    }
}
void RoomGame::OnItem(int /*index*/) {}
void RoomGame::ProgressKeyLockArr(int /*uid*/, bool /*used*/) {}
void RoomGame::OnUnlocked(int /*uid*/) {}
void RoomGame::PlaySound(const std::string& name) {
    PlayClip(name);
}

void RoomGame::PlayClip(std::string_view name) {
    engine::Engine* engine = engine::Engine::currentOrNull();
    // Without a running engine there is no audio, so this returns before loading the clip.
    if (engine == nullptr || name.empty()) {
        return;
    }
    const std::string path = "Audio/" + std::string(name);
    if (auto clip = engine::Resources::Load<engine::AudioClip>(path)) {
        engine->audio().Play(*clip, 1, false);
        return;
    }
    static std::set<std::string> missing;
    // insert reports true for a new path only, so a repeated miss logs nothing.
    if (missing.insert(path).second) {
        engine::Log::Warning("Unknown sound: " + path);
    }
}
