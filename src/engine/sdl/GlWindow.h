#pragma once

#include <string>

typedef struct SDL_Window SDL_Window;

namespace engine::sdl {

struct WindowOptions {
    std::string title = "Escape Room";
    int width = 720;  // window size in screen coordinates
    int height = 1280;
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
};

// An SDL window with an OpenGL 3.3 core context whose entry points libepoxy
// resolves. High-DPI aware: the drawable may have more pixels than the window
// has screen coordinates.
class GlWindow {
  public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Initialises SDL video too; false with a message when no window or no
    // suitable context can be made.
    bool Open(const WindowOptions& options, std::string* error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* window() const { return window_; }
    void DrawableSize(int* width, int* height) const;
    void WindowSize(int* width, int* height) const;
    // Drawable pixels per screen coordinate (1 without high-DPI scaling).
    float PixelScale() const;
    // The display's reported density in dots per inch, 0 when unknown.
    float Dpi() const;
    void Swap();

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace engine::sdl
