// Sound descriptions: refused with an error or rendered to samples and a WAV
// image.
#include <cstdint>
#include <string_view>

#include "engine/sdl/SoundSynth.h"
#include "json/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Kesto::Util::JsonNode description = Kesto::Util::ParseJson(
            std::string_view(reinterpret_cast<const char*>(data), size), "Audio/Fuzz.json");
        engine::sdl::SoundClipData clip = engine::sdl::RenderSound(description, "Audio/Fuzz");
        (void)engine::sdl::EncodeWav(clip);
    } catch (const Kesto::Util::JsonParseError&) {
    } catch (const engine::sdl::SoundDescriptionError&) {
    }
    return 0;
}
