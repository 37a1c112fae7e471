#pragma once

#include "engine/math/Math.h"
#include "engine/platform/Backend.h"

namespace engine {

class Engine;

// Drives pointer input in tests: each call queues one event and runs one
// frame of `frameSeconds`.
class PointerDriver {
  public:
    explicit PointerDriver(Engine& engine, float frameSeconds = 1.0f / 60.0f);

    void Press(Vector2 position, int pointerId = 0);
    void Move(Vector2 position, int pointerId = 0);
    void Release(Vector2 position, int pointerId = 0);
    // Press and release at one point (two frames).
    void Tap(Vector2 position, int pointerId = 0);
    // Press at `from`, `steps` moves ending at `to`, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 4, int pointerId = 0);
    void Key(KeyCode key);  // down, then up in the next frame

    float frameSeconds;

  private:
    void Send(InputEvent::Type type, Vector2 position, int pointerId);
    Engine& engine_;
};

}  // namespace engine
