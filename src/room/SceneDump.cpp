/*
 * Turns the live scene into a JSON document of world bounds and window rectangles, and writes it
 * to disk. DumpScene walks down from the engine's roots through DumpObject, which appends one
 * entry per object to a flat list and asks RendererBounds, ColliderBounds and ScreenRect for that
 * object's own geometry. Screen rectangles go through ProjectCorners, then ToWindow, then Unite.
 * Up to ToWindow pixels count from the bottom-left, after it from the top-left, so rectangles from
 * the two sides must not be mixed.
 */
#include "room/SceneDump.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "json/JsonPath.h"
#include "room/PrimitiveBox.h"
#include "room/ThingScript.h"

using engine::GameObject;
using engine::Vector3;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

// The first point replaces the zero defaults outright, since merging with them would stretch the
// box to the origin: a first point (5, 5, 5) gives min and max 5, not 0 to 5.
void WorldBounds::Add(const Vector3& p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = Vector3{std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = Vector3{std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void WorldBounds::Add(const WorldBounds& b) {
    // Two opposite corners are enough because both boxes are aligned to the axes. An invalid box
    // is skipped, as its zeros are not real points.
    if (b.valid) {
        Add(b.min);
        Add(b.max);
    }
}

namespace {

void AddMesh(WorldBounds& b, const engine::MeshRenderer& r) {
    if (r.mesh == engine::PrimitiveMesh::None) {
        return;
    }
    const engine::Transform& t = r.transform();
    // Corners are transformed one by one, so a rotated mesh gets the axis-aligned box around its
    // turned corners.
    for (const Vector3& corner : PrimitiveCorners(r.mesh)) {
        b.Add(t.TransformPoint(corner));
    }
}

// Screen points (pixels from the bottom-left) of the part of a box in front
// of the camera: its corners there and where its edges cross the near plane.
struct ScreenBox {
    // Starts inside out, so the first point sets all four sides and Empty() holds until then.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool Empty() const { return x0 > x1; }
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Corners whose indexes differ in a single bit are treated as joined, so a box must number its
// corners with one bit per axis.
void ProjectCorners(const engine::Camera* camera, const Vector3 (&corners)[8], ScreenBox& out) {
    if (camera == nullptr) {  // an overlay canvas lives in pixel space
        for (const Vector3& c : corners) {
            out.Add(c.x, c.y);
        }
        return;
    }
    const float near = camera->nearClipPlane;
    Vector3 sp[8];
    for (int i = 0; i < 8; ++i) {
        sp[i] = camera->WorldToScreenPoint(corners[i]);
        // Corners behind the camera would project mirrored, so they are left out; the crossings
        // added below stand in for them.
        if (sp[i].z >= near) {
            out.Add(sp[i].x, sp[i].y);
        }
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            const int j = i | bit;
            // The pair is visited from the end whose bit is clear. Skipping pairs on the same side
            // of the near plane also keeps the divisor below from being zero.
            if (j == i || (sp[i].z >= near) == (sp[j].z >= near)) {
                continue;
            }
            // Depth changes linearly along an edge, so this is the fraction at which it meets the
            // near plane: near 0.3 with depths -0.7 and 1.3 gives 1.0 / 2.0 = 0.5, the midpoint.
            const float t = (near - sp[i].z) / (sp[j].z - sp[i].z);
            const Vector3 s =
                camera->WorldToScreenPoint(corners[i] + (corners[j] - corners[i]) * t);
            out.Add(s.x, s.y);
        }
    }
}

// Clips to `view` (bottom-left pixels) and turns the rectangle top-down.
std::optional<engine::Rect> ToWindow(const ScreenBox& b, const engine::Rect& view) {
    const float x0 = std::max(b.x0, view.x);
    const float y0 = std::max(b.y0, view.y);
    const float x1 = std::min(b.x1, view.x + view.width);
    const float y1 = std::min(b.y1, view.y + view.height);
    // A box that only touches the view's border, or is seen edge-on with no width or height,
    // counts as not drawn.
    if (b.Empty() || x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    const auto h = static_cast<float>(engine::Screen::height());
    // The upper edge becomes the window's y: with height 1280, a box from 100 to 300 starts at 980
    // and is 200 high.
    return engine::Rect{x0, h - y1, x1 - x0, y1 - y0};
}

void Unite(std::optional<engine::Rect>& into, const std::optional<engine::Rect>& r) {
    if (!r) {
        return;
    }
    if (!into) {
        into = r;
        return;
    }
    // The result also covers any gap between the two: x from 0 to 10 and from 30 to 40 give 0 to
    // 40.
    const float x0 = std::min(into->x, r->x);
    const float y0 = std::min(into->y, r->y);
    const float x1 = std::max(into->xMax(), r->xMax());
    const float y1 = std::max(into->yMax(), r->yMax());
    into = engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

engine::Rect FullScreen() {
    return {0, 0, static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}

JsonNode RectNode(const std::optional<engine::Rect>& r) {
    if (!r) {
        return nullptr;
    }
    // Rounds to a tenth of a pixel: 12.34 is scaled to 123.4, rounded to 123 and stored as 12.3.
    auto px = [](float v) { return JsonValue::Float(std::round(v * 10) / 10); };
    return JsonValue::Array({px(r->x), px(r->y), px(r->width), px(r->height)});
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

// Appends the parent before its children, inactive objects included. Siblings with the same name
// get the same path, so a path is not a unique key.
void DumpObject(const GameObject& go, const std::string& parentPath, Kesto::Util::JsonArray& out) {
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
    o.set("screen", RectNode(ScreenRect(go)));
    if (const auto* text = go.GetComponent<engine::Text>();
        text != nullptr && text->isActiveAndEnabled()) {
        o.set("text", JsonValue::String(text->text));
    }
    out.push_back(n);
    for (const engine::Transform* child : go.transform().children()) {
        DumpObject(child->gameObject(), path, out);
    }
}

}  // namespace

WorldBounds RendererBounds(const GameObject& go) {
    WorldBounds b;
    // Enabled state is not tested here, unlike in ScreenRect, so a switched-off mesh still reports
    // its bounds.
    for (const auto* r : go.GetComponents<engine::MeshRenderer>()) {
        AddMesh(b, *r);
    }
    for (const auto* g : go.GetComponents<engine::Graphic>()) {
        const engine::Canvas* canvas = g->canvas();
        const engine::RectTransform* rect = g->rectTransform();
        // The root canvas decides the mode for canvases nested in it.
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
        // GetWorldBounds fills just the two corners; without this flag Add would ignore the box.
        one.valid = true;
        b.Add(one);
    }
    return b;
}

const engine::Camera* CameraDrawing(int layer) {
    const engine::Camera* drawing = nullptr;
    for (const engine::Camera* c : engine::Camera::allCameras()) {
        // The range test must come before the shift, because shifting a 32-bit value by a negative
        // count or by 32 and more is undefined.
        if (c->isActiveAndEnabled() && layer >= 0 && layer <= 31 &&
            (c->cullingMask & (1u << layer)) != 0) {
            drawing = c;  // later cameras draw over earlier ones
        }
    }
    return drawing;
}

std::optional<engine::Rect> ScreenRect(const GameObject& go) {
    std::optional<engine::Rect> rect;
    // Meshes are seen through the topmost camera for the object's layer; with no such camera they
    // add nothing, but the graphics below are still measured.
    if (const engine::Camera* camera = CameraDrawing(go.layer())) {
        for (const auto* r : go.GetComponents<engine::MeshRenderer>()) {
            if (r->mesh == engine::PrimitiveMesh::None || !r->isActiveAndEnabled()) {
                continue;
            }
            Vector3 corners[8];
            const auto local = PrimitiveCorners(r->mesh);
            for (size_t i = 0; i < local.size(); ++i) {
                corners[i] = r->transform().TransformPoint(local[i]);
            }
            ScreenBox box;
            ProjectCorners(camera, corners, box);
            Unite(rect, ToWindow(box, camera->pixelRect()));
        }
    }
    for (const auto* g : go.GetComponents<engine::Graphic>()) {
        const engine::Canvas* canvas = g->canvas();
        const engine::RectTransform* rt = g->rectTransform();
        if (canvas == nullptr || rt == nullptr || !g->isActiveAndEnabled() || g->color.a <= 0 ||
            engine::CanvasGroup::EffectiveAlpha(g->gameObject()) <= 0) {
            continue;
        }
        // Graphics use their canvas's camera, not the one found by layer. Null means the corners
        // are already pixels and the view is the whole window.
        const engine::Camera* camera = canvas->eventCamera();
        Vector3 quad[4];
        rt->GetWorldCorners(quad);
        // The quad is given twice to fill the eight places; index pairs that differ in bit 4 are
        // the same point and so add no crossing.
        const Vector3 corners[8] = {quad[0], quad[1], quad[2], quad[3],
                                    quad[0], quad[1], quad[2], quad[3]};
        ScreenBox box;
        ProjectCorners(camera, corners, box);
        engine::Rect view = camera != nullptr ? camera->pixelRect() : FullScreen();
        // Masks above clip what the graphic shows.
        for (const engine::Transform* t = &g->transform(); t != nullptr; t = t->parent()) {
            const auto* mask = t->gameObject().GetComponent<engine::RectMask2D>();
            if (mask != nullptr && mask->isActiveAndEnabled()) {
                const engine::Rect m = mask->ScreenRect();
                const float x0 = std::max(view.x, m.x);
                const float y0 = std::max(view.y, m.y);
                // The size is held at zero when mask and view do not meet: a view ending at 720
                // and a mask starting at 800 give width 0, which ToWindow then rejects.
                view = engine::Rect{x0, y0, std::max(0.0f, std::min(view.xMax(), m.xMax()) - x0),
                                    std::max(0.0f, std::min(view.yMax(), m.yMax()) - y0)};
            }
        }
        Unite(rect, ToWindow(box, view));
    }
    return rect;
}

std::optional<engine::Rect> ColliderScreenRect(const GameObject& go, const engine::Camera& camera) {
    std::optional<engine::Rect> rect;
    // Box colliders alone are projected, so ColliderBounds can report a box for an object that has
    // no rectangle here.
    for (const auto* c : go.GetComponents<engine::BoxCollider>()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the side on x, y and z, the numbering ProjectCorners relies on: i
            // = 5 is +x, -y, +z, which for size (2, 1, 1) is (1, -0.5, 0.5) from the centre.
            const Vector3 local =
                c->center +
                Vector3{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f} *
                    c->size;
            corners[i] = c->transform().TransformPoint(local);
        }
        ScreenBox box;
        ProjectCorners(&camera, corners, box);
        Unite(rect, ToWindow(box, camera.pixelRect()));
    }
    return rect;
}

JsonNode DumpScene() {
    Kesto::Util::JsonArray objects;
    for (const engine::Transform* root : engine::Engine::current().roots()) {
        DumpObject(root->gameObject(), "", objects);
    }
    JsonNode doc = JsonValue::Object();
    JsonNode screen = JsonValue::Object();
    screen->asObject().set("width", JsonValue::Int(engine::Screen::width()));
    screen->asObject().set("height", JsonValue::Int(engine::Screen::height()));
    doc->asObject().set("screen", screen);
    doc->asObject().set("objects", JsonValue::Array(std::move(objects)));
    return doc;
}

bool WriteSceneDump(const std::filesystem::path& file, std::string* error) {
    const std::string text = Kesto::Util::JsonPath::objectToJson(DumpScene());
    std::ofstream out(file, std::ios::binary);
    out << text << '\n';
    // Closing flushes the buffer, so the test below catches a late write error as well as a file
    // that never opened.
    out.close();
    if (!out) {
        if (error != nullptr) {
            *error = "cannot write the scene dump " + file.string();
        }
        return false;
    }
    return true;
}
