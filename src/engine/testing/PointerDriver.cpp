/*
 * Turns simulated touches and keys into engine input, each injected event followed by one tick, so
 * a frame has already run on the event when a call returns. The pointer calls share Send; Key
 * builds its two events itself.
 */
#include "engine/testing/PointerDriver.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

PointerDriver::PointerDriver(Engine& engine, float frame) : frameSeconds(frame), engine_(engine) {}

void PointerDriver::Send(InputEvent::Type type, Vector2 position, int pointerId) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.pointerId = pointerId;
    engine_.InjectInput(e);
    engine_.Tick(frameSeconds);
}

void PointerDriver::Press(Vector2 p, int id) {
    Send(InputEvent::Type::PointerDown, p, id);
}
void PointerDriver::Move(Vector2 p, int id) {
    Send(InputEvent::Type::PointerMove, p, id);
}
void PointerDriver::Release(Vector2 p, int id) {
    Send(InputEvent::Type::PointerUp, p, id);
}
void PointerDriver::Tap(Vector2 p, int id) {
    Press(p, id);
    Release(p, id);
}
void PointerDriver::Drag(Vector2 from, Vector2 to, int steps, int id) {
    Press(from, id);
    // Zero or negative counts become one move, which avoids a division by zero and still reaches
    // `to`. With 4 steps the moves land at 1/4, 1/2, 3/4 and the end.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), id);
    }
    Release(to, id);
}
void PointerDriver::Key(KeyCode key) {
    InputEvent down;
    down.type = InputEvent::Type::KeyDown;
    down.key = key;
    engine_.InjectInput(down);
    engine_.Tick(frameSeconds);
    InputEvent up;
    up.type = InputEvent::Type::KeyUp;
    up.key = key;
    engine_.InjectInput(up);
    engine_.Tick(frameSeconds);
}

}  // namespace engine
