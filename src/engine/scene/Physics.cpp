#include "engine/scene/Physics.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

bool g_queriesHitTriggers = true;

// An oriented box: centre, unit axes, half extents.
struct Obb {
    Vector3 c;
    Vector3 a[3];
    Vector3 e;
};

Obb WorldObb(const BoxCollider& box) {
    Obb o;
    box.GetWorldBox(o.c, o.a, o.e);
    return o;
}

// The world-aligned box around it: least and greatest corners.
std::pair<Vector3, Vector3> BoundsOf(const Obb& o) {
    const Vector3 r =
        glm::abs(o.a[0]) * o.e.x + glm::abs(o.a[1]) * o.e.y + glm::abs(o.a[2]) * o.e.z;
    return {o.c - r, o.c + r};
}

// Ray in the box's frame.
void ToBoxFrame(const Obb& b, const Ray& ray, Vector3& o, Vector3& d) {
    Vector3 rel = ray.origin - b.c;
    o = {glm::dot(rel, b.a[0]), glm::dot(rel, b.a[1]), glm::dot(rel, b.a[2])};
    d = {glm::dot(ray.direction, b.a[0]), glm::dot(ray.direction, b.a[1]),
         glm::dot(ray.direction, b.a[2])};
}

// Running state of a slab test: the latest entry and earliest exit so far,
// and the axis and side of the entering face.
struct Slab {
    float tmin = -kInfinity;
    float tmax = kInfinity;
    bool inside = true;
    int axis = 0;
    float sign = -1;

    // Clips by the faces -e and e of axis i, for the origin o and direction d
    // along it; false once the ray misses (the answer is then final).
    bool Clip(int i, float o, float d, float e) {
        if (std::fabs(o) > e) {
            inside = false;
        }
        if (std::fabs(d) < 1e-12f) {
            return !(o < -e || o > e);
        }
        float t1 = (-e - o) / d;
        float t2 = (e - o) / d;
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        return tmin <= tmax && tmax >= 0;
    }
};

// Entry distance of a ray into an axis-aligned box [-e, e]; the axis of the
// entering face in `axis` (sign in `sign`). False when missed or when the
// origin is inside.
bool SlabEnter(const Vector3& o, const Vector3& d, const Vector3& e, float& tEnter, int& axis,
               float& sign) {
    Slab slab;
    axis = 0;
    sign = -1;
    for (int i = 0; i < 3; ++i) {
        if (!slab.Clip(i, o[i], d[i], e[i])) {
            return false;
        }
    }
    if (slab.inside || slab.tmin < 0) {
        return false;
    }
    tEnter = slab.tmin;
    axis = slab.axis;
    sign = slab.sign;
    return true;
}

// Nearest t >= 0 at which a ray (unit d) meets a capsule A-B of radius r.
//
// Body: with ba = B - A and a point p(t) = o + t d, write oa = o - A. The
// part of p - A across the axis is (p - A) - ba (ba.(p - A)) / (ba.ba); the
// point is on the cylinder when that part has length r. Multiplying by ba.ba
// to keep divisions out gives a quadratic a t^2 + 2 b t + c = 0 with
//   a = ba.ba - (ba.d)^2
//   b = (ba.ba)(d.oa) - (ba.oa)(ba.d)
//   c = (ba.ba)(oa.oa) - (ba.oa)^2 - r^2 (ba.ba)
// whose smaller root (-b - sqrt(b^2 - a c)) / a is the entry. It counts
// only between the caps: y = ba.(p - A) = ba.oa + t ba.d within (0, ba.ba).
// a = 0 means the ray runs along the axis and only the caps can be met.
// Caps: spheres of radius r at A and B, |oc + t d|^2 = r^2 with oc = o - p,
// entered at t = -(d.oc) - sqrt((d.oc)^2 - (oc.oc - r^2)).
float RayCapsule(const Vector3& o, const Vector3& d, const Vector3& A, const Vector3& B, float r) {
    float best = -1;
    auto take = [&best](float t) {
        if (t >= 0 && (best < 0 || t < best)) {
            best = t;
        }
    };
    Vector3 ba = B - A, oa = o - A;
    float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
    float a = baba - bard * bard;
    if (a > 1e-9f) {
        float b = baba * rdoa - baoa * bard;
        float c = baba * oaoa - baoa * baoa - r * r * baba;
        float h = b * b - a * c;
        if (h >= 0) {
            float t = (-b - std::sqrt(h)) / a;
            float y = baoa + t * bard;
            if (y > 0 && y < baba) {
                take(t);
            }
        }
    }
    for (const Vector3& p : {A, B}) {
        Vector3 oc = o - p;
        float b = glm::dot(d, oc);
        float c = glm::dot(oc, oc) - r * r;
        float h = b * b - c;
        if (h >= 0) {
            take(-b - std::sqrt(h));
        }
    }
    return best;
}

