// A room dictionary read as JSON text, checked against the real catalogue as
// roomgen --check does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/roomgen/RoomCheck.h"
#include "generator/Generater2.h"
#include "json/JsonReader.h"

// Loads the catalogue once, before the first input. Without it the checks would have nothing to
// compare against, so a failed load aborts the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Generater2::SetLogSink([](const std::string&) {});
    if (!Generater2::LoadMasterFile(KESTO_ASSETS_DIR "/Data/masterJson.json")) {
        std::fprintf(stderr, "room fuzz: %s\n", Generater2::LastError().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Kesto::Util::JsonNode room;
    try {
        room = Kesto::Util::ParseJson(text, "room");
    } catch (const Kesto::Util::JsonParseError&) {
        // Refused text is an expected outcome. For text that parses, both results are dropped, as
        // the run only looks for crashes.
        return 0;
    }
    (void)CheckRoom(room);
    (void)Generater2::MinimumWallEntrys(room);
    return 0;
}
