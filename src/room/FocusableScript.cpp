/*
 * Keeps track of which focus target the player looks at and moves the camera towards it step by
 * step. The navigation state is class-wide: one current target, or none for the room view, where
 * crntDir and panValue give the angle instead. Apart from the reset in Clear, focus changes go
 * through SetCrntFocus, which swaps colliders and starts a move; later SetCamera calls ease the
 * camera in and send the target's event on arrival. HitCamera can end a move early or hide things
 * in the way, and DispCplliderObjects shows those again on the return to the room.
 */
#include "room/FocusableScript.h"

#include <algorithm>
#include <cmath>

#include "room/OpenableScript.h"
#include "room/RoomGame.h"
#include "room/SceneDump.h"
#include "room/ThingScript.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

engine::Ref<FocusableScript> FocusableScript::crntFocusble;
int FocusableScript::crntDir = 0;
float FocusableScript::panValue = 0;
bool FocusableScript::crntCollider = false;
bool FocusableScript::cameraMoving = false;
std::vector<engine::Ref<GameObject>> FocusableScript::colliderList;

namespace {

// The class-wide lists and fields below belong to the running engine.
[[maybe_unused]] const bool kScopedToTheEngine =
    engine::EngineScopedState::Register(&FocusableScript::Clear);

constexpr float kArrived = 0.01f;

// Tangents of half the camera's angles across and up that fitted views fit
// (zero until a camera step sets them).
float gTanAcross = 0;
float gTanUp = 0;

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The nearest focus target on `t`'s parent or above.
FocusableScript* ParentFocus(const Transform& t) {
    Transform* parent = t.parent();
    return parent != nullptr ? parent->gameObject().GetComponentInParent<FocusableScript>(true)
                             : nullptr;
}

}  // namespace

// The offset turns with the object but is not scaled by it.
Vector3 FocusableScript::Center() const {
    return transform().position() + transform().rotation() * CenterOffset;
}

Vector3 FocusableScript::CameraPos() const {
    const Vector3 c = Center();
    const float yaw = transform().eulerAngles().y * engine::Math::kDeg2Rad;
    const Vector3 away{std::sin(yaw) * FocusLength, FocusHeight, std::cos(yaw) * FocusLength};
    const float authored = engine::Math::Magnitude(away);
    // Without bounds or camera tangents the authored distance is used as it stands. The test on
    // its length also keeps the division below from dividing by zero.
    if (!fitBounds || gTanAcross <= 0 || gTanUp <= 0 || authored <= 0) {
        return c + away;
    }
    // The nearest distance at which every corner of the bounds lies within
    // the fitted share of the view, seen as the camera will look at `c`.
    const Vector3 back = away * (1 / authored);
    const engine::Quaternion look = engine::Math::LookRotation(back * -1.0f);
    const Vector3 right = look * Vector3{1, 0, 0};
    const Vector3 up = look * Vector3{0, 1, 0};
    constexpr float kNearest = 0.12f;
    float distance = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{(i & 1) ? fitBounds->second.x : fitBounds->first.x,
                            (i & 2) ? fitBounds->second.y : fitBounds->first.y,
                            (i & 4) ? fitBounds->second.z : fitBounds->first.z};
        const Vector3 v = transform().TransformPoint(local) - c;
        const float towards = Dot(v, back);
        // A corner that lies t towards the camera and r to the side is seen at depth distance - t,
        // so it fits once distance >= t + r / (share * tangent). With t = 0.2, r = 0.3 and a
        // product of 0.5 that is 0.2 + 0.6 = 0.8. The kNearest term keeps the camera in front of
        // the closest corner even when r is 0.
        distance = std::max({distance, towards + kNearest,
                             towards + std::abs(Dot(v, right)) / (kFitAcross * gTanAcross),
                             towards + std::abs(Dot(v, up)) / (kFitUp * gTanUp)});
    }
    return c + back * distance;
}

