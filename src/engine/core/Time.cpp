/*
 * Reads the current engine's clock values, with no copy kept here, and sets the time scale.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() {
    return Engine::current().timeState().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().timeState().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(Engine::current().timeState().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::current().timeState().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::current().timeState().realtime);
}
float Time::timeScale() {
    return Engine::current().timeState().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales are stored as 0, so after SetTimeScale(-2) the engine's time scale is 0,
    // while 0.5 is kept as given.
    Engine::current().timeState().timeScale = std::max(0.0f, scale);
}
int Time::frameCount() {
    return Engine::current().timeState().frameCount;
}

}  // namespace engine
