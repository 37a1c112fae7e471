#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/tween/Tween.h"

namespace Kesto::UI::testing {

// A tween that records what the timeline hands it.
class ProbeTween : public Tween {
  public:
    std::string_view typeName() const override { return "ProbeTween"; }

    std::vector<float> values;
    int captures = 0;
    int awakes = 0;
    // Shared journal of "<name>:<event>" lines across probes, for order checks.
    std::vector<std::string>* journal = nullptr;
    std::string tag;

    float last() const { return values.empty() ? -100.0f : values.back(); }

  protected:
    void CaptureAwake() override { ++awakes; }
    void CaptureFrom() override {
        ++captures;
        Note("capture");
    }
    void OnSetValue(float par) override {
        values.push_back(par);
        Note("value");
    }

  private:
    void Note(const char* what) {
        if (journal != nullptr) {
            journal->push_back(tag + ":" + what);
        }
    }
};

// A headless engine whose frames are driven by the test; 1/16 s frames keep
// timeline sums exact in binary and stay under the frame-time clamp.
class TweenSceneTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.0625f;

    TweenSceneTest() : engine_(Options()) { engine::Log::SetQuiet(true); }

    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        o.settingsFile = std::filesystem::temp_directory_path() / "kesto-tween-test-settings.db";
        return o;
    }

    // A tween of kind T on `go`, not playing until the test says so.
    template <class T>
    T* AddStopped(engine::GameObject* go) {
        T* t = go->AddComponent<T>();
        t->SetEnabled(false);
        return t;
    }

    void Frames(int n, float dt = kFrame) { engine_.Tick(n, dt); }

    engine::Engine engine_;
};

}  // namespace Kesto::UI::testing