bool RayHitsBox(const BoxCollider& box, const Ray& ray, float maxDistance, RaycastHit& hit) {
    // Slab test against the box in its own frame. Each axis is projected on
    // the unnormalised matrix column and scaled by its inverse squared length,
    // which gives the same entry distance as unit axes without square roots.
    const Matrix4x4& m = box.transform().localToWorldMatrix();
    Vector3 centre = Vector3(m * Vector4(box.center, 1));
    Vector3 rel = ray.origin - centre;
    Slab slab;
    for (int i = 0; i < 3; ++i) {
        Vector3 col(m[i]);
        float len2 = glm::dot(col, col);
        if (len2 <= 0) {
            return false;
        }
        float inv = 1.0f / len2;
        float o = glm::dot(rel, col) * inv;
        float d = glm::dot(ray.direction, col) * inv;
        if (!slab.Clip(i, o, d, std::fabs(box.size[i]) * 0.5f)) {
            return false;
        }
    }
    float tmin = slab.tmin;
    if (slab.inside || tmin < 0 || tmin > maxDistance) {
        return false;
    }
    hit.collider = const_cast<BoxCollider*>(&box);
    hit.distance = tmin;
    hit.point = ray.GetPoint(tmin);
    hit.normal = Math::Normalize(Vector3(m[slab.axis])) * slab.sign;
    return true;
}

bool SphereHitsBox(const BoxCollider& box, const Ray& ray, float r, float maxDistance,
                   RaycastHit& hit) {
    Obb b = WorldObb(box);
    Vector3 o, d;
    ToBoxFrame(b, ray, o, d);
    // Overlapping at the start: not a hit.
    Vector3 q = glm::clamp(o, -b.e, b.e);
    if (glm::dot(o - q, o - q) <= r * r) {
        return false;
    }
    Vector3 er = b.e + Vector3(r);
    float t;
    int axis;
    float sign;
    if (!SlabEnter(o, d, er, t, axis, sign)) {
        return false;
    }
    Vector3 p = o + d * t;
    int outside = 0;
    for (int i = 0; i < 3; ++i) {
        outside += std::fabs(p[i]) > b.e[i] ? 1 : 0;
    }
    if (outside > 1) {
        // Edge or corner region of the rounded box: the nearest capsule.
        float best = -1;
        for (int axisI = 0; axisI < 3; ++axisI) {
            int j = (axisI + 1) % 3, k = (axisI + 2) % 3;
            for (float sj : {-1.0f, 1.0f}) {
                for (float sk : {-1.0f, 1.0f}) {
                    Vector3 A, B;
                    A[axisI] = -b.e[axisI];
                    B[axisI] = b.e[axisI];
                    A[j] = B[j] = sj * b.e[j];
                    A[k] = B[k] = sk * b.e[k];
                    float tc = RayCapsule(o, d, A, B, r);
                    if (tc >= 0 && (best < 0 || tc < best)) {
                        best = tc;
                    }
                }
            }
        }
        if (best < 0) {
            return false;
        }
        t = best;
    }
    if (t > maxDistance) {
        return false;
    }
    Vector3 centre = o + d * t;
    Vector3 contact = glm::clamp(centre, -b.e, b.e);
    Vector3 n = Math::Normalize(centre - contact);
    auto toWorld = [&b](const Vector3& v) { return b.a[0] * v.x + b.a[1] * v.y + b.a[2] * v.z; };
    hit.collider = const_cast<BoxCollider*>(&box);
    hit.distance = t;
    hit.point = b.c + toWorld(contact);
    hit.normal = toWorld(n);
    return true;
}

