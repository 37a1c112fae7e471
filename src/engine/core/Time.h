#pragma once

namespace engine {

// Frame timing of the current engine.
class Time {
  public:
    // Scaled frame time (unscaled x timeScale), seconds.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled and unscaled time since start, at the start of this frame.
    static float time();
    static float unscaledTime();
    // Real seconds since the engine started, at the start of this frame.
    static float realtimeSinceStartup();
    static float timeScale();
    // >= 0; 0 pauses scaled time (and delayed calls).
    static void SetTimeScale(float scale);
    static int frameCount();
};

}  // namespace engine
