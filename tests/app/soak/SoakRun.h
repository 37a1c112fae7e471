#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Plays levels one after another in one headless game with the autoplayer,
// and measures between levels, with the finished room taken down, what a
// long session must not accumulate.
struct SoakLevel {
    int level = 1;  // 0 or less: free play
    int seed = 1;
};

struct SoakSample {
    SoakLevel played;
    bool escaped = false;
    // The autoplayer's line, "left" after twenty seconds of play, or "did not
    // start" when the level was not ready to play after a minute.
    std::string result;
    int frames = 0;        // from the level's loading to its end
    size_t objects = 0;    // scene objects
    size_t resources = 0;  // cached resources
    size_t openFiles = 0;  // open file descriptors
    size_t heapBytes = 0;  // allocated bytes
};

// Levels 0 (free play), 1..100 mixed, each with its own seed.
std::vector<SoakLevel> SoakLevels(int count);

// Plays `levels` in order; `each` (when given) sees every sample as it is
// taken. Samples come in the order of `levels`.
std::vector<SoakSample> RunSoak(const std::vector<SoakLevel>& levels,
                                const std::function<void(const SoakSample&)>& each = {});
