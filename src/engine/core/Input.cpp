/*
 * Answers input queries from the state kept by the current engine; nothing is stored here. Touch
 * support is the exception and is asked of the display backend.
 */
#include "engine/core/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/InputState.h"

namespace engine {

int Input::touchCount() {
    return static_cast<int>(Engine::current().input_->touches.size());
}
Input::Touch Input::GetTouch(int index) {
    auto& t = Engine::current().input_->touches;
    // An index out of range gives a default touch, with finger 0 and phase Began, so callers must
    // compare with touchCount first to tell it from a real one.
    if (index < 0 || index >= static_cast<int>(t.size())) {
        return Touch{};
    }
    return t[static_cast<size_t>(index)].touch;
}
Vector2 Input::mousePosition() {
    return Engine::current().input_->mousePosition;
}
bool Input::GetMouseButton(int b) {
    // GetMouseButton(1) is false even while button 0 is held.
    return b == 0 && Engine::current().input_->mouseHeld;
}
bool Input::GetMouseButtonDown(int b) {
    return b == 0 && Engine::current().input_->mouseDown;
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && Engine::current().input_->mouseUp;
}
bool Input::GetKey(KeyCode k) {
    return Engine::current().input_->held.count(k) > 0;
}
bool Input::GetKeyDown(KeyCode k) {
    return Engine::current().input_->down.count(k) > 0;
}
bool Input::GetKeyUp(KeyCode k) {
    return Engine::current().input_->up.count(k) > 0;
}
bool Input::touchSupported() {
    return Engine::current().backend().display->screen().touch;
}
bool Input::multiTouchEnabled() {
    return Engine::current().input_->multiTouch;
}
void Input::SetMultiTouchEnabled(bool e) {
    Engine::current().input_->multiTouch = e;
}

}  // namespace engine
