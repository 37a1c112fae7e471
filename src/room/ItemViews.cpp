#include "room/ItemViews.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/OpenableScript.h"
#include "room/OutsideView.h"
#include "room/PrimitiveBox.h"
#include "room/ThingScript.h"

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using ThingInfo = Generater2::ThingInfo;

namespace {

// Aimed for in an item's own view: well clear of the least, so that a
// slightly shorter screen still shows enough.
constexpr float kOwnViewPixels = 46;
// An item's own view comes no closer than this (the camera's near plane,
// and room to touch around it) and stays nearer than the furniture's.
constexpr float kNearestView = 0.2f;
constexpr float kFarthestView = 0.9f;
// Angles above the item its own view is tried from, in order: a look down
// into a drawer or onto a shelf first, then lower ones under a shelf's lip,
// steeper ones over a drawer's front, and from below under a painting.
constexpr float kElevations[] = {40, 60, 25, 12, 75, 86, -15, -30};
// A flat one (a card, an envelope) is looked down on first, so that its
// face shows rather than its edge.
constexpr float kFlatElevations[] = {60, 45, 75, 30, 86, 12, -15, -30};
// How many degrees below an item on an open top its own view looks.
constexpr float kLookBelowItem = 12;
// How far from an item (across the floor) what stands on the same wall
// may be in the way of its view.
constexpr float kNearbyOnWall = 0.9f;
// Glint size at its brightest, in reference pixels, and its period.
constexpr float kGlintPixels = 34;
constexpr float kGlintPeriod = 2.2f;

// Drawn or touched over the room, never in the way: shadows, glints and the
// places items lie in.
bool IsOverlay(const GameObject& go) {
    return go.name() == "Shadow" || go.name() == "RShadow" || go.name() == "Glint" ||
           go.name() == "Spot";
}

struct MeshBox {
    Matrix4x4 toLocal;  // world to the box's own space
    Vector3 lo, hi;
};

// The geometry a view of one item sees, with what shows the item open: the
// drawers it lies in pulled out, the doors and lids in front of it swung
// open.
struct Scene {
    std::vector<const OpenableScript*> open;
    std::vector<Vector3> itemCorners;
    Vector3 middle{0, 0, 0};
    // Points around the middle that have to be in sight as well.
    std::vector<Vector3> around;
    float radius = 0;
    // Height of its top.
    float top = 0;
    // Much thinner than it is wide, lying down.
    bool flat = false;
    std::vector<MeshBox> blockers;
    // What holds it, without its moving pieces: an eye stays out of it.
    Vector3 bodyLo{std::numeric_limits<float>::max()};
    Vector3 bodyHi{-std::numeric_limits<float>::max()};

    bool InBody(const Vector3& p) const {
        return p.x > bodyLo.x && p.x < bodyHi.x && p.y > bodyLo.y && p.y < bodyHi.y &&
               p.z > bodyLo.z && p.z < bodyHi.z;
    }

    // World matrices worked out so far; forgotten whenever something moves.
    mutable std::unordered_map<const Transform*, Matrix4x4> worlds;

