// A room dictionary read as JSON text and built into a running scene, as the
// game does with a stored room, then run for a few frames.
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzEngine.h"
#include "game/GameComponents.h"
#include "json/JsonReader.h"
#include "room/RoomScript.h"

namespace {

std::unique_ptr<RoomScript> builder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEngine();
    RegisterGameComponents();
    builder = std::make_unique<RoomScript>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = FuzzEngine();
    Kesto::Util::JsonNode room;
    try {
        room = Kesto::Util::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                      "room");
    } catch (const Kesto::Util::JsonParseError&) {
        return 0;
    }
    (void)builder->CreateRoom(room);
    engine.Tick(2, 0.25f);
    engine.Clear();
    return 0;
}
