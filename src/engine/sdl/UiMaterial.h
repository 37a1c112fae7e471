#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace engine {
class Graphic;
class Texture;
}  // namespace engine

namespace engine::sdl {

// What a UI graphic's material asks of the renderer. A shader whose name
// contains "Additive" ("UI/Additive", "Particles/Additive") adds light
// instead of covering what is behind; the material's texture stands in for
// a graphic that has none of its own; its colour tints the vertices.
struct UiMaterialLook {
    bool additive = false;
    std::shared_ptr<Texture> texture;
    Color tint{1, 1, 1, 1};
};

UiMaterialLook LookOf(const Graphic& graphic);

}  // namespace engine::sdl