    // The world matrix of `t` with the openables of `open` in their open
    // placement.
    Matrix4x4 World(const Transform& t) const {
        if (const auto it = worlds.find(&t); it != worlds.end()) {
            return it->second;
        }
        Vector3 p = t.localPosition();
        Quaternion q = t.localRotation();
        if (const auto* o = t.gameObject().GetComponent<OpenableScript>();
            o != nullptr && o->openable != nullptr &&
            std::find(open.begin(), open.end(), o) != open.end()) {
            p += Vector3(o->openable->position);
            q = engine::Math::Euler(engine::Math::EulerAngles(q) + Vector3(o->openable->rotation));
        }
        const Matrix4x4 local = glm::translate(Matrix4x4(1), p) * glm::mat4_cast(q) *
                                glm::scale(Matrix4x4(1), t.localScale());
        const Matrix4x4 world = t.parent() != nullptr ? World(*t.parent()) * local : local;
        worlds.emplace(&t, world);
        return world;
    }
};

// Calls `f` with the world position of each corner of each mesh on `go`
// (`m` is its world matrix).
template <class F>
void ForEachMeshCorner(const GameObject& go, const Matrix4x4& m, F f) {
    for (const auto* r : go.GetComponents<engine::MeshRenderer>()) {
        if (r->mesh == engine::PrimitiveMesh::None) {
            continue;
        }
        for (const Vector3& corner : PrimitiveCorners(r->mesh)) {
            f(m * engine::Vector4(corner, 1));
        }
    }
}

void ItemCorners(const GameObject& go, Scene& s) {
    if (IsOverlay(go) || go.name() == "TouchPad") {
        return;
    }
    ForEachMeshCorner(go, s.World(go.transform()),
                      [&s](const engine::Vector4& c) { s.itemCorners.emplace_back(c); });
    for (const Transform* child : go.transform().children()) {
        ItemCorners(child->gameObject(), s);
    }
}

// What may stand between an eye and the item: the panels drawn and the
// colliders that would take a touch meant for it.
void Blockers(const GameObject& go, const GameObject& item, Scene& s) {
    if (&go == &item || IsOverlay(go) || go.name() == "TouchPad") {
        return;
    }
    const Matrix4x4 m = s.World(go.transform());
    const Matrix4x4 inverse = glm::inverse(m);
    for (const auto* r : go.GetComponents<engine::MeshRenderer>()) {
        if (r->mesh != engine::PrimitiveMesh::None) {
            MeshBox b;
            PrimitiveBox(r->mesh, b.lo, b.hi);
            b.toLocal = inverse;
            s.blockers.push_back(b);
        }
    }
    for (const auto* c : go.GetComponents<engine::BoxCollider>()) {
        MeshBox b;
        b.lo = c->center - c->size * 0.5f;
        b.hi = c->center + c->size * 0.5f;
        b.toLocal = inverse;
        s.blockers.push_back(b);
    }
    for (const Transform* child : go.transform().children()) {
        Blockers(child->gameObject(), item, s);
    }
}

void Body(const GameObject& go, const GameObject& item, Scene& s) {
    const auto* o = go.GetComponent<OpenableScript>();
    if (&go == &item || IsOverlay(go) || go.GetComponent<GetableScript>() != nullptr ||
        (o != nullptr && std::find(s.open.begin(), s.open.end(), o) != s.open.end())) {
        return;
    }
    ForEachMeshCorner(go, s.World(go.transform()), [&s](const engine::Vector4& world) {
        const Vector3 c{world};
        s.bodyLo = glm::min(s.bodyLo, c);
        s.bodyHi = glm::max(s.bodyHi, c);
    });
    for (const Transform* child : go.transform().children()) {
        Body(child->gameObject(), item, s);
    }
}

// The world bounds of what `go` draws (shadows and glints left out).
void DrawnBounds(const GameObject& go, const Scene& s, Vector3& lo, Vector3& hi) {
    if (IsOverlay(go)) {
        return;
    }
    ForEachMeshCorner(go, s.World(go.transform()), [&](const engine::Vector4& world) {
        lo = glm::min(lo, Vector3{world});
        hi = glm::max(hi, Vector3{world});
    });
    for (const Transform* child : go.transform().children()) {
        DrawnBounds(child->gameObject(), s, lo, hi);
    }
}

// Whether the item as it lies now comes up against another thing of what
// holds it: into it, or so close that it may stand in the way of what lies
// behind.
bool IntoNeighbour(const GameObject& item, const Scene& s) {
    Vector3 lo{std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max()};
    for (const Vector3& c : s.itemCorners) {
        lo = glm::min(lo, c - Vector3{0.03f, 0, 0.03f});
        hi = glm::max(hi, c + Vector3{0.03f, 0, 0.03f});
    }
    lo.y += 0.002f;
    hi.y -= 0.002f;
    for (const Transform* other : item.transform().parent()->children()) {
        if (&other->gameObject() == &item ||
            other->gameObject().GetComponent<ThingScript>() == nullptr) {
            continue;
        }
        Vector3 olo{std::numeric_limits<float>::max()};
        Vector3 ohi{-std::numeric_limits<float>::max()};
        DrawnBounds(other->gameObject(), s, olo, ohi);
        if (glm::all(glm::lessThan(lo, ohi)) && glm::all(glm::lessThan(olo, hi))) {
            return true;
        }
    }
    return false;
}

// The slot a thing at `placed` (in `holder`'s space) was put in: one of
// the holder's, or of one of its pieces (a cabinet's door holds the shelf
// behind it); `at` is then where the slot starts in the holder's space.
const ThingInfo::Entry* FindSlot(const Transform& holder, const Vector3& placed, Vector3& at) {
    auto find = [&](const Transform& owner, const Vector3& offset) -> const ThingInfo::Entry* {
        const auto* t = owner.gameObject().GetComponent<ThingScript>();
        if (t == nullptr || !t->info || !t->info->entrys) {
            return nullptr;
        }
        for (const ThingInfo::Entry& e : *t->info->entrys) {
            const Vector3 start = offset + Vector3(e.pos);
            const Vector3 lo = start - Vector3{e.size.x / 2, 0.01f, 0.01f};
            const Vector3 hi = start + Vector3{e.size.x / 2, e.size.y, e.size.z};
            if (glm::all(glm::greaterThanEqual(placed, lo)) &&
                glm::all(glm::lessThanEqual(placed, hi))) {
                at = start;
                return &e;
            }
        }
        return nullptr;
    };
    if (const ThingInfo::Entry* e = find(holder, Vector3{0})) {
        return e;
    }
    for (const Transform* piece : holder.children()) {
        if (piece->gameObject().GetComponent<OpenableScript>() != nullptr) {
            if (const ThingInfo::Entry* e = find(*piece, piece->localPosition())) {
                return e;
            }
        }
    }
    return nullptr;
}

// Whether the segment from `a` to `b` runs through the box.
bool Crosses(const MeshBox& box, const Vector3& a, const Vector3& b) {
    const Vector3 o = Vector3(box.toLocal * engine::Vector4(a, 1));
    const Vector3 e = Vector3(box.toLocal * engine::Vector4(b, 1));
    const Vector3 d = e - o;
    float t0 = 0;
    float t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float lo = box.lo[i] - 1e-4f;
        const float hi = box.hi[i] + 1e-4f;
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < lo || o[i] > hi) {
                return false;
            }
            continue;
        }
        float ta = (lo - o[i]) / d[i];
        float tb = (hi - o[i]) / d[i];
        if (ta > tb) {
            std::swap(ta, tb);
        }
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// Whether the middle of the item is out of sight from `eye`: unlike for
// Seen, a side it leans on (a box's front) hides it where it rises over it.
bool OutOfSight(const Scene& s, const Vector3& eye) {
    const Vector3 to = s.middle - eye;
    const float length = glm::length(to);
    const Vector3 end = eye + to * ((length - 0.005f) / std::max(length, 1e-3f));
    return std::any_of(s.blockers.begin(), s.blockers.end(), [&](const MeshBox& b) {
        if (!Crosses(b, eye, end)) {
            return false;
        }
        if (!Crosses(b, s.middle, s.middle)) {
            return true;
        }
        const Matrix4x4 toWorld = glm::inverse(b.toLocal);
        float top = -std::numeric_limits<float>::max();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? b.hi.x : b.lo.x, i & 2 ? b.hi.y : b.lo.y,
                                 i & 4 ? b.hi.z : b.lo.z};
            top = std::max(top, Vector3(toWorld * engine::Vector4(corner, 1)).y);
        }
        return top > s.top + 0.01f;
    });
}

