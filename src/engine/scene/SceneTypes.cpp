#include "engine/scene/SceneResourceTypes.h"
#include "engine/scene/SceneTemplateTypes.h"

// The scene registers its own resource loaders and template types before
// main runs. The engine's link options name this symbol, so every program
// that links the engine keeps this file and its registration.
extern "C" void kesto_engine_scene_types() {}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
    engine::RegisterSceneResourceTypes();
    engine::RegisterSceneTemplateTypes();
    return true;
}();
}  // namespace
