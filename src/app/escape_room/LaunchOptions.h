#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/math/ColourFilter.h"

// Command-line options of escape-room.
struct LaunchOptions {
    int width = 720;  // window size in screen coordinates (portrait by default)
    int height = 1280;
    std::optional<int> frames;  // quit after this many frames
    std::string screenshot;     // PNG of the last frame
    std::string script;         // scripted input (engine/sdl/InputScript.h)
    std::string language;       // "ja" or "en"; empty = the system's
    std::optional<int> level;   // 1..100
    std::optional<uint32_t> seed;
    std::string scene;   // scene template; empty = the game's, else the showroom
    std::string assets;  // content folder; empty = the installed or the source tree's
    // Edge smoothing: "auto" (multisampling on a GPU, the edge filter on a
    // software renderer), "msaa", "filter" or "off".
    std::string antialiasing = "auto";
    int samples = 4;  // samples of multisampling
    // Colour-vision simulation over the whole frame; unset = the stored choice.
    std::optional<engine::ColourFilter> colourFilter;
    bool mute = false;    // no audio device at all
    bool hidden = false;  // no visible window (automated runs)
    bool help = false;
    bool version = false;
    bool storeDump = false;  // print the stored settings and quit
};

// Reads the arguments after the program name. On a fault returns nothing and
// puts a message naming the option in `error`.
std::optional<LaunchOptions> ParseLaunchOptions(std::span<const std::string> args,
                                                std::string* error);

// The --help text.
std::string LaunchUsage();
