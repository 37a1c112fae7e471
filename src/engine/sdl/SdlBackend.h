#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Backend.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlWindow.h"

namespace engine::sdl {

class GlSceneRenderer;
class SdlAudio;
class SdlFonts;
class SdlInput;
class SdlLinks;
class SteadyClock;
class WindowDisplay;

struct SdlBackendOptions {
    WindowOptions window;
    Antialiasing antialiasing = Antialiasing::Auto;
    // Samples of multisampling; the driver may offer fewer.
    int samples = 4;
    bool audio = true;
    // Where font files named by relative paths are found.
    std::filesystem::path assetsRoot = "assets";
};

// Everything the engine needs on a desktop (or phone): a window with an
// OpenGL 3.3 core context and the services drawn on it. Only this folder
// knows SDL; the engine and the game see the Backend interfaces.
class SdlBackend {
  public:
    // Receives warnings and errors; by default they go to the engine log.
    using Reporter = std::function<void(bool error, const std::string& message)>;

    explicit SdlBackend(Reporter report = {});
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window, the renderer and the fonts (false with a message if
    // any fails) and the audio device (a warning when there is none: the
    // game then runs silently).
    bool Open(const SdlBackendOptions& options, std::string* error);

    engine::Backend backend();
    // Shows the frame the engine has just drawn.
    void Present();

    GlWindow& window() { return window_; }
    GlRenderer& gl() { return *gl_; }
    GlSceneRenderer& renderer() { return *scene_; }
    SdlFonts& fonts() { return *fonts_; }
    SdlAudio& audio() { return *audio_; }
    SdlInput& input() { return *input_; }
    bool audioAvailable() const { return audioOpen_; }

  private:
    Reporter report_;
    GlWindow window_;
    std::unique_ptr<GlRenderer> gl_;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<GlSceneRenderer> scene_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<WindowDisplay> display_;
    std::unique_ptr<SteadyClock> clock_;
    std::unique_ptr<SdlLinks> links_;
    bool audioOpen_ = false;
    bool sdlStarted_ = false;
};

}  // namespace engine::sdl
