#pragma once

namespace engine {

// The screen of the current engine, in pixels.
class Screen {
  public:
    static int width();
    static int height();
    // 0 when the display reports no density.
    static float dpi();
};

}  // namespace engine
