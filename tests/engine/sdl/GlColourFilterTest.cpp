// The colour-vision filter on a real OpenGL context: a frame of saturated
// meshes, lit gradients, UI images and text is drawn without and then with
// each filter, and the filtered frame must be the CPU model applied to the
// unfiltered one, with each way of smoothing edges (each reads the frame
// from a different place).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/math/ColourFilter.h"
#include "engine/scene/Rendering.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlBackend.h"

namespace engine::sdl {
namespace {

void BuildFrame(Engine& engine) {
    engine.renderSettings.ambientLight = {0.3f, 0.3f, 0.3f, 1};
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.5f, 0.9f, 1};
    GameObject* lamp = GameObject::Create("Light");
    lamp->transform().SetLocalPosition({0.5f, 1, 0.5f});
    auto* light = lamp->AddComponent<Light>();
    light->type = Light::Type::Point;
    light->range = 6;
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1},          {0, 0, 1, 1},
                             {1, 1, 0, 1}, {0.9f, 0.3f, 0.6f, 1}, {0.1f, 0.6f, 0.5f, 1}};
    for (int i = 0; i < 6; ++i) {
        GameObject* go = GameObject::Create("Mesh");
        go->transform().SetLocalPosition(
            {-1.2f + 0.48f * static_cast<float>(i), i % 2 ? 0.45f : -0.45f, 3});
        go->transform().SetLocalScale({0.45f, 0.45f, 0.45f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = i < 3 ? PrimitiveMesh::Sphere : PrimitiveMesh::Box;
        auto m = std::make_shared<Material>("M", colours[i]);
        if (i % 3 == 2) {
            m->shader = "Unlit/Color";
        }
        r->materials = {m};
    }
    // A camera-space canvas makes the edge filter run before the second
    // camera, which then draws over the filtered scene with depth of its own.
    GameObject* hud = GameObject::CreateUI("Hud");
    auto* hudCanvas = hud->AddComponent<Canvas>();
    hudCanvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    hudCanvas->worldCamera = cam->GetComponent<Camera>();
    hudCanvas->planeDistance = 2;
    GameObject* badge = GameObject::CreateUI("Badge", &hud->transform());
    badge->GetComponent<RectTransform>()->SetSizeDelta({40, 40});
    badge->AddComponent<Image>()->color = {0.3f, 0.8f, 0.2f, 0.8f};
    GameObject* inset = GameObject::Create("Inset");
    auto* insetCamera = inset->AddComponent<Camera>();
    insetCamera->rect = {0.65f, 0.6f, 0.35f, 0.4f};
    insetCamera->depth = 1;
    insetCamera->clearFlags = Camera::ClearFlags::Depth;
    insetCamera->fieldOfView = 20;

    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    auto add = [&](Vector2 min, Vector2 max) {
        GameObject* go = GameObject::CreateUI("Ui", &root->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors(min, max);
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return go;
    };
    add({0, 0}, {0.3f, 0.25f})->AddComponent<Image>()->color = {0.95f, 0.55f, 0.1f, 0.7f};
    auto* text = add({0.3f, 0}, {1, 0.3f})->AddComponent<Text>();
    text->text = "赤 Green 青";
    text->fontSize = 26;
    text->color = {0.9f, 0.1f, 0.2f, 1};
}

class GlColourFilterTest : public testing::TestWithParam<Antialiasing> {};

TEST_P(GlColourFilterTest, FilteredFrameIsTheModelOfTheUnfilteredOne) {
    SdlBackend backend([](bool, const std::string&) {});
    SdlBackendOptions options;
    options.window.width = 160;
    options.window.height = 120;
    options.window.hidden = true;
    options.window.vsync = false;
    options.antialiasing = GetParam();
    options.audio = false;
    options.assetsRoot = KESTO_ASSETS_DIR;
    std::string error;
    ASSERT_TRUE(backend.Open(options, &error)) << error;
    EngineOptions eo;
    eo.assetsRoot = KESTO_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(eo, backend.backend());
    backend.renderer().SetCapture(true);
    BuildFrame(*engine);
    auto frame = [&](ColourFilter filter) {
        engine->renderSettings.colourFilter = filter;
        engine->Tick(1.0f / 60.0f);
        backend.Present();
        return backend.renderer().lastFrame();
    };
    const Bitmap plain = frame({});

    const ColourFilter filters[] = {
        {ColourDeficiency::Protanopia, 1},      {ColourDeficiency::Deuteranopia, 1},
        {ColourDeficiency::Tritanopia, 1},      {ColourDeficiency::Protanopia, 0.35f},
        {ColourDeficiency::Deuteranopia, 0.6f}, {ColourDeficiency::Tritanopia, 0.25f},
    };
    for (const ColourFilter& filter : filters) {
        const std::string name = FormatColourFilter(filter);
        const Bitmap shown = frame(filter);
        Bitmap model = plain;
        ApplyColourFilter(filter, model.rgba);
        ASSERT_EQ(shown.rgba.size(), model.rgba.size()) << name;
        int worst = 0;
        int changed = 0;
        for (size_t i = 0; i < model.rgba.size(); ++i) {
            worst = std::max(worst, std::abs(shown.rgba[i] - model.rgba[i]));
            changed += shown.rgba[i] != plain.rgba[i] ? 1 : 0;
        }
        EXPECT_LE(worst, 1) << name;  // the GPU's rounding of the last bit
        EXPECT_GT(changed, static_cast<int>(model.rgba.size() / 10)) << name;
    }
    // Off again: the frame is the plain one to the byte.
    EXPECT_EQ(frame({ColourDeficiency::Protanopia, 0}).rgba, plain.rgba);
    EXPECT_EQ(frame({}).rgba, plain.rgba);
}

INSTANTIATE_TEST_SUITE_P(Smoothing, GlColourFilterTest,
                         testing::Values(Antialiasing::Off, Antialiasing::Multisample,
                                         Antialiasing::EdgeFilter),
                         [](const testing::TestParamInfo<Antialiasing>& info) {
                             return info.param == Antialiasing::Off           ? "Off"
                                    : info.param == Antialiasing::Multisample ? "Multisample"
                                                                              : "EdgeFilter";
                         });

}  // namespace
}  // namespace engine::sdl
