// Texture descriptions: refused with an error or painted.
#include <cstdint>
#include <string_view>

#include "engine/sdl/TexturePainter.h"
#include "json/JsonReader.h"

// The two caught exceptions are the accepted ways to refuse an input. Any other exception escapes
// and stops the run, and the painted result is dropped because only reaching it matters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Kesto::Util::JsonNode description = Kesto::Util::ParseJson(
            std::string_view(reinterpret_cast<const char*>(data), size), "Textures/Fuzz.json");
        (void)engine::sdl::PaintTexture(description, "Textures/Fuzz");
    } catch (const Kesto::Util::JsonParseError&) {
    } catch (const engine::sdl::TextureDescriptionError&) {
    }
    return 0;
}
