// Templates: read, instantiated into a running scene with every component
// type of the game registered, and run for a few frames.
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "game/GameComponents.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEngine();
    RegisterGameComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = FuzzEngine();
    std::shared_ptr<engine::Template> t;
    try {
        t = engine::Template::FromText(std::string(reinterpret_cast<const char*>(data), size),
                                       "Prefabs/Fuzz.json");
    } catch (const engine::TemplateError&) {
        return 0;
    }
    if (engine::Instantiate(t)) {
        engine.Tick(4, 0.25f);
    }
    engine.Clear();
    engine.resources().UnloadUnusedAssets();
    return 0;
}
