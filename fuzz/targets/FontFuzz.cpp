// Font files: the resource loader refuses what is no TrueType or OpenType
// font, and the glyph atlas opens what it accepted, measures it and draws a
// few glyphs.
#include <SDL_ttf.h>

#include <cstdint>
#include <fstream>

#include "FuzzEngine.h"
#include "engine/sdl/FontAtlas.h"

namespace {

const std::filesystem::path& Assets() {
    static const std::filesystem::path folder = FuzzScratch() / "assets";
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(Assets() / "Fonts");
    FuzzEngine(Assets());
    TTF_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = FuzzEngine(Assets());
    const std::filesystem::path file = Assets() / "Fonts" / "Fuzz.ttf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine.resources().UnloadUnusedAssets();
    auto font = engine::Resources::Load<engine::Font>("Fonts/Fuzz");
    if (font && !font->faces.empty()) {
        engine::sdl::FontAtlas atlas(font->faces);
        (void)atlas.Metrics(24);
        for (char32_t c : {U'A', U'g', U'\u3042', U'\u2605'}) {
            (void)atlas.Glyph(c, 24);
        }
    }
    return 0;
}