// Repeated calls widen the same box, so several objects can be fitted together. The box is kept in
// this object's local space, and CameraPos turns it back into world space.
void FocusableScript::FitTo(const GameObject& what) {
    std::optional<std::pair<Vector3, Vector3>>& box = fitBounds;
    for (const engine::Transform* t : what.GetComponentsInChildren<engine::Transform>(true)) {
        const WorldBounds b = RendererBounds(t->gameObject());
        if (!b.valid) {
            continue;
        }
        // All eight corners are needed: a box aligned to the world axes is generally turned in
        // local space, so its min and max corners alone would not give the local extremes.
        for (int i = 0; i < 8; ++i) {
            const Vector3 p = transform().InverseTransformPoint({(i & 1) ? b.max.x : b.min.x,
                                                                 (i & 2) ? b.max.y : b.min.y,
                                                                 (i & 4) ? b.max.z : b.min.z});
            if (!box) {
                box = std::pair{p, p};
            }
            box->first = {std::min(box->first.x, p.x), std::min(box->first.y, p.y),
                          std::min(box->first.z, p.z)};
            box->second = {std::max(box->second.x, p.x), std::max(box->second.y, p.y),
                           std::max(box->second.z, p.z)};
        }
    }
}

// Half the vertical angle gives the upward tangent, and the aspect scales it across: 60 degrees at
// aspect 0.5 gives about 0.577 up and 0.289 across. A change of screen shape reaches fitted views
// only through another call.
void FocusableScript::FitViewsTo(const engine::Camera& camera) {
    gTanUp = std::tan(camera.fieldOfView / 2 * engine::Math::kDeg2Rad);
    gTanAcross = gTanUp * camera.aspect();
}

void FocusableScript::SetCamera(Transform& camtrans, float maxEyeHeight, float leap) {
    if (crntCollider) {
        // Stopped short by something in the way: this is as close as the
        // view comes, so it has arrived (the exit's view must still fire).
        if (cameraMoving) {
            // Cleared before the event goes out, so the event is sent once per move and a focus
            // change made while it is handled keeps its own moving flag.
            cameraMoving = false;
            if (!EventType.empty()) {
                RoomGame::Get().GameEvent(&gameObject(), EventType);
            }
        }
        return;
    }
    const Vector3 c = Center();
    Vector3 p = CameraPos();
    p.y = std::min(p.y, maxEyeHeight);
    // Each call covers the share `leap` of what is left, so the camera nears the target without
    // landing on it; the kArrived test below ends the move. At a leap of 0.1, a gap of 1 drops
    // under 0.01 after 44 calls.
    camtrans.SetPosition(engine::Math::Lerp(camtrans.position(), p, leap));
    if (c != p) {
        camtrans.SetRotation(
            engine::Math::Lerp(camtrans.rotation(), engine::Math::LookRotation(c - p), leap));
    }
    if (cameraMoving && engine::Math::Distance(camtrans.position(), p) < kArrived) {
        camtrans.SetPosition(p);
        cameraMoving = false;
        if (!EventType.empty()) {
            RoomGame::Get().GameEvent(&gameObject(), EventType);
        }
    }
}

// Goes one level deeper towards this target, not straight to it: it climbs until it finds the
// ancestor directly below the current focus. From the room view, choosing a drawer inside a desk
// focuses the desk first. False when the current focus is not above this target.
bool FocusableScript::ChangeFocus() {
    FocusableScript* f = this;
    FocusableScript* current = GetCurrent();
    while (f->transform().parent() != nullptr) {
        FocusableScript* p = ParentFocus(f->transform());
        // This comes before the null test because in the room view both are null, and that is a
        // match.
        if (p == current) {
            f->SetFocus();
            return true;
        }
        if (p == nullptr) {
            return false;
        }
        f = p;
    }
    return false;
}

void FocusableScript::SetFocus() {
    SetCrntFocus(this);
}

// True when `obj` is this object or lies anywhere beneath it; false for null.
bool FocusableScript::IsChildOf(const GameObject* obj) const {
    for (const Transform* t = obj != nullptr ? &obj->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (&t->gameObject() == &gameObject()) {
            return true;
        }
    }
    return false;
}

