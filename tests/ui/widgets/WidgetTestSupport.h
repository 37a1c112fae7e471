#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/All.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/TweenTemplates.h"
#include "ui/widgets/WidgetTemplates.h"

namespace Kesto::UI::Testing {

// A headless 800 x 600 screen at 96 dpi with an event system and an overlay
// canvas; resources come from this folder's fixtures.
class WidgetTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    WidgetTest() {
        RegisterTweenTemplateTypes();
        RegisterScreenComponents();
        RegisterWidgetTemplateTypes();
        Open(KESTO_SOURCE_DIR "/tests/ui/widgets/fixtures");
    }

    // A fresh engine reading resources from `assets`, in `language` ("" for
    // the environment's).
    void Open(const std::string& assets, const std::string& language = "") {
        engine.reset();
        engine::EngineOptions o;
        o.assetsRoot = assets;
        o.settingsFile = ::testing::TempDir() + "widgets-settings.db";
        o.headlessScreen = {800, 600, 96};
        o.language = language;
        engine = std::make_unique<engine::Engine>(o);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    // A UI element under `parent` (the canvas when null).
    engine::GameObject* Element(const std::string& name, engine::Vector2 size,
                                engine::Vector2 position = {0, 0},
                                engine::GameObject* parent = nullptr) {
        engine::GameObject* go =
            engine::GameObject::CreateUI(name, &(parent ? parent : canvas)->transform());
        go->rectTransform()->SetSizeDelta(size);
        go->rectTransform()->SetAnchoredPosition(position);
        return go;
    }

    void Frames(int n, float dt = kFrame) { engine->Tick(n, dt); }

    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* canvas = nullptr;
};

}  // namespace Kesto::UI::Testing
