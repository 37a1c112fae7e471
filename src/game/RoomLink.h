#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/All.h"
#include "game/GameScript.h"
#include "json/JsonValue.h"

// Everything the controller asks of the room objects, in one place: the
// controller keeps thing and item pointers as handles and reaches their
// components only through these calls.
namespace RoomLink {

// Display geometry of a collectible (its catalogue record).
struct ItemGeometry {
    engine::Vector3 center{0, 0, 0};
    engine::Vector3 rotation{0, 0, 0};  // Euler degrees
    float scale = 1;
    engine::Vector3 frameOffset{0, 0, 0};
    float zoomScale = 1;
};

// ---- room building ----
void CreateRoomBuilder();
GameScript::UidTable CreateRoom(const Kesto::Util::JsonNode& dic);
Kesto::Util::JsonNode LoadRoomDictionary(const std::string& path);
// Why the built room cannot be won; empty when every thing it needs is there.
std::string UnbuiltThings(const Kesto::Util::JsonNode& dic, const GameScript::UidTable& table);

// ---- things ----
engine::GameObject& ObjectOf(const ThingScript* t);
engine::GameObject& ObjectOf(const GetableScript* g);
ThingScript* ThingOf(const GetableScript* g);
int32_t Uid(const ThingScript* t);
void SetUid(ThingScript* t, int32_t uid);
Kesto::Util::JsonNode Record(const ThingScript* t);
bool HasLock(const ThingScript* t);
bool IsCollectible(const ThingScript* t);
// Things in the subtree of `go` (its own included).
std::vector<ThingScript*> ThingsIn(engine::GameObject& go, bool includeInactive);
GetableScript* GetableAtOrAbove(engine::GameObject& go);
void ShowShadow(ThingScript* t, bool show);
void SetAllOpenable(ThingScript* t, bool open);
// The outermost focus target at or above the thing, or null.
engine::GameObject* RootFocusable(ThingScript* t);
bool PartsRootIsCollectible(ThingScript* t);
bool FocusCenterOffset(ThingScript* t, engine::Vector3& offset);

// ---- collectibles ----
bool IsGem(const GetableScript* g);
bool IsHourglass(const GetableScript* g);
bool IsGet(const GetableScript* g);
void SetGet(GetableScript* g, bool got);
ItemGeometry Geometry(const GetableScript* g);
void PlayGetSound(GetableScript* g);
bool IsRemovable(GetableScript* g);
void CloseItemOpenables(GetableScript* g);

// ---- slots and hint markers ----
void SetFrameIndex(engine::GameObject& frame, int index);
HintTarget* CreateHintTarget(const std::shared_ptr<engine::Template>& prefab,
                             engine::Transform* parent, engine::GameObject* target,
                             engine::Vector3 offset);
void DestroyHintTarget(HintTarget* h);
void UpdateHintTargets(const std::map<int32_t, HintTarget*>& targets);
void SetHintCameras(engine::Camera* defaultCamera, engine::Camera* uiCamera);

// ---- openables ----
bool OpenablesBusy();
void AbortOpenables();
void CloseOpenablesExceptFocus();
void ClearFocusAndOpenables();

// ---- focus camera ----
// Also keeps the view as wide as the content's focus distances expect.
void CameraStep(float leap);
// The demo sees the room from outside, as a doll's house; play from inside.
void ShowFromOutside(const engine::Vector3& eye);
void ShowFromInside();
bool HasFocus();
bool FocusBack();
void FocusLeft();
void FocusRight();
void SetPanValue(float v);
float PanValue();
void PanToDir();
void PanTarget(engine::Transform& target);
void SetFocus(engine::GameObject* focusTarget);
// Focuses the nearest focus target at or above `go`, when there is one.
void FocusNearest(engine::GameObject* go);

}  // namespace RoomLink