bool Seen(const Scene& s, const Vector3& eye) {
    // Up to the item, at its middle and around it: what it lies on is not
    // in the way.
    for (const Vector3& offset : s.around) {
        const Vector3 point = s.middle + offset;
        const Vector3 to = point - eye;
        const float length = glm::length(to);
        if (length <= 0.01f) {
            continue;
        }
        const Vector3 end = eye + to * ((length - 0.005f) / length);
        // What the item sinks into (a panel it lies on, drawn a little
        // thicker than the slot says) does not hide it.
        if (std::any_of(s.blockers.begin(), s.blockers.end(), [&](const MeshBox& b) {
                return !Crosses(b, point, point) && Crosses(b, eye, end);
            })) {
            return false;
        }
    }
    return true;
}

// The item's shortest side on the reference screen from `eye` looking at
// `look`; 0 when its touch square would leave the screen.
float ShortSide(const Scene& s, const Vector3& eye, const Vector3& look) {
    const Quaternion toView = glm::inverse(engine::Math::LookRotation(look - eye));
    const float f = ItemFocalPixels();
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    float x1 = -x0;
    float y1 = -x0;
    for (const Vector3& c : s.itemCorners) {
        const Vector3 v = toView * (c - eye);
        if (v.z <= 0.01f) {
            return 0;
        }
        x0 = std::min(x0, f * v.x / v.z);
        x1 = std::max(x1, f * v.x / v.z);
        y0 = std::min(y0, f * v.y / v.z);
        y1 = std::max(y1, f * v.y / v.z);
    }
    // The room's view on the reference screen: its width, and the height
    // above the slot bar.
    constexpr float kHalfWidth = kItemReferenceWidth / 2;
    constexpr float kHalfHeight = 500;
    const float cx = (x0 + x1) / 2;
    const float cy = (y0 + y1) / 2;
    const float margin = kItemTouchPixels / 2;
    if (std::abs(cx) > kHalfWidth - margin || std::abs(cy) > kHalfHeight - margin) {
        return 0;
    }
    return s.itemCorners.empty() ? 0 : std::min(x1 - x0, y1 - y0);
}

// An item's own view: the eye `distance` away at `elevation` degrees above
// it, turned by `turn` degrees from straight out of what holds it.
struct OwnView {
    float distance = 0;
    float elevation = 0;
    float turn = 0;

    Vector3 Eye(const Vector3& middle, float holderYaw) const {
        const float yaw = (holderYaw + turn) * engine::Math::kDeg2Rad;
        const float e = elevation * engine::Math::kDeg2Rad;
        Vector3 eye{middle.x + std::sin(yaw) * distance * std::cos(e),
                    middle.y + distance * std::sin(e),
                    middle.z + std::cos(yaw) * distance * std::cos(e)};
        eye.y = std::min(eye.y, FocusableScript::kMaxEyeHeight);
        return eye;
    }
};

// Sets `chosen` to the first trial view the item is seen whole from, large
// enough, and answers whether there is one; `chosen` keeps the first view
// tried when there is none. `across` is where the item lies in the
// furniture's own axes (`yaw` its turn).
bool FindView(const Scene& s, float yaw, const Vector3& across, OwnView& chosen) {
    // Off to one side of the furniture, look in from nearer its middle,
    // clear of its side walls and open doors; a box beside it may be in the
    // way of that: then straight in. On an open top or shelf nothing is in
    // the way at its sides: straight in first, which keeps the holder's
    // edges level in the view.
    const float leans[2][2] = {{0.6f, 0.0f}, {0.0f, 0.6f}};
    for (float lean : leans[s.open.empty() ? 1 : 0]) {
        for (float elevation : s.flat ? kFlatElevations : kElevations) {
            // Projected size falls off with distance: one step from a trial
            // distance lands near the aim.
            OwnView v{0.5f, elevation, 0};
            const float atTrial = ShortSide(s, v.Eye(s.middle, yaw), s.middle);
            v.distance = atTrial > 0 ? v.distance * atTrial / kOwnViewPixels : kNearestView;
            v.distance = std::clamp(v.distance, kNearestView + s.radius, kFarthestView);
            const float level = v.distance * std::cos(elevation * engine::Math::kDeg2Rad);
            v.turn = std::asin(std::clamp(-lean * across.x / level, -0.5f, 0.5f)) *
                     engine::Math::kRad2Deg;
            // The eye looks in from outside, even if that is further.
            while (s.InBody(v.Eye(s.middle, yaw)) && v.distance < kFarthestView) {
                v.distance += 0.02f;
            }
            if (chosen.distance == 0) {
                chosen = v;
            }
            const Vector3 at = v.Eye(s.middle, yaw);
            if (!s.InBody(at) && ShortSide(s, at, s.middle) >= kItemMinPixels + 2 && Seen(s, at)) {
                chosen = v;
                return true;
            }
        }
    }
    return false;
}

