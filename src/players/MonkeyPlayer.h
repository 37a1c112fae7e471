#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Plays the game headless like a careless person, through the pointer and
// the back key: taps on what is visible (buttons, things, slots, empty
// space), drags and flicks, waits, stretches of the autoplayer's right steps
// mixed with mischief, ad networks that come and go, and the game quit and
// started again mid-level. After every event it checks what must always
// hold and stops at the first broken rule, with the seed, the event number
// and the event log, which a replay plays back event for event.
struct MonkeyOptions {
    uint32_t seed = 1;
    int events = 3000;
    // Sessions with the seeds seed, seed + 1, ...
    int sessions = 1;
    std::filesystem::path assets;
    std::string language = "en";
    int width = 720;
    int height = 1280;
    // Plays this event log back instead of choosing events.
    std::filesystem::path replay;
    // Where the event log of a failed session goes (default: a file named
    // after the seed in the temporary folder).
    std::filesystem::path logFile;
};

// 0 when every session kept every rule; 1 when one broke a rule (each
// such session printed); 2 for an unreadable replay file.
int RunMonkey(const MonkeyOptions& options);