bool ObbOverlap(const Obb& A, const Obb& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.a[i], B.a[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    }
    Vector3 tw = B.c - A.c;
    float t[3] = {glm::dot(tw, A.a[0]), glm::dot(tw, A.a[1]), glm::dot(tw, A.a[2])};
    for (int i = 0; i < 3; ++i) {
        float ra = A.e[i];
        float rb = B.e[0] * AbsR[i][0] + B.e[1] * AbsR[i][1] + B.e[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        float ra = A.e[0] * AbsR[0][i] + A.e[1] * AbsR[1][i] + A.e[2] * AbsR[2][i];
        float rb = B.e[i];
        if (std::fabs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = A.e[i1] * AbsR[i2][j] + A.e[i2] * AbsR[i1][j];
            float rb = B.e[j1] * AbsR[i][j2] + B.e[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb)
                return false;
        }
    }
    return true;
}

bool Eligible(const Collider* c, uint32_t layerMask) {
    if (c->isTrigger && !g_queriesHitTriggers) {
        return false;
    }
    const GameObject& go = c->gameObject();
    return go.activeInHierarchy() && (layerMask & (1u << go.layer())) != 0;
}

// Colliders are boxes; the enabled list holds nothing else.
const BoxCollider* AsBox(const Collider* c) {
    return static_cast<const BoxCollider*>(c);
}

}  // namespace

// ---- colliders ----

void BoxCollider::GetWorldBox(Vector3& worldCenter, Vector3 axes[3], Vector3& halfExtents) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    worldCenter = Vector3(m * Vector4(center, 1));
    for (int i = 0; i < 3; ++i) {
        Vector3 col(m[i]);
        float len = Math::Magnitude(col);
        axes[i] = len > 0 ? col / len : Vector3(i == 0, i == 1, i == 2);
        halfExtents[i] = std::fabs(size[i]) * 0.5f * len;
    }
}

void BoxCollider::GetWorldBounds(Vector3& min, Vector3& max) const {
    std::tie(min, max) = BoundsOf(WorldObb(*this));
}

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