// Hangs the item in a view of its own under what holds it (turned by
// `yaw`).
void MakeView(ThingScript& item, const Scene& s, const OwnView& v, float yaw) {
    Transform* holder = item.transform().parent();
    GameObject* view = GameObject::Create("View" + item.gameObject().name());
    view->transform().SetParent(holder, false);
    view->transform().SetLocalPosition(item.transform().localPosition());
    view->transform().SetLocalRotation(engine::Math::Euler({0, v.turn, 0}));
    view->SetLayer(item.gameObject().layer());
    view->SetActive(item.gameObject().activeSelf());
    item.transform().SetParent(&view->transform(), true);

    auto* thing = view->AddComponent<ThingScript>();
    thing->outside = item.outside;
    auto* focus = view->AddComponent<FocusableScript>();
    focus->thing = thing;
    thing->focus = focus;
    // The middle as it lies when shown, in the view's own axes.
    const Matrix4x4 shown = s.World(view->transform());
    focus->CenterOffset = Vector3(glm::inverse(shown) * engine::Vector4(s.middle, 1));
    const float e = v.elevation * engine::Math::kDeg2Rad;
    focus->FocusLength = v.distance * std::cos(e);
    focus->FocusHeight = v.distance * std::sin(e);
    // On an open top, what lies behind the item is mostly wall: the view
    // looks a little below it, so that it sits high in the frame and what
    // holds it fills the rest. (On a shelf, that would be what is under
    // the shelf.)
    const Vector3 eye = v.Eye(s.middle, yaw);
    const Vector3 flat{eye.x - s.middle.x, 0, eye.z - s.middle.z};
    const float height = eye.y - s.middle.y;
    const float across = glm::length(flat);
    const float pitch = std::atan2(height, across) + kLookBelowItem * engine::Math::kDeg2Rad;
    if (s.open.empty() && height > 0 && across > 1e-3f && pitch < 80 * engine::Math::kDeg2Rad) {
        const float lookAcross = height / std::tan(pitch);
        const Vector3 look = s.middle + flat * ((across - lookAcross) / across);
        if (ShortSide(s, eye, look) >= kItemMinPixels + 2 && Seen(s, s.middle + Vector3{0, 2, 0})) {
            focus->CenterOffset = Vector3(glm::inverse(shown) * engine::Vector4(look, 1));
            focus->FocusLength = lookAcross;
            focus->FocusHeight = height;
        }
    }
    // The view shows and hides with the item it holds.
    if (OpenableScript* owner = item.owner.get()) {
        owner->AddDependency(thing);
    }
}

