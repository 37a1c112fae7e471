/*
 * Keeps each object's local position, rotation and scale, and derives world values from the parent
 * chain on demand. Setters store local values and call MarkDirty, which flags the whole subtree;
 * world getters call UpdateWorld, which refreshes the parents first and then caches the result.
 * World setters convert their input into the parent's space and go through the local setters.
 * Re-parenting runs Detach, then AttachTo, then marks the subtree dirty, since neither of the two
 * touches the cache.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    OnLocalPositionSet();
    MarkDirty();
}

// Skips OnLocalPositionSet, so a subclass can store a position it has computed itself without
// setting off its own hook.
void Transform::SetLocalPositionRaw(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized because the matrix and the inverse rotations below assume a unit quaternion.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

Vector3 Transform::localEulerAngles() const {
    return Math::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& d) {
    SetLocalRotation(Math::Euler(d));
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants, so the walk
    // can stop at one that is dirty already.
    if (dirty_) {
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) {
        c->MarkDirty();
    }
}

void Transform::UpdateWorld() const {
    if (!dirty_) {
        return;
    }
    // A point is scaled first, then rotated, then moved: with scale 2 and position (10, 0, 0), the
    // local point (1, 0, 0) becomes (2, 0, 0) and then (12, 0, 0).
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(Matrix4x4(1.0f), localScale_);
    if (parent_ != nullptr) {
        // The parent must be current before its values are read. This also keeps MarkDirty's
        // invariant: a transform becomes clean only after its ancestors are.
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        // Renormalized so that rounding errors do not build up down a deep chain.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    UpdateWorld();
    return Vector3(world_[3]);
}

void Transform::SetPosition(const Vector3& p) {
    // The parent's inverse matrix turns the world point into a local one; a root's local and world
    // positions are the same.
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    return Math::EulerAngles(rotation());
}
void Transform::SetEulerAngles(const Vector3& d) {
    SetRotation(Math::Euler(d));
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const {
    return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::up() const {
    return rotation() * Vector3(0, 1, 0);
}
Vector3 Transform::right() const {
    return rotation() * Vector3(1, 0, 0);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // w = 1 applies the translation; the vector versions below pass w = 0, which drops it.
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0));
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // TransformDirection ignores scale, so the object moves by the length of delta in world
        // units even when it is scaled.
        SetPosition(position() + TransformDirection(delta));
    } else {
        SetPosition(position() + delta);
    }
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about the world axes.
        SetLocalRotation(localRotation_ * Math::Euler(euler));
    } else {
        SetRotation(Math::Euler(euler) * rotation());
    }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // A point at the object's own position gives no direction, so the rotation is left as it is.
    if (Math::Magnitude(dir) > 0) {
        SetRotation(Math::LookRotation(dir, worldUp));
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // A transform without a parent has the engine's other roots as its siblings.
    const std::vector<Transform*>& list =
        parent_ != nullptr ? parent_->children_ : gameObject().engine().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    Engine& eng = gameObject().engine();
    std::vector<Transform*>& list = parent_ != nullptr ? parent_->children_ : eng.roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    // The index counts positions after the removal: moving A to 1 in A B C leaves B C, then gives
    // B A C. Clamping to the shortened list makes its size the last valid slot.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to turn a huge index into the last one.
    SetSiblingIndex(1 << 30);
}

// Consumes one path part per round. An empty path returns this transform, empty parts and "." are
// skipped, and ".." climbs, giving nullptr above a root. Among children of the same name the first
// wins.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t != nullptr) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            t = t->parent_;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        t = next;
    }
    return const_cast<Transform*>(t);
}

// Counts the transform itself as a match, which SetParent needs to refuse an object as its own
// parent. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

// Leaves parent_ null, which AttachTo relies on when it makes a root, as it sets parent_ only for
// a real parent.
void Transform::Detach() {
    if (parent_ != nullptr) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    } else {
        gameObject().engine().RemoveRoot(this);
    }
}

void Transform::AttachTo(Transform* parent, int index) {
    if (parent != nullptr) {
        auto& list = parent->children_;
        // A negative or too large index means append.
        if (index < 0 || index > static_cast<int>(list.size())) {
            index = static_cast<int>(list.size());
        }
        list.insert(list.begin() + index, this);
        parent_ = parent;
    } else {
        gameObject().engine().AddRoot(this, index);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // A cycle would make the walks up the parents, such as UpdateWorld and root, run forever.
    if (parent != nullptr && parent->IsChildOf(this)) {
        Log::Error("SetParent: " + gameObject().name() +
                   " cannot be put under itself or its child " + parent->gameObject().name());
        return;
    }
    // Read before Detach, while the old parent still defines the world placement.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Detach();
    AttachTo(parent, -1);
    dirty_ = false;  // MarkDirty must reach the children
    MarkDirty();
    if (worldPositionStays) {
        Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3(1, 1, 1);
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // World scale 6 under a parent of scale 2 gives local 3; a zero parent scale gives 0. The
        // field can be written directly because the transform is still dirty from the call above.
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
    OnParentChanged();
    gameObject().RefreshActive();
}

void Transform::DetachChildren() {
    // Iterates over a copy, since each SetParent erases the child from children_.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) {
        c->SetParent(nullptr, true);
    }
}

}  // namespace engine
