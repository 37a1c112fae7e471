#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// Physics queries over box colliders. There are no dynamics.
namespace engine {

class GameObject;
class Transform;

// Base of colliders. BoxCollider is the one kind there is; queries rely on
// that (a new kind would add its own ray and overlap tests here).
class Collider : public Behaviour {
  public:
    // A trigger takes part in overlap events; queries see it only while
    // Physics::queriesHitTriggers is set.
    bool isTrigger = false;

    // World-space bounds (axis-aligned, enclosing the oriented box).
    virtual void GetWorldBounds(Vector3& min, Vector3& max) const = 0;

  private:
    void Listed(bool listed) override;
};

// A box in the object's space (scaled, rotated and moved with it).
class BoxCollider : public Collider {
  public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    void GetWorldBounds(Vector3& min, Vector3& max) const override;
    // World centre, unit axes and half extents of the oriented box.
    void GetWorldBox(Vector3& worldCenter, Vector3 axes[3], Vector3& halfExtents) const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};   // on the collider's surface
    Vector3 normal{0, 0, 0};  // surface normal there
    float distance = 0;       // along the ray (for a sphere cast, of its centre)

    GameObject* gameObject() const;
    Transform* transform() const;
};

// Layers hit by default: all but Ignore Raycast (layer 2).
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

// Queries look at enabled colliders of objects active in the hierarchy. A
// ray that starts inside a box does not hit that box, and a sphere cast does
// not hit boxes the sphere overlaps at its start, so a query from inside a
// volume (a camera's trigger) passes out of it.
class Physics {
  public:
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers);
    // The first box a sphere of `radius` meets moving along the ray.
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                           float maxDistance = kInfinity,
                           uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius,
                                                 float maxDistance = kInfinity,
                                                 uint32_t layerMask = kDefaultRaycastLayers);
    // Colliders whose boxes overlap the given oriented box.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation,
                                             uint32_t layerMask = kDefaultRaycastLayers);

    // Process-wide; on by default.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

  private:
    friend class Engine;
    static void DeliverTriggerEnter(Behaviour& b, Collider* other);
    static void DeliverTriggerExit(Behaviour& b, Collider* other);
};

}  // namespace engine