bool FocusableScript::IsCurrentFocusble() const {
    return GetCurrent() == this;
}

int FocusableScript::CountDepth() const {
    return static_cast<int>(gameObject().GetComponentsInParent<FocusableScript>(true).size());
}

void FocusableScript::SetCamera(Transform& camtrans, float leap) {
    if (FocusableScript* current = GetCurrent()) {
        current->SetCamera(camtrans, kMaxEyeHeight, leap);
        return;
    }
    const Vector3 look{0, kRoomLookHeight, 0};
    // One direction is 45 degrees, and panValue adds a fraction of one: crntDir 2 with panValue
    // 0.5 gives 112.5 degrees. Sine and cosine repeat, so crntDir may run below 0 or above 7.
    const float theta = (panValue + static_cast<float>(crntDir)) * 45.0f * engine::Math::kDeg2Rad;
    const Vector3 p{kRoomRadius * std::sin(theta), kRoomEyeHeight, kRoomRadius * std::cos(theta)};
    camtrans.SetPosition(engine::Math::Lerp(camtrans.position(), p, leap));
    if (engine::Math::Distance(look, p) > kArrived) {
        camtrans.SetRotation(
            engine::Math::Lerp(camtrans.rotation(), engine::Math::LookRotation(look - p), leap));
    }
}

void FocusableScript::SetCrntFocus(FocusableScript* fs) {
    FocusableScript* current = GetCurrent();
    if (fs == current) {
        return;
    }
    // A second focus target on the same object is refused, and the current one stays.
    if (fs != nullptr && current != nullptr && &fs->gameObject() == &current->gameObject()) {
        engine::Log::Error("SetCrntFocus Error : " + fs->gameObject().name());
        return;
    }
    if (current != nullptr) {
        ThingScript::SetColliderEnable(&current->gameObject(), true);
    }
    cameraMoving = true;
    crntFocusble = fs;
    if (fs != nullptr) {
        // Touches go through the focused body to the things inside it.
        ThingScript::SetColliderEnable(&fs->gameObject(), false);
    }
    // A stop met by the previous view must not count as the arrival of this one.
    crntCollider = false;
    OpenableScript::CloseExceptFocusable(fs);
    if (fs != nullptr && fs->thing != nullptr && fs->thing->uid >= 0) {
        RoomGame::Get().ProgressKeyLockArr(fs->thing->uid, false);
    }
}

// Gives the direction from which the room camera looks across the centre at `position`. The added
// 22.5 rounds to the nearest eighth: a thing at +z gives 202.5, hence 4, which puts the camera at
// -z. Straight behind, at -z, the result can be 8, the same view as 0.
int FocusableScript::DirectionFacing(const Vector3& position) {
    const double degrees = std::atan2(position.x, position.z) * 57.29578 + 180 + 22.5;
    return static_cast<int>(std::trunc(degrees)) / 45;
}

bool FocusableScript::Back() {
    crntCollider = false;
    FocusableScript* current = GetCurrent();
    if (current == nullptr || current->transform().parent() == nullptr) {
        return false;
    }
    FocusableScript* p = ParentFocus(current->transform());
    if (p != nullptr && p != current) {
        p->SetFocus();
        return true;
    }
    // Taken from the thing being left, so the room view opens facing it.
    crntDir = DirectionFacing(current->transform().position());
    DispCplliderObjects();
    SetCrntFocus(nullptr);
    return true;
}

namespace {

// The next sibling of the current focus (in `step` direction, wrapping) that
// is a focus target itself.
void StepSibling(int step) {
    // The caller must have checked that there is a current focus and that it has a parent.
    FocusableScript* current = FocusableScript::GetCurrent();
    Transform* parent = current->transform().parent();
    const auto& kids = parent->children();
    const int n = static_cast<int>(kids.size());
    const int at = current->transform().GetSiblingIndex();
    for (int k = 1; k < n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n: from index 0
        // of 4, one step back gives -1, then 3. As k stops at n - 1, the current object is not
        // tried again; with no other active target the focus stays.
        GameObject& child = kids[static_cast<size_t>(((at + step * k) % n + n) % n)]->gameObject();
        if (FocusableScript* fs = child.GetComponent<FocusableScript>();
            fs != nullptr && child.activeInHierarchy()) {
            fs->SetFocus();
            return;
        }
    }
}

}  // namespace

