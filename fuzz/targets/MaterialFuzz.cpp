// Resource descriptions read by the engine: the input is loaded from a file as
// a material, sprite, font, texture and audio clip, beside the real assets so
// that its references resolve.
#include <cstdint>
#include <fstream>

#include "FuzzEngine.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Assets() {
    static const fs::path root = [] {
        fs::path r = FuzzScratch() / "assets";
        fs::create_directories(r / "Fuzz");
        for (const auto& entry : fs::directory_iterator(KESTO_ASSETS_DIR)) {
            if (entry.is_directory() && !fs::exists(r / entry.path().filename())) {
                fs::create_directory_symlink(entry.path(), r / entry.path().filename());
            }
        }
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEngine(Assets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = FuzzEngine(Assets());
    {
        std::ofstream out(Assets() / "Fuzz" / "Input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::ResourceCache& cache = engine.resources();
    cache.Unload("Fuzz/Input");
    (void)cache.Load<engine::Material>("Fuzz/Input");
    (void)cache.Load<engine::Sprite>("Fuzz/Input");
    (void)cache.Load<engine::Font>("Fuzz/Input");
    (void)cache.Load<engine::Texture>("Fuzz/Input");
    (void)cache.Load<engine::AudioClip>("Fuzz/Input");
    cache.Unload("Fuzz/Input");
    cache.UnloadUnusedAssets();
    return 0;
}
