#pragma once

#include <filesystem>
#include <string>

#include "engine/All.h"
#include "json/JsonValue.h"

// A description of the scene for checking a room's geometry without the
// renderer: every object with its path from the scene root, active flag,
// layer, the thing kind and uid when it has a ThingScript, and the world-space
// axis-aligned bounds of its renderers and of its colliders (null where it
// has none).
//
//   {"objects": [{"path": "Room/Wall/Desk", "active": true, "layer": 0,
//                 "thing": "Desk", "uid": 3,
//                 "renderer": {"min": [x, y, z], "max": [x, y, z]},
//                 "collider": null}, ...]}
//
// Renderer bounds cover mesh renderers and UI graphics of world-space
// canvases.
struct WorldBounds {
    engine::Vector3 min{0, 0, 0};
    engine::Vector3 max{0, 0, 0};
    bool valid = false;

    void Add(const engine::Vector3& p);
    void Add(const WorldBounds& b);
};

WorldBounds RendererBounds(const engine::GameObject& go);
WorldBounds ColliderBounds(const engine::GameObject& go);

// The scene of the current engine.
Kesto::Util::JsonNode DumpScene();
// Writes DumpScene() as JSON text; false with a message naming the file.
bool WriteSceneDump(const std::filesystem::path& file, std::string* error);
