#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/sdl/InputScript.h"

namespace engine::sdl {

class GlWindow;

class SteadyClock : public IClock {
  public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// The window's drawable size in pixels and the display's density.
class WindowDisplay : public IDisplay {
  public:
    explicit WindowDisplay(const GlWindow& window) : window_(window) {}
    ScreenInfo screen() override;

  private:
    const GlWindow& window_;
};

// SDL events as engine input: the left mouse button is the mouse pointer,
// every finger its own pointer (numbered from 0 in the order they touch),
// Escape and the phone's back button are the Escape key, closing the window
// quits. Positions are drawable pixels from the lower left; a resized window
// needs nothing here, since the display reports the new size. A script's
// events join in at the frames they are due (SetFrame tells which frame is
// next).
class SdlInput : public IInputSource {
  public:
    explicit SdlInput(const GlWindow& window) : window_(window) {}

    void Poll(std::vector<InputEvent>& out) override;

    void SetScript(InputScript script) {
        script_ = std::make_unique<InputScript>(std::move(script));
    }
    bool scriptFinished() const { return !script_ || script_->finished(); }
    bool scriptQuit() const { return scriptQuit_; }
    // The frame number and game time the next Poll belongs to.
    void SetFrame(int frame, double time) {
        frame_ = frame;
        time_ = time;
    }

  private:
    Vector2 ToPixels(float windowX, float windowY) const;
    Vector2 FromNormalised(float x, float y) const;
    int FingerPointer(int64_t finger, bool pressed);
    void AddScripted(std::vector<InputEvent>& out);

    const GlWindow& window_;
    std::unique_ptr<InputScript> script_;
    std::map<int64_t, int> fingers_;
    std::vector<KeyCode> releaseNext_;
    bool scriptQuit_ = false;
    int frame_ = 0;
    double time_ = 0;
};

// Opens links with the desktop's opener (SDL_OpenURL: xdg-open on Linux).
class SdlLinks : public ILinkOpener {
  public:
    bool Open(const std::string& url) override;
};

}  // namespace engine::sdl
