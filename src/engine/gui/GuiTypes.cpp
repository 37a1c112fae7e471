#include "engine/core/GameObject.h"
#include "engine/gui/GuiResourceTypes.h"
#include "engine/gui/GuiTemplateTypes.h"
#include "engine/gui/RectTransform.h"

// The UI registers its own resource loaders and template types, and how its
// RectTransform is made, before main runs. The engine's link options name this symbol, so every
// program that links the engine keeps this file and its registration.
extern "C" void kesto_engine_gui_types() {}

namespace {
[[maybe_unused]] const bool kRegistered = [] {
    engine::RegisterGuiResourceTypes();
    engine::RegisterGuiTemplateTypes();
    engine::GameObject::SetRectTransformMaker([]() -> std::unique_ptr<engine::Transform> {
        return std::make_unique<engine::RectTransform>();
    });
    return true;
}();
}  // namespace
