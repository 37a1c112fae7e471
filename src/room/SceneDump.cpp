/*
 * Walks the object tree below each root of the current engine and turns every object it meets into
 * one JSON record in a flat list. WorldBounds is the accumulator behind the two bounds functions:
 * mesh corners, UI rectangle corners and collider boxes are all folded into it in world space. A
 * box that never received a point stays invalid and is written as null. WriteSceneDump serialises
 * the finished document and reports a failed write.
 */
#include "room/SceneDump.h"

#include <algorithm>
#include <fstream>

#include "json/JsonPath.h"
#include "room/ThingScript.h"

using engine::GameObject;
using engine::Vector3;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

void WorldBounds::Add(const Vector3& p) {
    if (!valid) {
        // The first point replaces the zero defaults, so the origin never leaks into the box: a
        // lone (2, 3, 4) gives min = max = (2, 3, 4).
        min = max = p;
        valid = true;
        return;
    }
    min = Vector3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = Vector3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void WorldBounds::Add(const WorldBounds& b) {
    // An empty box still holds zeros in min and max; adding those would stretch the result to the
    // origin.
    if (b.valid) {
        Add(b.min);
        Add(b.max);
    }
}

namespace {

// Corners of a primitive's local box (every primitive is centred on the
// origin within the unit cube).
void AddMesh(WorldBounds& b, const engine::MeshRenderer& r) {
    Vector3 lo{-0.5f, -0.5f, -0.5f};
    Vector3 hi{0.5f, 0.5f, 0.5f};
    switch (r.mesh) {
        case engine::PrimitiveMesh::None:
            return;
        case engine::PrimitiveMesh::Plane:
            lo.y = hi.y = 0;
            break;
        case engine::PrimitiveMesh::Quad:
            lo.z = hi.z = 0;
            break;
        default:
            break;
    }
    const engine::Transform& t = r.transform();
    // Each bit of i picks one axis: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight corners
    // are transformed because under rotation the extremes need not come from lo and hi. Flat
    // meshes yield every corner twice, which changes nothing.
    for (int i = 0; i < 8; ++i) {
        b.Add(t.TransformPoint(
            {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    }
}

JsonNode Vec(const Vector3& v) {
    return JsonValue::Array({JsonValue::Float(v.x), JsonValue::Float(v.y), JsonValue::Float(v.z)});
}

JsonNode BoundsNode(const WorldBounds& b) {
    if (!b.valid) {
        return nullptr;
    }
    JsonNode n = JsonValue::Object();
    n->asObject().set("min", Vec(b.min));
    n->asObject().set("max", Vec(b.max));
    return n;
}

void DumpObject(const GameObject& go, const std::string& parentPath, Kesto::Util::JsonArray& out) {
    // Siblings with equal names get equal paths, so a path alone does not identify an object.
    const std::string path = parentPath.empty() ? go.name() : parentPath + "/" + go.name();
    JsonNode n = JsonValue::Object();
    auto& o = n->asObject();
    o.set("path", JsonValue::String(path));
    o.set("active", JsonValue::Bool(go.activeInHierarchy()));
    o.set("layer", JsonValue::Int(go.layer()));
    if (const auto* thing = go.GetComponent<ThingScript>()) {
        o.set("thing", JsonValue::String(thing->kindName()));
        o.set("uid", JsonValue::Int(thing->uid));
    }
    o.set("renderer", BoundsNode(RendererBounds(go)));
    o.set("collider", BoundsNode(ColliderBounds(go)));
    // The parent is pushed before the recursion, so its record always precedes those of its
    // descendants.
    out.push_back(n);
    for (const engine::Transform* child : go.transform().children()) {
        DumpObject(child->gameObject(), path, out);
    }
}

}  // namespace

WorldBounds RendererBounds(const GameObject& go) {
    WorldBounds b;
    for (const auto* r : go.GetComponents<engine::MeshRenderer>()) {
        AddMesh(b, *r);
    }
    for (const auto* g : go.GetComponents<engine::Graphic>()) {
        const engine::Canvas* canvas = g->canvas();
        const engine::RectTransform* rect = g->rectTransform();
        // The root canvas decides the mode, since a graphic may sit on a nested canvas.
        if (canvas == nullptr || rect == nullptr ||
            canvas->rootCanvas()->renderMode != engine::Canvas::RenderMode::WorldSpace) {
            continue;
        }
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        for (const Vector3& c : corners) {
            b.Add(c);
        }
    }
    return b;
}

WorldBounds ColliderBounds(const GameObject& go) {
    WorldBounds b;
    for (const auto* c : go.GetComponents<engine::Collider>()) {
        WorldBounds one;
        c->GetWorldBounds(one.min, one.max);
        // Set by hand because the corners were filled directly; without it Add would skip the box.
        one.valid = true;
        b.Add(one);
    }
    return b;
}

JsonNode DumpScene() {
    Kesto::Util::JsonArray objects;
    for (const engine::Transform* root : engine::Engine::current().roots()) {
        DumpObject(root->gameObject(), "", objects);
    }
    JsonNode doc = JsonValue::Object();
    doc->asObject().set("objects", JsonValue::Array(std::move(objects)));
    return doc;
}

bool WriteSceneDump(const std::filesystem::path& file, std::string* error) {
    const std::string text = Kesto::Util::JsonPath::objectToJson(DumpScene());
    std::ofstream out(file, std::ios::binary);
    out << text << '\n';
    // Closing flushes the buffered text, so a write error that appears only then is still caught
    // by the test below, as is a failed open.
    out.close();
    if (!out) {
        if (error != nullptr) {
            *error = "cannot write the scene dump " + file.string();
        }
        return false;
    }
    return true;
}
