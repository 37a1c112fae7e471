// The master catalogue: a load refuses it with an error or indexes it, and a
// room is generated from whatever loaded.
#include <cstdint>
#include <string_view>

#include "generator/Generater2.h"
#include "generator/ProgressRoutine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Generater2::SetLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!Generater2::LoadMaster(text, "Data/masterJson")) {
        return 0;
    }
    // A few steps of generation reach every kind's placement rules without
    // spending a whole run's attempts on one input.
    ProgressRoutine routine = Generater2::MakeRoomDictionaryAsunc(3, 1);
    for (int step = 0; step < 40 && routine.Next(); ++step) {
    }
    Generater2::LogClear();
    return 0;
}
