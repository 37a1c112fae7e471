/*
 * Reads a graphic's material into a plain look; without a material the defaults stand: not
 * additive, no texture, white tint.
 */
#include "engine/sdl/UiMaterial.h"

#include "engine/gui/Graphic.h"
#include "engine/scene/Rendering.h"

namespace engine::sdl {

UiMaterialLook LookOf(const Graphic& graphic) {
    UiMaterialLook look;
    const Material* m = graphic.material.get();
    if (m == nullptr) {
        return look;
    }
    look.additive = m->shader.find("Additive") != std::string::npos;
    look.texture = m->mainTexture;
    look.tint = m->color();
    return look;
}

}  // namespace engine::sdl
