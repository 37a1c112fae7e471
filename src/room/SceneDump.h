#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/All.h"
#include "json/JsonValue.h"

// A description of the scene for checking a room's geometry without the
// renderer, and what a person sees of it: every object with its path from
// the scene root, active flag, layer, the thing kind and uid when it has a
// ThingScript, the world-space axis-aligned bounds of its renderers and of
// its colliders (null where it has none), the rectangle its own meshes and
// UI graphics cover in the window as their cameras draw them, and the text a
// UI text shows.
//
//   {"screen": {"width": 720, "height": 1280},
//    "objects": [{"path": "Room/Wall/Desk", "active": true, "layer": 0,
//                 "thing": "Desk", "uid": 3,
//                 "renderer": {"min": [x, y, z], "max": [x, y, z]},
//                 "collider": null,
//                 "screen": [x, y, width, height], "text": "..."}, ...]}
//
// Renderer bounds cover mesh renderers and UI graphics of world-space
// canvases. Screen rectangles are in window pixels from the top-left corner
// (as --script taps), clipped to the drawing camera's viewport; null when
// nothing of the object is drawn there.
struct WorldBounds {
    engine::Vector3 min{0, 0, 0};
    engine::Vector3 max{0, 0, 0};
    bool valid = false;

    void Add(const engine::Vector3& p);
    void Add(const WorldBounds& b);
};

WorldBounds RendererBounds(const engine::GameObject& go);
WorldBounds ColliderBounds(const engine::GameObject& go);

// The window rectangle (pixels from the top-left) that the object's own
// active meshes and UI graphics cover as drawn by their cameras, clipped to
// each camera's viewport; none when nothing is drawn in view.
std::optional<engine::Rect> ScreenRect(const engine::GameObject& go);
// The same for its colliders as `camera` sees them: where touches hit it.
std::optional<engine::Rect> ColliderScreenRect(const engine::GameObject& go,
                                               const engine::Camera& camera);
// The camera that draws `layer` last (on top), or null.
const engine::Camera* CameraDrawing(int layer);

// The scene of the current engine.
Kesto::Util::JsonNode DumpScene();
// Writes DumpScene() as JSON text; false with a message naming the file.
bool WriteSceneDump(const std::filesystem::path& file, std::string* error);
