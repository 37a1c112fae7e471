#pragma once

#include "engine/math/Math.h"
#include "engine/platform/Backend.h"

namespace engine {

// Per-frame input state: touches, mouse and keys, as of this frame's input
// step.
class Input {
  public:
    enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
    struct Touch {
        int fingerId = 0;
        Vector2 position{0, 0};
        Vector2 deltaPosition{0, 0};
        TouchPhase phase = TouchPhase::Began;
    };

    static int touchCount();
    static Touch GetTouch(int index);
    static Vector2 mousePosition();
    // Button 0 only (the left button).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Whether the device has a touch screen.
    static bool touchSupported();
    // Whether touch input is read as several pointers at once.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace engine