// The item's corners as the scene places them, bounded in its own axes.
std::pair<Vector3, Vector3> BoundsInItemSpace(GameObject& item, const Scene& s) {
    const Matrix4x4 toItem = glm::inverse(s.World(item.transform()));
    Vector3 lo{std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max()};
    for (const Vector3& c : s.itemCorners) {
        const Vector3 p = Vector3(toItem * engine::Vector4(c, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

engine::BoxCollider* AddTouchPad(GameObject& item, const Scene& s, float distance) {
    const auto [lo, hi] = BoundsInItemSpace(item, s);
    const Vector3 scale = glm::max(glm::abs(item.transform().lossyScale()), Vector3{1e-4f});
    // A little over the square, for the corners of a cube seen edge on.
    const float need = kItemTouchPixels * 1.15f * distance / ItemFocalPixels();
    GameObject* pad = GameObject::Create("TouchPad");
    pad->transform().SetParent(&item.transform(), false);
    pad->transform().SetLocalPosition((lo + hi) * 0.5f);
    pad->SetLayer(item.layer());
    auto* box = pad->AddComponent<engine::BoxCollider>();
    box->size = glm::max(hi - lo, Vector3{need} / scale);
    return box;
}

// In the view that shows an item with a view of its own, the place it lies
// in takes the touch that comes closer: a square of at least
// kItemTouchPixels there (`distance` away), about the item and behind the
// front of its slot (`slot` starting at `slotAt` in the holder's space, if
// known).
ItemSpot* AddSpot(GameObject& view, GetableScript& item, const Scene& s, float distance,
                  const ThingInfo::Entry* slot, const Vector3& slotAt) {
    Transform* holder = view.transform().parent();
    const Matrix4x4 toHolder = glm::inverse(s.World(*holder));
    float bottom = std::numeric_limits<float>::max();
    for (const Vector3& c : s.itemCorners) {
        bottom = std::min(bottom, Vector3(toHolder * engine::Vector4(c, 1)).y);
    }
    const Vector3 middle = Vector3(toHolder * engine::Vector4(s.middle, 1));
    const float half = kItemTouchPixels * 1.15f * distance / ItemFocalPixels() / 2;
    // As tall as it is wide about the item's middle, so that a look from
    // low down sees the whole square, and so does one from above where the
    // slot ends right behind the item.
    Vector3 lo{middle.x - half, std::min(middle.y - half * 1.5f, bottom - 0.01f), middle.z - half};
    Vector3 hi{middle.x + half, middle.y + half, middle.z + half};
    // Not out over the front of what holds it (a drawer's front, a desk's
    // edge), where a touch opens or closes that; into its sides and back it
    // may go.
    float front = -std::numeric_limits<float>::max();
    for (const auto* c : holder->gameObject().GetComponents<engine::BoxCollider>()) {
        front = std::max(front, c->center.z + c->size.z / 2);
    }
    for (const Transform* part : holder->children()) {
        if (part->gameObject().GetComponent<ThingScript>() == nullptr &&
            part->gameObject().GetComponent<engine::MeshRenderer>() != nullptr) {
            front = std::max(front, part->localPosition().z + std::abs(part->localScale().z) / 2);
        }
    }
    if (front > -std::numeric_limits<float>::max()) {
        hi.z = std::min(hi.z, front - 0.03f);
    } else if (slot != nullptr) {
        hi.z = std::min(hi.z, slotAt.z + slot->size.z);
    }
    GameObject* spot = GameObject::Create("Spot");
    spot->transform().SetParent(holder, false);
    spot->transform().SetLocalPosition((lo + hi) * 0.5f);
    spot->transform().SetParent(&view.transform(), true);
    spot->SetLayer(view.layer());
    auto* box = spot->AddComponent<engine::BoxCollider>();
    const Vector3 scale = glm::max(glm::abs(holder->lossyScale()), Vector3{1e-4f});
    box->size = glm::max(hi - lo, Vector3{1e-3f}) / scale;
    auto* keep = spot->AddComponent<ItemSpot>();
    keep->item = &item;
    keep->box = box;
    return keep;
}

// A thin dark rim under a flat, card-like item, so that a pale card reads
// on a pale desk.
GameObject* AddRim(GameObject& item, const Scene& s) {
    const auto [lo, hi] = BoundsInItemSpace(item, s);
    // Card-like: one panel covers most of it (not a star's rays).
    float largest = 0;
    for (const Transform* part : item.transform().children()) {
        if (const auto* r = part->gameObject().GetComponent<engine::MeshRenderer>();
            r != nullptr && r->mesh == engine::PrimitiveMesh::Box) {
            const Vector3 size = glm::abs(part->localScale());
            largest = std::max(largest, size.x * size.z);
        }
    }
    if (largest < 0.8f * (hi.x - lo.x) * (hi.z - lo.z)) {
        return nullptr;
    }
    const float border = std::max(0.003f, 0.07f * std::min(hi.x - lo.x, hi.z - lo.z));
    GameObject* rim = GameObject::Create("Rim");
    rim->transform().SetParent(&item.transform(), false);
    rim->transform().SetLocalPosition(
        {(lo.x + hi.x) / 2, lo.y + (hi.y - lo.y) * 0.25f, (lo.z + hi.z) / 2});
    rim->transform().SetLocalScale(
        {hi.x - lo.x + 2 * border, (hi.y - lo.y) * 0.5f, hi.z - lo.z + 2 * border});
    rim->SetLayer(item.layer());
    auto* mr = rim->AddComponent<engine::MeshRenderer>();
    mr->mesh = engine::PrimitiveMesh::Box;
    if (auto material = engine::Resources::Load<engine::Material>("Materials/Parts/Ink")) {
        mr->materials = {material};
    }
    return rim;
}

void AddGlint(GetableScript& item, const Scene& s, engine::BoxCollider* pad, GameObject* rim) {
    GameObject* glint = GameObject::Create("Glint");
    glint->transform().SetParent(&item.transform(), false);
    glint->transform().SetLocalScale({0, 0, 0});  // out until it flashes
    glint->SetLayer(item.gameObject().layer());
    auto material = engine::Resources::Load<engine::Material>("Materials/Parts/Glint");
    // A four-pointed star: a long and a short pair of crossed rays.
    const struct {
        float angle, length, width;
    } rays[] = {{0, 1, 0.12f}, {90, 1, 0.12f}, {45, 0.5f, 0.1f}, {135, 0.5f, 0.1f}};
    for (const auto& r : rays) {
        GameObject* ray = GameObject::Create("Ray");
        ray->transform().SetParent(&glint->transform(), false);
        ray->transform().SetLocalRotation(engine::Math::Euler({0, 0, r.angle}));
        ray->transform().SetLocalScale({r.length, r.width, 1});
        ray->SetLayer(item.gameObject().layer());
        auto* mr = ray->AddComponent<engine::MeshRenderer>();
        mr->mesh = engine::PrimitiveMesh::Quad;
        if (material) {
            mr->materials = {material};
        }
    }
    auto* g = glint->AddComponent<ItemGlint>();
    g->item = &item;
    g->pad = pad;
    g->rim = rim;
    g->middle = Vector3(glm::inverse(s.World(item.transform())) * engine::Vector4(s.middle, 1));
    g->radius = s.radius;
    // Spread the flashes over the period by where the items lie.
    g->phase = std::fmod(std::abs(s.middle.x * 7.3f + s.middle.y * 3.1f + s.middle.z * 5.7f),
                         kGlintPeriod);
}

// An open-topped holder with a view of its own (a bin) whose sides hide
// what lies in it from there: its view looks in more steeply, from as far,
// until the item is seen. Returns the eye it ends at.
Vector3 LookInFromAbove(FocusableScript& view, const Scene& s) {
    const float length = view.FocusLength;
    const float height = view.FocusHeight;
    const float distance = std::hypot(length, height);
    const float from = std::atan2(height, length) * engine::Math::kRad2Deg;
    auto eyeAt = [&view] {
        Vector3 eye = view.CameraPos();
        eye.y = std::min(eye.y, FocusableScript::kMaxEyeHeight);
        return eye;
    };
    for (float elevation = from + 5; elevation <= 85; elevation += 5) {
        const float e = elevation * engine::Math::kDeg2Rad;
        view.FocusLength = distance * std::cos(e);
        view.FocusHeight = distance * std::sin(e);
        if (Seen(s, eyeAt())) {
            return eyeAt();
        }
    }
    view.FocusLength = length;
    view.FocusHeight = height;
    return eyeAt();
}

void FitItem(GetableScript& item) {
    ThingScript* thing = item.thing != nullptr ? item.thing : item.GetComponent<ThingScript>();
    Transform* parent = item.transform().parent();
    if (thing == nullptr || parent == nullptr) {
        return;
    }
    // What a painting hides hangs on the wall behind it, in sight from the
    // painting's view.
    FocusableScript* shown = parent->gameObject().GetComponentInParent<FocusableScript>(true);
    if (shown == nullptr && thing->owner) {
        shown = thing->owner->GetComponentInParent<FocusableScript>(true);
    }
    if (shown == nullptr) {
        return;
    }
    Scene s;
    // Open in its view: the drawers it lies in, and the doors or lids that
    // hide it (with the rest of their group).
    for (const Transform* a = parent; a != nullptr && a != &shown->transform(); a = a->parent()) {
        if (const auto* o = a->gameObject().GetComponent<OpenableScript>()) {
            s.open.push_back(o);
        }
    }
    // So are those that hide what holds it: the doors of a cabinet a box
    // with the item stands in.
    for (const Transform* up = &item.transform(); up != nullptr; up = up->parent()) {
        const auto* t = up->gameObject().GetComponent<ThingScript>();
        if (t == nullptr || t->kindName() == "Wall") {
            break;
        }
        if (OpenableScript* owner = t->owner.get()) {
            for (const OpenableScript* o : owner->GroupOpenables()) {
                s.open.push_back(o);
            }
            s.open.push_back(owner);
        }
    }
    auto measure = [&] {
        s.worlds.clear();
        s.itemCorners.clear();
        ItemCorners(item.gameObject(), s);
        if (s.itemCorners.empty()) {
            return false;
        }
        Vector3 lo = s.itemCorners.front();
        Vector3 hi = lo;
        for (const Vector3& c : s.itemCorners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        s.middle = (lo + hi) * 0.5f;
        s.radius = glm::length(hi - lo) * 0.5f;
        s.top = hi.y;
        s.flat = (hi.y - lo.y) * 4 < std::min(hi.x - lo.x, hi.z - lo.z);
        const Vector3 half = (hi - lo) * 0.35f;
        s.around = {Vector3{0},
                    Vector3{half.x, 0, 0},
                    Vector3{-half.x, 0, 0},
                    Vector3{0, 0, half.z},
                    Vector3{0, 0, -half.z},
                    Vector3{0, half.y, 0}};
        return true;
    };
    if (!measure()) {
        return;
    }
    // A box on a shelf is seen between the shelf's boards: what stands in
    // the way is anything of the furniture it stands in or on.
    const GameObject* standsIn = &shown->gameObject();
    for (const Transform* up = shown->transform().parent(); up != nullptr; up = up->parent()) {
        const auto* t = up->gameObject().GetComponent<ThingScript>();
        if (t == nullptr || t->kindName() == "Wall" || t->kindName() == "Room") {
            break;
        }
        standsIn = &up->gameObject();
    }
    auto surroundings = [&] {
        s.worlds.clear();
        s.blockers.clear();
        s.bodyLo = Vector3{std::numeric_limits<float>::max()};
        s.bodyHi = Vector3{-std::numeric_limits<float>::max()};
        Blockers(*standsIn, item.gameObject(), s);
        // And what hangs or stands beside it on the same wall (a wall
        // cabinet over a cabinet's top).
        if (const Transform* wall = standsIn->transform().parent()) {
            for (const Transform* other : wall->children()) {
                const Vector3 apart = other->position() - s.middle;
                if (&other->gameObject() != standsIn &&
                    other->gameObject().GetComponent<ThingScript>() != nullptr &&
                    glm::length(Vector3{apart.x, 0, apart.z}) < kNearbyOnWall) {
                    Blockers(other->gameObject(), item.gameObject(), s);
                }
            }
        }
        Body(shown->gameObject(), item.gameObject(), s);
    };
    surroundings();

    Vector3 eye = shown->CameraPos();
    eye.y = std::min(eye.y, FocusableScript::kMaxEyeHeight);
    // Down in what holds it, with nothing to open: a bin.
    const bool down = parent == &shown->transform() && s.open.empty() && shown->thing != nullptr &&
                      shown->thing->info && thing->info &&
                      item.transform().localPosition().y + thing->info->size.y <
                          shown->thing->info->size.y - 0.05f;
    if (down && !Seen(s, eye) && Seen(s, s.middle + Vector3{0, 2, 0})) {
        eye = LookInFromAbove(*shown, s);
    }
    const bool enough = ShortSide(s, eye, shown->Center()) >= kItemMinPixels + 4;
    if (!enough || !Seen(s, eye)) {
        const float yaw = parent->eulerAngles().y;
        const Vector3 placed = item.transform().localPosition();
        OwnView chosen;
        // Flush against a high front, nothing is seen from anywhere: the
        // item then lies a little nearer the middle of what holds it (of
        // its panels).
        Vector3 holderLo{std::numeric_limits<float>::max()};
        Vector3 holderHi{-std::numeric_limits<float>::max()};
        for (const Transform* part : parent->children()) {
            if (part->gameObject().GetComponent<ThingScript>() == nullptr &&
                part->gameObject().GetComponent<engine::MeshRenderer>() != nullptr) {
                holderLo = glm::min(holderLo, part->localPosition());
                holderHi = glm::max(holderHi, part->localPosition());
            }
        }
        const Vector3 towards =
            holderLo.x <= holderHi.x ? (holderLo + holderHi) * 0.5f - placed : Vector3{0, 0, -1};
        const Vector3 inwards = glm::length(Vector3{towards.x, 0, towards.z}) > 1e-4f
                                    ? glm::normalize(Vector3{towards.x, 0, towards.z})
                                    : Vector3{0, 0, -1};
        // No further than the middle, so it stays in what holds it.
        const float toMiddle = holderLo.x <= holderHi.x
                                   ? glm::length(Vector3{towards.x, 0, towards.z})
                                   : std::numeric_limits<float>::max();
        // Then, right behind something that hides it (a box in front of
        // it), a little to either side, as far as its slot goes.
        std::vector<Vector3> moves;
        for (float step : {0.0f, 0.03f, 0.06f, 0.1f, 0.15f, 0.2f}) {
            if (step <= toMiddle) {
                moves.push_back(inwards * step);
            }
        }
        Vector3 slotAt{0};
        const ThingInfo::Entry* slot = FindSlot(*parent, placed, slotAt);
        if (slot != nullptr && thing->info) {
            const float halfWidth = std::max(thing->info->size.x, thing->info->size.z) / 2;
            const float left = slotAt.x - slot->size.x / 2 + halfWidth;
            const float right = slotAt.x + slot->size.x / 2 - halfWidth;
            for (float step : {0.06f, 0.12f, 0.18f}) {
                for (float side : {1.0f, -1.0f}) {
                    const float x = placed.x + side * step;
                    if (x >= left && x <= right) {
                        moves.push_back(Vector3{side * step, 0, 0});
                    }
                }
            }
        }
        // Where it is also in sight from the view that shows it, if it can
        // be, so that the place it lies in is seen there and touched.
        const Vector3 around = eye;
        bool seenAround = false;
        auto look = [&] {
            for (int pass = 0; pass < 2; ++pass) {
                for (const Vector3& move : moves) {
                    item.transform().SetLocalPosition(placed + move);
                    measure();
                    if (move != Vector3{0} && IntoNeighbour(item.gameObject(), s)) {
                        continue;
                    }
                    if (pass == 0 && !Seen(s, around)) {
                        continue;
                    }
                    const Vector3 across = glm::inverse(shown->transform().rotation()) *
                                           (s.middle - shown->transform().position());
                    if (FindView(s, yaw, across, chosen)) {
                        seenAround = pass == 0;
                        return true;
                    }
                }
            }
            // Seen from nowhere: leave it where it was.
            item.transform().SetLocalPosition(placed);
            measure();
            return false;
        };
        if (!look() && standsIn != &shown->gameObject()) {
            // A box at the back of a shelf is looked into over its front
            // only from above, where the board over it is in the way: it
            // stands further forward, as far as the shelf goes.
            Transform& box = shown->transform();
            const Vector3 stood = box.localPosition();
            const ThingScript* boxThing = shown->thing;
            const auto* under = box.parent() != nullptr
                                    ? box.parent()->gameObject().GetComponentInParent<ThingScript>()
                                    : nullptr;
            const float room =
                boxThing != nullptr && boxThing->info && under != nullptr && under->info
                    ? under->info->size.z - boxThing->info->size.z - stood.z
                    : 0;
            bool seen = false;
            for (float forward : {0.05f, 0.1f, 0.15f, 0.2f, 0.25f}) {
                if (forward > room) {
                    break;
                }
                box.SetLocalPosition(stood + Vector3{0, 0, forward});
                surroundings();
                measure();
                if ((seen = look())) {
                    break;
                }
            }
            if (!seen) {
                box.SetLocalPosition(stood);
                surroundings();
                measure();
                look();
            }
        }
        MakeView(*thing, s, chosen, yaw);
        // The item now hangs in its view.
        ItemSpot* spot = AddSpot(item.transform().parent()->gameObject(), item, s,
                                 glm::length(s.middle - eye), slot, slotAt);
        // From where the view around it ends up (a box may have moved).
        Vector3 from = shown->CameraPos();
        from.y = std::min(from.y, FocusableScript::kMaxEyeHeight);
        const bool seen = (seenAround && glm::length(from - around) < 1e-4f) || Seen(s, from);
        spot->outOfSight = !seen || OutOfSight(s, from);
        eye = chosen.Eye(s.middle, yaw);
    }
    GameObject* rim = s.flat ? AddRim(item.gameObject(), s) : nullptr;
    engine::BoxCollider* pad = AddTouchPad(item.gameObject(), s, glm::length(s.middle - eye));
    AddGlint(item, s, pad, rim);
}

}  // namespace

float ItemFocalPixels() {
    return kItemReferenceWidth / 2 / std::tan(kRoomHorizontalFov / 2 * engine::Math::kDeg2Rad);
}

void FitItemViews(GameObject& room) {
    std::vector<GetableScript*> items = room.GetComponentsInChildren<GetableScript>(true);
    // Those in boxes first, then those nearer the front: a box may stand
    // further forward for its item, an item may move aside, and what lies
    // behind them is then seen past them where they end up.
    auto depth = [](const GetableScript* g) {
        int n = 0;
        for (const Transform* up = g->transform().parent(); up != nullptr; up = up->parent()) {
            n += up->gameObject().GetComponent<FocusableScript>() != nullptr ? 1 : 0;
        }
        return n;
    };
    std::stable_sort(
        items.begin(), items.end(), [&](const GetableScript* a, const GetableScript* b) {
            return depth(a) != depth(b)
                       ? depth(a) > depth(b)
                       : a->transform().localPosition().z > b->transform().localPosition().z;
        });
    for (GetableScript* item : items) {
        // What lies in a collectible is found in the item view.
        const Transform* up = item->transform().parent();
        if (up != nullptr &&
            up->gameObject().GetComponentInParent<GetableScript>(true) == nullptr) {
            FitItem(*item);
        }
    }
}

bool ComeToItemOutOfSight(const GameObject& within) {
    const FocusableScript* current = FocusableScript::GetCurrent();
    if (current == nullptr) {
        return false;
    }
    for (ItemSpot* spot : within.GetComponentsInChildren<ItemSpot>()) {
        const Transform* view = spot->transform().parent();
        const Transform* holder = view != nullptr ? view->parent() : nullptr;
        auto* focus =
            view != nullptr ? view->gameObject().GetComponent<FocusableScript>() : nullptr;
        if (spot->outOfSight && spot->item && !spot->item->isGet && focus != nullptr &&
            holder != nullptr &&
            holder->gameObject().GetComponentInParent<FocusableScript>() == current) {
            focus->SetFocus();
            return true;
        }
    }
    return false;
}

void ItemGlint::ShowRays(bool show) {
    if (show == raysShown_) {
        return;
    }
    raysShown_ = show;
    for (auto* ray : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        ray->SetEnabled(show);
    }
}

void ItemGlint::LateUpdate() {
    // Another item's own view is no place to take this one's touches.
    if (pad != nullptr && item != nullptr && !item->isGet) {
        const FocusableScript* current = FocusableScript::GetCurrent();
        const bool ownView =
            current != nullptr && current->thing != nullptr && current->thing->raw == nullptr;
        pad->SetEnabled(!ownView || FocusableScript::IsCrntChildOf(&item->gameObject()));
    }
    if (rim != nullptr) {
        rim->SetActive(item != nullptr && !item->isGet);
    }
    const engine::Camera* camera = engine::Camera::main();
    if (item == nullptr || item->isGet || camera == nullptr) {
        transform().SetLocalScale({0, 0, 0});
        ShowRays(false);
        return;
    }
    const Transform& cam = camera->transform();
    const Vector3 mid = item->transform().TransformPoint(middle);
    const Vector3 toEye = cam.position() - mid;
    const float distance = glm::length(toEye);
    if (distance < 1e-3f) {
        return;
    }
    // In front of the item, towards the eye.
    const Vector3 at = mid + toEye * (std::min(radius, distance * 0.5f) / distance);
    const float t = std::fmod(engine::Time::time() + phase, kGlintPeriod) / kGlintPeriod;
    // A short flash and a long rest.
    const float flash = t < 0.3f ? std::sin(t / 0.3f * engine::Math::kPi) : 0;
    ShowRays(flash > 0);
    if (flash <= 0) {
        transform().SetLocalScale({0, 0, 0});
        return;
    }
    const float height = std::max(camera->pixelRect().height, 1.0f);
    const float focal = height / 2 / std::tan(camera->fieldOfView / 2 * engine::Math::kDeg2Rad);
    const float pixels =
        kGlintPixels * static_cast<float>(engine::Screen::width()) / kItemReferenceWidth;
    const float size = pixels * glm::length(at - cam.position()) / focal * flash;
    transform().SetPosition(at);
    transform().SetRotation(cam.rotation() *
                            engine::Math::Euler({0, 0, engine::Time::time() * 40}));
    const Vector3 parentScale = glm::max(glm::abs(item->transform().lossyScale()), Vector3{1e-4f});
    transform().SetLocalScale(Vector3{size} / parentScale);
}

void ItemSpot::LateUpdate() {
    // Its place comes closer from the views around it while the item lies
    // there, not from one that is already close.
    const FocusableScript* current = FocusableScript::GetCurrent();
    const bool ownView =
        current != nullptr && current->thing != nullptr && current->thing->raw == nullptr;
    if (box != nullptr) {
        box->SetEnabled(item && !item->isGet && !ownView);
    }
}
