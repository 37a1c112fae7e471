#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/escape_room/LaunchOptions.h"
#include "engine/core/SettingsStorage.h"

// The game's own command-line options, taken out of the argument list
// before the window options are read.
struct GameOptions {
    bool debugBoot = false;  // straight into play
    std::string room;        // a stored room dictionary (text resource path)
    std::string thing;       // a room made around one thing kind
    bool autoplay = false;   // the autoplayer plays the level
    bool headless = false;   // no window (with --autoplay)
    bool fromTitle = false;  // the autoplayer starts at the title (with --autoplay)
    std::string ads = "ready";
    std::string bootScreen;    // a screen template to open first (developers)
    bool monkey = false;       // the monkey player plays (headless)
    std::string monkeyReplay;  // an event log it plays back
    int monkeyEvents = 3000;
    int monkeySessions = 1;
};

// Removes the options it knows from `args`; false with a message naming
// the option on a fault.
bool TakeGameOptions(std::vector<std::string>& args, GameOptions& out, std::string* error);
std::string GameUsage();

// Makes every component type of the game known to templates (tweens, screens,
// room objects, services, the game's own); before any template loads.
void RegisterGameTypes();
// Chooses the ad services' behaviour; before the game scene is opened.
void PrepareGame(const GameOptions& g);
// Sets the controller up from the options once the game scene exists; false
// (and a message) when the scene has no controller.
bool ConfigureGame(const LaunchOptions& o, const GameOptions& g, std::string* error);
// The exit code the run ends with: the autoplayer's verdict when it played.
int GameExitCode(int windowCode);
// Plays a level without a window at full speed (--autoplay --headless).
// A played level is not the player's record: autoplayed runs keep settings
// of their own, in memory only.
std::unique_ptr<engine::SettingsStorage> AutoplaySettings();
int RunHeadlessAutoplay(const LaunchOptions& o, const GameOptions& g);
// --store-dump: every key and value stored in the settings database `file`
// as one JSON object on `out`; opens it read-only and changes nothing. 1 (and
// a message on `err`) when it cannot be read.
int DumpStore(const std::filesystem::path& file, std::FILE* out, std::FILE* err);
// --monkey and --monkey-replay.
int RunMonkeyPlayer(const LaunchOptions& o, const GameOptions& g);