void FocusableScript::Left() {
    FocusableScript* current = GetCurrent();
    if (current == nullptr || current->transform().parent() == nullptr) {
        crntDir += 1;
        return;
    }
    StepSibling(1);
}

void FocusableScript::Right() {
    FocusableScript* current = GetCurrent();
    if (current == nullptr || current->transform().parent() == nullptr) {
        crntDir -= 1;
        return;
    }
    StepSibling(-1);
}

void FocusableScript::Pan(float value) {
    panValue = value;
}

// Snaps to the nearest direction when a pan ends, by one step at most; exactly half a step falls
// back to the old one.
void FocusableScript::PanToDir() {
    if (panValue < -0.5f) {
        crntDir -= 1;
    } else if (panValue > 0.5f) {
        crntDir += 1;
    }
    panValue = 0;
}

void FocusableScript::PanTarget(Transform& objtrns) {
    crntCollider = false;
    crntDir = DirectionFacing(objtrns.position());
    DispCplliderObjects();
    SetCrntFocus(nullptr);
}

// Null both when nothing is focused and when no focus target lies above the current one.
FocusableScript* FocusableScript::GetBackFocusable() {
    FocusableScript* current = GetCurrent();
    if (current == nullptr) {
        return nullptr;
    }
    FocusableScript* p = ParentFocus(current->transform());
    return p != current ? p : nullptr;
}

bool FocusableScript::IsCrntChildOf(const GameObject* obj) {
    FocusableScript* current = GetCurrent();
    return current != nullptr && current->IsChildOf(obj);
}

// Returning to the room also sets cameraMoving, and the room branch of SetCamera does not clear
// it, so the flag counts only while something is focused.
bool FocusableScript::IsCameraMoving() {
    return GetCurrent() != nullptr && cameraMoving;
}

void FocusableScript::HitCamera(GameObject* hit) {
    FocusableScript* current = GetCurrent();
    ThingScript* ts = hit != nullptr ? hit->GetComponentInParent<ThingScript>(true) : nullptr;
    if (ts != nullptr && (ts->kindName() == "Wall" || ts->kindName() == "Room")) {
        // The shell takes taps only: views keep clear of it, and brushing it
        // must neither hide a wall nor stop the camera.
        return;
    }
    if (current != nullptr && ts != nullptr) {
        ThingScript* wall = ts->FindThingInParent("Wall");
        ThingScript* ownWall =
            current->thing != nullptr ? current->thing->FindThingInParent("Wall") : nullptr;
        if (wall != nullptr && wall != ownWall) {
            // Something standing against another wall: out of the way.
            ts->gameObject().SetActive(false);
            // Remembered so that DispCplliderObjects can switch it on again.
            colliderList.emplace_back(&ts->gameObject());
            return;
        }
    }
    // Reached by things on the focused thing's own wall, things on no wall and hits without a
    // ThingScript; the next SetCamera on a focused target then ends the move where the camera is.
    crntCollider = true;
}

void FocusableScript::DispCplliderObjects() {
    for (auto& go : colliderList) {
        if (go) {
            go->SetActive(true);
        }
    }
    colliderList.clear();
    // Zero tangents send fitted views back to their authored distance until FitViewsTo runs again.
    gTanAcross = 0;
    gTanUp = 0;
}

// Unlike DispCplliderObjects, this forgets the hidden things without showing them again.
void FocusableScript::Clear() {
    crntFocusble = nullptr;
    crntDir = 0;
    panValue = 0;
    crntCollider = false;
    cameraMoving = false;
    colliderList.clear();
    gTanAcross = 0;
    gTanUp = 0;
}
