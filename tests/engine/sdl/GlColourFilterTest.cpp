// The colour-vision filter on a real OpenGL context: a frame of saturated
// meshes, lit gradients, UI images and text is drawn without and then with
// each filter, and the filtered frame must be the CPU model applied to the
// unfiltered one, with each way of smoothing edges (each reads the frame
// from a different place).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "SmoothingModes.h"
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

// The inset camera takes `insetRect` of the window, and the camera-space
// canvas stands `hudDistance` from its camera (the meshes stand at 3, so
// beyond that they hide it); returns one of the meshes.
GameObject* BuildFrame(Engine& engine, Rect insetRect = {0.65f, 0.6f, 0.35f, 0.4f},
                       float hudDistance = 2) {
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
    GameObject* first = nullptr;
    for (int i = 0; i < 6; ++i) {
        GameObject* go = GameObject::Create("Mesh");
        first = first ? first : go;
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
    hudCanvas->planeDistance = hudDistance;
    GameObject* badge = GameObject::CreateUI("Badge", &hud->transform());
    badge->GetComponent<RectTransform>()->SetSizeDelta({40, 40});
    badge->AddComponent<Image>()->color = {0.3f, 0.8f, 0.2f, 0.8f};
    GameObject* inset = GameObject::Create("Inset");
    auto* insetCamera = inset->AddComponent<Camera>();
    insetCamera->rect = insetRect;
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
    return first;
}

// The largest difference between `shown` and the model applied to `plain`.
int WorstAgainstModel(const ColourFilter& filter, const Bitmap& plain, const Bitmap& shown) {
    Bitmap model = plain;
    ApplyColourFilter(filter, model.rgba);
    if (shown.rgba.size() != model.rgba.size()) {
        return 256;
    }
    int worst = 0;
    for (size_t i = 0; i < model.rgba.size(); ++i) {
        worst = std::max(worst, std::abs(shown.rgba[i] - model.rgba[i]));
    }
    return worst;
}

std::unique_ptr<SdlBackend> OpenBackend(Antialiasing antialiasing) {
    auto backend = std::make_unique<SdlBackend>([](bool, const std::string&) {});
    SdlBackendOptions options;
    options.window.width = 160;
    options.window.height = 120;
    options.window.hidden = true;
    options.window.vsync = false;
    options.antialiasing = antialiasing;
    options.audio = false;
    options.assetsRoot = KESTO_ASSETS_DIR;
    std::string error;
    if (!backend->Open(options, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return backend;
}

class GlColourFilterTest : public testing::TestWithParam<Antialiasing> {};

TEST_P(GlColourFilterTest, FilteredFrameIsTheModelOfTheUnfilteredOne) {
    auto backend = OpenBackend(GetParam());
    ASSERT_TRUE(backend);
    EngineOptions eo;
    eo.assetsRoot = KESTO_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(eo, backend->backend());
    backend->renderer().SetCapture(true);
    BuildFrame(*engine);
    auto frame = [&](ColourFilter filter) {
        engine->renderSettings.colourFilter = filter;
        engine->Tick(1.0f / 60.0f);
        backend->Present();
        return backend->renderer().lastFrame();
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
        ASSERT_EQ(shown.rgba.size(), plain.rgba.size()) << name;
        int changed = 0;
        for (size_t i = 0; i < plain.rgba.size(); ++i) {
            changed += shown.rgba[i] != plain.rgba[i] ? 1 : 0;
        }
        // The GPU's rounding of the last bit.
        EXPECT_LE(WorstAgainstModel(filter, plain, shown), 1) << name;
        EXPECT_GT(changed, static_cast<int>(plain.rgba.size() / 10)) << name;
    }
    // Off again: the frame is the plain one to the byte.
    EXPECT_EQ(frame({ColourDeficiency::Protanopia, 0}).rgba, plain.rgba);
    EXPECT_EQ(frame({}).rgba, plain.rgba);
}

// With the edge filter, the filtered frame keeps the smoothed scene while
// the scene stays the same, and a later camera clearing all depth (as a HUD
// camera does) draws with depth of its own: frames that reuse the kept
// scene (with its depth, which hides part of a canvas), and the first after
// the scene changed, are still the model.
TEST(GlColourFilterKeptScene, FramesAfterTheFirstAndAfterAChangeAreTheModel) {
    auto backend = OpenBackend(Antialiasing::EdgeFilter);
    ASSERT_TRUE(backend);
    EngineOptions eo;
    eo.assetsRoot = KESTO_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(eo, backend->backend());
    backend->renderer().SetCapture(true);
    GameObject* mesh = BuildFrame(*engine, {0, 0, 1, 1}, 3.5f);
    auto frame = [&](ColourFilter filter) {
        engine->renderSettings.colourFilter = filter;
        engine->Tick(1.0f / 60.0f);
        backend->Present();
        return backend->renderer().lastFrame();
    };
    const ColourFilter filter{ColourDeficiency::Deuteranopia, 0.8f};
    Bitmap plain = frame({});
    const int reused = backend->gl().scenesReused();
    EXPECT_LE(WorstAgainstModel(filter, plain, frame(filter)), 1) << "first";
    EXPECT_LE(WorstAgainstModel(filter, plain, frame(filter)), 1) << "kept";
    EXPECT_EQ(backend->gl().scenesReused() - reused, 2) << "the scene was not kept";

    // The moved scene is drawn in a filtered frame first, then kept.
    mesh->transform().SetLocalPosition({0.1f, 0.2f, 2.8f});
    const Bitmap movedShown = frame(filter);
    const Bitmap moved = frame({});
    EXPECT_NE(moved.rgba, plain.rgba);
    EXPECT_LE(WorstAgainstModel(filter, moved, movedShown), 1) << "moved";
    EXPECT_LE(WorstAgainstModel(filter, moved, frame(filter)), 1) << "kept after the move";
    EXPECT_EQ(frame({}).rgba, moved.rgba);
}

INSTANTIATE_TEST_SUITE_P(Smoothing, GlColourFilterTest, SmoothingModes(), SmoothingName);

}  // namespace
}  // namespace engine::sdl