// ---- queries ----

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    bool found = false;
    for (Collider* c : Engine::current().colliders()) {
        if (!Eligible(c, layerMask)) {
            continue;
        }
        const BoxCollider* box = AsBox(c);
        RaycastHit h;
        if (RayHitsBox(*box, ray, maxDistance, h) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : Engine::current().colliders()) {
        RaycastHit h;
        if (Eligible(c, layerMask) && RayHitsBox(*AsBox(c), ray, maxDistance, h)) {
            hits.push_back(h);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask) {
    bool found = false;
    for (Collider* c : Engine::current().colliders()) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        RaycastHit h;
        if (box != nullptr && Eligible(c, layerMask) &&
            SphereHitsBox(*box, ray, radius, maxDistance, h) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : Engine::current().colliders()) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        RaycastHit h;
        if (box != nullptr && Eligible(c, layerMask) &&
            SphereHitsBox(*box, ray, radius, maxDistance, h)) {
            hits.push_back(h);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, uint32_t layerMask) {
    Obb q;
    q.c = center;
    q.a[0] = orientation * Vector3(1, 0, 0);
    q.a[1] = orientation * Vector3(0, 1, 0);
    q.a[2] = orientation * Vector3(0, 0, 1);
    q.e = glm::abs(halfExtents);
    std::vector<Collider*> out;
    for (Collider* c : Engine::current().colliders()) {
        if (Eligible(c, layerMask) && ObbOverlap(q, WorldObb(*AsBox(c)))) {
            out.push_back(c);
        }
    }
    return out;
}

bool Physics::queriesHitTriggers() {
    return g_queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    g_queriesHitTriggers = hit;
}

// ---- triggers ----

void Physics::DeliverTriggerEnter(Behaviour& b, Collider* other) {
    b.OnTriggerEnter(other);
}
void Physics::DeliverTriggerExit(Behaviour& b, Collider* other) {
    b.OnTriggerExit(other);
}

void Engine::CheckTriggers() {
    auto SendTrigger = [](GameObject& go, Collider* other, bool enter) {
        std::vector<Ref<Behaviour>> list;
        for (const auto& c : go.components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get());
                b != nullptr && b->isActiveAndEnabled()) {
                list.emplace_back(b);
            }
        }
        for (auto& ref : list) {
            if (Behaviour* b = ref.get()) {
                if (enter) {
                    Physics::DeliverTriggerEnter(*b, other);
                } else {
                    Physics::DeliverTriggerExit(*b, other);
                }
            }
        }
    };
    bool anyTrigger = false;
    for (Collider* c : colliders_) {
        anyTrigger = anyTrigger || c->isTrigger;
    }
    if (!anyTrigger && triggerPairs_.empty()) {
        return;
    }
    std::vector<BoxCollider*> boxes;
    for (Collider* c : colliders_) {
        boxes.push_back(static_cast<BoxCollider*>(c));
    }
    for (auto& p : triggerPairs_) {
        p.seen = false;
    }
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered;
    std::vector<Obb> obbs(boxes.size());
    std::vector<std::pair<Vector3, Vector3>> bounds(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Placed once for both (GetWorldBounds would place it again).
        obbs[i] = WorldObb(*boxes[i]);
        bounds[i] = BoundsOf(obbs[i]);
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i]->isTrigger) {
            continue;
        }
        for (size_t j = 0; j < boxes.size(); ++j) {
            if (i == j || &boxes[i]->gameObject() == &boxes[j]->gameObject()) {
                continue;
            }
            if (boxes[j]->isTrigger && j < i) {
                continue;  // a pair of triggers counts once
            }
            const auto& bi = bounds[i];
            const auto& bj = bounds[j];
            if (glm::any(glm::lessThan(bi.second, bj.first)) ||
                glm::any(glm::lessThan(bj.second, bi.first))) {
                continue;
            }
            if (!ObbOverlap(obbs[i], obbs[j])) {
                continue;
            }
            auto it =
                std::find_if(triggerPairs_.begin(), triggerPairs_.end(), [&](const TriggerPair& p) {
                    return p.trigger.get() == boxes[i] && p.other.get() == boxes[j];
                });
            if (it != triggerPairs_.end()) {
                it->seen = true;
            } else {
                triggerPairs_.push_back({Ref<Collider>(boxes[i]), Ref<Collider>(boxes[j]), true});
                entered.emplace_back(boxes[i], boxes[j]);
            }
        }
    }
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exited;
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (!it->seen) {
            exited.emplace_back(it->trigger, it->other);
            it = triggerPairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [a, b] : exited) {
        if (a && b) {
            SendTrigger(a->gameObject(), b.get(), false);
        }
        if (a && b) {
            SendTrigger(b->gameObject(), a.get(), false);
        }
    }
    for (auto& [a, b] : entered) {
        if (a && b) {
            SendTrigger(a->gameObject(), b.get(), true);
        }
        if (a && b) {
            SendTrigger(b->gameObject(), a.get(), true);
        }
    }
}

void Collider::Listed(bool listed) {
    Engine::List(engine().colliders_, this, listed);
}

}  // namespace engine
