#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/All.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"

// An engine with a headless display, settings in a file of its own and the
// ad state of a fresh run.
class ServicesFixture {
  public:
    explicit ServicesFixture(engine::ScreenInfo screen = {720, 1280, 320}) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("services-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        o.settingsFile = dir_ / "settings.json";
        o.headlessScreen = screen;
        o.language = "en";
        engine_ = std::make_unique<engine::Engine>(o);
    }
    ~ServicesFixture() {
        AdServices::Reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    engine::Engine& engine() { return *engine_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Runs frames until `done` or 400 frames (the ad worker counts on the
    // engine's clock, so frames are all it needs).
    bool RunUntil(const std::function<bool()>& done, float frameSeconds = 1.0f / 60.0f) {
        for (int i = 0; i < 400; ++i) {
            if (done()) {
                return true;
            }
            engine_->Tick(frameSeconds);
        }
        return done();
    }

    void RunFor(int frames, float frameSeconds = 1.0f / 60.0f) {
        engine_->Tick(frames, frameSeconds);
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};
