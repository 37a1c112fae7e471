/*
 * Reads the size and density from the current engine's display backend on each call, keeping no
 * copy.
 */
#include "engine/core/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

int Screen::width() {
    return Engine::current().backend().display->screen().width;
}
int Screen::height() {
    return Engine::current().backend().display->screen().height;
}
float Screen::dpi() {
    return Engine::current().backend().display->screen().dpi;
}

}  // namespace engine
