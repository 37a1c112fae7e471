/*
 * Keeps one process-wide list of reset functions, each held once, and runs them in registration
 * order.
 */
#include "engine/core/EngineScopedState.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<void (*)()>& Resets() {
    // Built on first use, so initialisers in other source files can register before this one's
    // statics.
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

bool EngineScopedState::Register(void (*reset)()) {
    std::vector<void (*)()>& resets = Resets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) {
        resets.push_back(reset);
    }
    return true;
}

void EngineScopedState::ResetAll() {
    for (void (*reset)() : Resets()) {
        reset();
    }
}

}  // namespace engine
