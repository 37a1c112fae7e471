/*
 * Forwards the controller's requests to the room's components, so that callers can hold things and
 * items as plain handles. Many calls accept a null handle and answer with a neutral value such as
 * false, -1 or null, or do nothing. Little state is kept here: one room builder, made on demand.
 * Focus, openables and hint cameras live in static members of their own classes, so calls without
 * a handle act on the whole room.
 */
#include "game/RoomLink.h"

#include <cmath>

#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/HintTarget.h"
#include "room/ItemFrame.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/OutsideView.h"
#include "room/RoomScript.h"
#include "room/ThingScript.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;

namespace RoomLink {

namespace {

// The holder is created empty on the first call and lasts for the whole program; CreateRoom tests
// it before use.
std::unique_ptr<RoomScript>& Builder() {
    static std::unique_ptr<RoomScript> builder;
    return builder;
}

}  // namespace

// Assigning a new builder destroys the previous one along with whatever it held.
void CreateRoomBuilder() {
    Builder() = std::make_unique<RoomScript>();
}

// A null dictionary gives an empty table and leaves the builder alone. Otherwise the builder is
// made on first use, so calling CreateRoomBuilder beforehand is optional.
GameScript::UidTable CreateRoom(const JsonNode& dic) {
    if (!dic) {
        return {};
    }
    if (!Builder()) {
        CreateRoomBuilder();
    }
    return Builder()->CreateRoom(dic);
}

// A failed load is logged here and returned as null, which CreateRoom accepts.
JsonNode LoadRoomDictionary(const std::string& path) {
    std::string error;
    JsonNode room = RoomScript::LoadRoomDictionary(path, &error);
    if (!room) {
        engine::Log::Error(error);
    }
    return room;
}

std::string UnbuiltThings(const JsonNode& dic, const GameScript::UidTable& table) {
    return RoomScript::UnbuiltThings(dic, table);
}

// Unlike many calls below, both forms of ObjectOf need a non-null handle, since they have no
// object to return a reference to.
engine::GameObject& ObjectOf(const ThingScript* t) {
    return t->gameObject();
}
engine::GameObject& ObjectOf(const GetableScript* g) {
    return g->gameObject();
}
// Uses the linked thing when it is set and otherwise looks on the item's own object. The item must
// not be null, but the result can be.
ThingScript* ThingOf(const GetableScript* g) {
    return g->thing ? g->thing : g->GetComponent<ThingScript>();
}
int32_t Uid(const ThingScript* t) {
    return t ? t->uid : -1;
}
void SetUid(ThingScript* t, int32_t uid) {
    if (t) {
        t->uid = uid;
    }
}
JsonNode Record(const ThingScript* t) {
    return t ? t->raw : nullptr;
}
// Either the linked field or a lock component on the same object is enough; IsCollectible follows
// the same pattern.
bool HasLock(const ThingScript* t) {
    return t && (t->locks || t->GetComponent<LockScript>());
}
bool IsCollectible(const ThingScript* t) {
    return t && (t->getable || t->GetComponent<GetableScript>());
}
std::vector<ThingScript*> ThingsIn(engine::GameObject& go, bool includeInactive) {
    return go.GetComponentsInChildren<ThingScript>(includeInactive);
}
GetableScript* GetableAtOrAbove(engine::GameObject& go) {
    return go.GetComponentInParent<GetableScript>(true);
}
void ShowShadow(ThingScript* t, bool show) {
    if (t) {
        t->ShowShadow(show);
    }
}
void SetAllOpenable(ThingScript* t, bool open) {
    if (t) {
        t->SetAllOpenable(open);
    }
}
engine::GameObject* RootFocusable(ThingScript* t) {
    FocusableScript* f = t ? t->GetRootFocusable() : nullptr;
    return f ? &f->gameObject() : nullptr;
}
bool PartsRootIsCollectible(ThingScript* t) {
    ThingScript* root = t ? t->GetPartsRoot() : nullptr;
    return root && IsCollectible(root);
}
// Returns false and leaves `offset` untouched when the thing is null or has no focus target, so
// the caller's starting value survives.
bool FocusCenterOffset(ThingScript* t, engine::Vector3& offset) {
    FocusableScript* f = t ? (t->focus ? t->focus : t->GetComponent<FocusableScript>()) : nullptr;
    if (!f) {
        return false;
    }
    offset = f->CenterOffset;
    return true;
}

// The flag comes from the record of the item's `getable`, and a missing flag counts as false.
// IsHourglass reads the record of the thing instead.
bool IsGem(const GetableScript* g) {
    return g && g->getable && JsonPath::getBool(g->getable->raw, "IsGem", false);
}
bool IsHourglass(const GetableScript* g) {
    const ThingScript* t = g ? ThingOf(g) : nullptr;
    return t && JsonPath::getString(t->raw, "Thing") == "Hourglass";
}
bool IsGet(const GetableScript* g) {
    return g && g->isGet;
}
void SetGet(GetableScript* g, bool got) {
    if (g) {
        g->isGet = got;
    }
}
// A null item gives the defaults of ItemGeometry: scales of 1 and zero vectors.
ItemGeometry Geometry(const GetableScript* g) {
    ItemGeometry geo;
    if (!g) {
        return geo;
    }
    geo.center = g->Center();
    geo.rotation = g->Rotation();
    geo.scale = g->Scale();
    geo.frameOffset = g->FrameOffset();
    geo.zoomScale = g->ZoomScale();
    return geo;
}
void PlayGetSound(GetableScript* g) {
    if (g) {
        g->PlayGetSound();
    }
}
bool IsRemovable(GetableScript* g) {
    return g && g->IsRemovable();
}
// The argument is not used: the call goes to a static method that needs no item.
void CloseItemOpenables(GetableScript*) {
    OpenableScript::CloseItem();
}

void SetFrameIndex(engine::GameObject& frame, int index) {
    if (auto* f = frame.GetComponentInChildren<ItemFrame>(true)) {
        f->index = index;
    }
}
HintTarget* CreateHintTarget(const std::shared_ptr<engine::Template>& prefab,
                             engine::Transform* parent, engine::GameObject* target,
                             engine::Vector3 offset) {
    if (!prefab) {
        return nullptr;
    }
    engine::GameObject* go = prefab->Instantiate(parent);
    if (!go) {
        return nullptr;
    }
    // A marker already among the template's objects is used, inactive ones included; one is added
    // to the root only when there is none.
    auto* h = go->GetComponentInChildren<HintTarget>(true);
    if (!h) {
        h = go->AddComponent<HintTarget>();
    }
    h->TargetObject = target;
    h->TargetOffset = offset;
    // Called after the target and offset are set, so the marker is placed at once and need not
    // wait for the next UpdateHintTargets.
    h->UpdatePosition();
    return h;
}
void DestroyHintTarget(HintTarget* h) {
    if (h) {
        engine::Destroy(&h->gameObject());
    }
}
void UpdateHintTargets(const std::map<int32_t, HintTarget*>& targets) {
    for (const auto& [uid, h] : targets) {
        if (h) {
            h->UpdatePosition();
        }
    }
}
// Both cameras are static, so one call serves every marker, including those created later.
void SetHintCameras(engine::Camera* defaultCamera, engine::Camera* uiCamera) {
    HintTarget::defaultCamera = defaultCamera;
    HintTarget::uiCamera = uiCamera;
}

bool OpenablesBusy() {
    return OpenableScript::IsBussy();
}
void AbortOpenables() {
    OpenableScript::AbortClose();
}
void CloseOpenablesExceptFocus() {
    OpenableScript::CloseExceptFocusable(nullptr);
}
void ClearFocusAndOpenables() {
    FocusableScript::Clear();
    OpenableScript::Clear();
}

// Does nothing without a main camera. The cap reads the field of view after FitRoomFieldOfView has
// run, and SetCamera comes last so that it sees the final value.
void CameraStep(float leap) {
    if (engine::Camera* cam = engine::Camera::main()) {
        FitRoomFieldOfView(*cam);
        // On a wide (landscape) view the room shows less up and down rather
        // than bending its edges like a wide-angle lens.
        constexpr float kMaxAcross = 95 * engine::Math::kDeg2Rad;
        const float aspect = cam->aspect();
        const float up = cam->fieldOfView * engine::Math::kDeg2Rad;
        // Converts the vertical angle to the horizontal one and compares that with 95 degrees. At
        // an aspect of 16:9, 60 degrees up gives about 91.5 across and stays; 70 gives about
        // 102.4, so the vertical angle drops to about 63.1. Portrait and square views are never
        // capped.
        if (aspect > 1 && 2 * std::atan(std::tan(up / 2) * aspect) > kMaxAcross) {
            cam->fieldOfView =
                2 * std::atan(std::tan(kMaxAcross / 2) / aspect) * engine::Math::kRad2Deg;
        }
        FocusableScript::SetCamera(cam->transform(), leap);
    }
}
void ShowFromOutside(const engine::Vector3& eye) {
    ShowRoomFromOutside(eye);
}
void ShowFromInside() {
    ShowWholeRoom();
}
bool HasFocus() {
    return FocusableScript::GetCurrent() != nullptr;
}
bool FocusBack() {
    return FocusableScript::Back();
}
void FocusLeft() {
    FocusableScript::Left();
}
void FocusRight() {
    FocusableScript::Right();
}
void SetPanValue(float v) {
    FocusableScript::panValue = v;
}
float PanValue() {
    return FocusableScript::panValue;
}
void PanToDir() {
    FocusableScript::PanToDir();
}
void PanTarget(engine::Transform& target) {
    FocusableScript::PanTarget(target);
}
// Looks only at the object itself, while FocusNearest also climbs its parents. With a null object
// or no focus target found, both leave the current focus as it is.
void SetFocus(engine::GameObject* focusTarget) {
    if (auto* f = focusTarget ? focusTarget->GetComponent<FocusableScript>() : nullptr) {
        f->SetFocus();
    }
}
void FocusNearest(engine::GameObject* go) {
    if (auto* f = go ? go->GetComponentInParent<FocusableScript>() : nullptr) {
        f->SetFocus();
    }
}

}  // namespace RoomLink
