#pragma once

#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace engine {

// What the engine's input step keeps for the Input facade (engine-internal).
struct Engine::InputState {
    struct TouchState {
        Input::Touch touch;
        bool ended = false;
    };
    std::vector<TouchState> touches;
    Vector2 mousePosition{0, 0};
    bool mouseHeld = false;
    bool mouseDown = false;
    bool mouseUp = false;
    std::set<KeyCode> held, down, up;
    bool multiTouch = true;
};

}  // namespace engine
