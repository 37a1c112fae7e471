// A room dictionary built and started by the game's controller, as a stored
// room is: the builder, the key-lock set-up, the level start and the resume
// step, then a few frames.
#include <cstdint>
#include <fstream>

#include "FuzzEngine.h"
#include "FuzzGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = (FuzzScratch() / "room.json").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FuzzPlayRoomFile(file);
    return 0;
}
