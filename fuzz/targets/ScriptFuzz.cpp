// Input scripts: refused with the line at fault, or read into events whose
// coordinates resolve against a window.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/sdl/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::sdl::InputScript script = engine::sdl::InputScript::Parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.script");
        for (const engine::sdl::ScriptEvent& e : script.events()) {
            (void)e.x.Resolve(720);
            (void)e.y.Resolve(1280);
        }
    } catch (const engine::sdl::ScriptError&) {
    }
    return 0;
}
