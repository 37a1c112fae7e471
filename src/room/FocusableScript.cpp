#include "room/FocusableScript.h"

#include <cmath>

#include "room/OpenableScript.h"
#include "room/RoomGame.h"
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

// The nearest focus target on `t`'s parent or above.
FocusableScript* ParentFocus(const Transform& t) {
    Transform* parent = t.parent();
    return parent != nullptr ? parent->gameObject().GetComponentInParent<FocusableScript>(true)
                             : nullptr;
}

}  // namespace

Vector3 FocusableScript::Center() const {
    return transform().position() + transform().rotation() * CenterOffset;
}

Vector3 FocusableScript::CameraPos() const {
    const Vector3 c = Center();
    const float yaw = transform().eulerAngles().y * engine::Math::kDeg2Rad;
    return {c.x + std::sin(yaw) * FocusLength, c.y + FocusHeight,
            c.z + std::cos(yaw) * FocusLength};
}

void FocusableScript::SetCamera(Transform& camtrans, float maxEyeHeight, float leap) {
    if (crntCollider) {
        // Stopped short by something in the way: this is as close as the
        // view comes, so it has arrived (the exit's view must still fire).
        if (cameraMoving) {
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

bool FocusableScript::ChangeFocus() {
    FocusableScript* f = this;
    FocusableScript* current = GetCurrent();
    while (f->transform().parent() != nullptr) {
        FocusableScript* p = ParentFocus(f->transform());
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
    crntCollider = false;
    OpenableScript::CloseExceptFocusable(fs);
    if (fs != nullptr && fs->thing != nullptr && fs->thing->uid >= 0) {
        RoomGame::Get().ProgressKeyLockArr(fs->thing->uid, false);
    }
}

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
    crntDir = DirectionFacing(current->transform().position());
    DispCplliderObjects();
    SetCrntFocus(nullptr);
    return true;
}

namespace {

// The next sibling of the current focus (in `step` direction, wrapping) that
// is a focus target itself.
void StepSibling(int step) {
    FocusableScript* current = FocusableScript::GetCurrent();
    Transform* parent = current->transform().parent();
    const auto& kids = parent->children();
    const int n = static_cast<int>(kids.size());
    const int at = current->transform().GetSiblingIndex();
    for (int k = 1; k < n; ++k) {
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
            colliderList.emplace_back(&ts->gameObject());
            return;
        }
    }
    crntCollider = true;
}

void FocusableScript::DispCplliderObjects() {
    for (auto& go : colliderList) {
        if (go) {
            go->SetActive(true);
        }
    }
    colliderList.clear();
}

void FocusableScript::Clear() {
    crntFocusble = nullptr;
    crntDir = 0;
    panValue = 0;
    crntCollider = false;
    cameraMoving = false;
    colliderList.clear();
}
