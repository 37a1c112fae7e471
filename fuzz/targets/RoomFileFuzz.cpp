// A room file given on the game's command line with --room: the options are
// read, the file is checked when the game is configured, and a room that
// passes is built and started.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FuzzEngine.h"
#include "FuzzGame.h"
#include "app/escape_room/GameLaunch.h"
#include "app/escape_room/LaunchOptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = (FuzzScratch() / "given-room.json").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> args = {"--room", file, "--level", "1", "--seed", "1"};
    GameOptions g;
    std::string error;
    if (!TakeGameOptions(args, g, &error)) {
        std::abort();
    }
    std::optional<LaunchOptions> o = ParseLaunchOptions(args, &error);
    if (!o) {
        std::abort();
    }
    if (ConfigureGame(*o, g, &error)) {
        FuzzPlayRoomFile(FuzzGame().loadRoomPath);
    }
    return 0;
}
