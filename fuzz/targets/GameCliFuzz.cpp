// The game's command line, read as escape-room reads it: the room viewer's
// options, the game's, then the launch options. Arguments are separated by
// NUL bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/devtools/RoomViewer.h"
#include "app/escape_room/GameLaunch.h"
#include "app/escape_room/LaunchOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::string error;
    ViewerOptions viewer;
    GameOptions game;
    if (!TakeViewerOptions(args, viewer, &error) || !TakeGameOptions(args, game, &error)) {
        return 0;
    }
    std::optional<LaunchOptions> o = ParseLaunchOptions(args, &error);
    if (o && (o->width <= 0 || o->height <= 0 || (o->frames && *o->frames < 0))) {
        std::fprintf(stderr, "game cli fuzz: accepted a size of %dx%d\n", o->width, o->height);
        std::abort();
    }
    return 0;
}
