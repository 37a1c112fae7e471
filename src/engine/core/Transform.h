#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;

enum class Space { World, Self };

// Placement of an object and its place in the hierarchy: parent and ordered
// children. Every GameObject has exactly one (a RectTransform for UI
// objects). World values are derived from the parent chain and cached.
class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    // Euler angles of the local rotation, each in [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    // World scale as the product of local scales (exact without skew).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents (nullptr = scene root, appended last). With
    // `worldPositionStays` the world placement is kept and the local one
    // recomputed; otherwise the local placement is kept. Refuses (and logs)
    // a parent that is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name path "a/b/c" (direct child names), or nullptr.
    // Inactive children are found too.
    Transform* Find(std::string_view path) const;
    // Whether this is `ancestor` or lies below it.
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

  protected:
    // RectTransform keeps its anchored position in step with these (a new
    // parent re-lays the rectangle from its anchored position, which the
    // world-keeping SetParent has already recomputed).
    virtual void OnLocalPositionSet() {}
    virtual void OnParentChanged() {}
    // The rectangle transform that took this one's place lays out its
    // children.
    virtual void OnTookPlace() {}
    // This transform as a RectTransform (the UI's), or nullptr.
    virtual RectTransform* asRectTransform() { return nullptr; }
    void SetLocalPositionRaw(const Vector3& p);

  private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;
    void AttachTo(Transform* parent, int index);
    void Detach();

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool dirty_ = true;
};

}  // namespace engine
