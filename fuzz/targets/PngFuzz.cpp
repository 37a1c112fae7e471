// PNG files as textures: the resource loader reads the size from the header
// and refuses images too large, and the backend decodes what it accepted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "FuzzEngine.h"
#include "engine/sdl/Screenshot.h"

namespace {

const std::filesystem::path& Assets() {
    static const std::filesystem::path folder = FuzzScratch() / "assets";
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(Assets() / "Textures");
    FuzzEngine(Assets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = FuzzEngine(Assets());
    const std::filesystem::path file = Assets() / "Textures" / "Fuzz.png";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine.resources().UnloadUnusedAssets();
    auto texture = engine::Resources::Load<engine::Texture>("Textures/Fuzz");
    engine::sdl::Bitmap image;
    std::string error;
    if (texture && engine::sdl::ReadImage(file.string(), &image, &error)) {
        if (!engine::Texture::SizeProblem(image.width, image.height).empty()) {
            std::fprintf(stderr, "png fuzz: decoded %dx%d pixels\n", image.width, image.height);
            std::abort();
        }
    }
    return 0;
}
