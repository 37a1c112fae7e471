// The renderer on a real OpenGL context (run under Xvfb with Mesa's software
// renderer): what the engine's scene data turns into, read back pixel by
// pixel. Anti-aliasing is off so edges do not blur the samples.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SmoothingModes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectMask2D.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/scene/Rendering.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "json/JsonReader.h"

namespace engine::sdl {
namespace {

struct Rgb {
    int r, g, b;
};

// A quad over its rectangle, red on the left edge and blue on the right.
class TwoToneGraphic : public Graphic {
  protected:
    void OnPopulateMesh(std::vector<UIVertex>& stream) const override {
        const Rect r = rectTransform()->rect();
        AddQuad(stream, r, Rect{0, 0, 1, 1}, Color32{255, 0, 0, 255});
        for (UIVertex& v : stream) {
            if (v.position.x > r.center().x) {
                v.color = Color32{0, 0, 255, 255};
            }
        }
    }
};

class GlSceneTest : public testing::Test {
  protected:
    void Open(int width, int height, Antialiasing antialiasing = Antialiasing::Off) {
        SdlBackendOptions options;
        options.window.width = width;
        options.window.height = height;
        options.window.hidden = true;
        options.window.vsync = false;
        options.antialiasing = antialiasing;
        options.audio = false;
        options.assetsRoot = KESTO_ASSETS_DIR;
        std::string error;
        ASSERT_TRUE(backend_.Open(options, &error)) << error;
        EngineOptions eo;
        eo.assetsRoot = KESTO_ASSETS_DIR;
        engine_ = std::make_unique<Engine>(eo, backend_.backend());
        backend_.renderer().SetCapture(true);
    }
    void TearDown() override { engine_.reset(); }

    void Frame() {
        engine_->Tick(1.0f / 60.0f);
        backend_.Present();
    }
    // x from the left, y from the top of the last frame.
    Rgb At(int x, int y) {
        const Bitmap& f = backend_.renderer().lastFrame();
        const uint8_t* p = f.rgba.data() + (static_cast<size_t>(y) * f.width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    static std::shared_ptr<Material> Unlit(Color c) {
        auto m = std::make_shared<Material>("Unlit", c);
        m->shader = "Unlit/Color";
        return m;
    }
    static std::shared_ptr<Material> Lit(Color c) { return std::make_shared<Material>("Lit", c); }

    Camera* AddCamera(Rect viewport, Color background, uint32_t mask, float depth) {
        GameObject* go = GameObject::Create("Camera");
        auto* cam = go->AddComponent<Camera>();
        cam->rect = viewport;
        cam->backgroundColor = background;
        cam->cullingMask = mask;
        cam->depth = depth;
        return cam;
    }
    static MeshRenderer* AddMesh(PrimitiveMesh shape, Vector3 at, std::shared_ptr<Material> m,
                                 int layer = 0) {
        GameObject* go = GameObject::Create("Mesh");
        go->SetLayer(layer);
        go->transform().SetLocalPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = shape;
        r->materials = {std::move(m)};
        return r;
    }
    static GameObject* AddUi(const char* name, Transform* parent, Vector2 anchorMin,
                             Vector2 anchorMax) {
        GameObject* go = GameObject::CreateUI(name, parent);
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return go;
    }

    // Camera-space and world-space UI among meshes.
    void DepthTestedCanvases(Antialiasing antialiasing);

    SdlBackend backend_{[](bool, const std::string&) {}};
    std::unique_ptr<Engine> engine_;
};

TEST_F(GlSceneTest, CamerasClearTheirViewportsAndDrawTheirLayersWithDepth) {
    Open(200, 100);
    AddCamera({0, 0, 0.5f, 1}, {1, 0, 0, 1}, 0xffffffffu, 0);
    AddCamera({0.5f, 0, 0.5f, 1}, {0, 0, 1, 1}, 1u << 8, 1);
    AddMesh(PrimitiveMesh::Box, {0, 0, 3}, Unlit({0, 1, 0, 1}));
    AddMesh(PrimitiveMesh::Sphere, {0, 0, 4}, Unlit({1, 1, 0, 1}), 8);
    Frame();
    const Bitmap& f = backend_.renderer().lastFrame();
    ASSERT_EQ(f.width, 200);
    ASSERT_EQ(f.height, 100);
    // Left: the near box hides the sphere behind it; the corner is background.
    EXPECT_EQ(At(50, 50).g, 255);
    EXPECT_EQ(At(50, 50).r, 0);
    EXPECT_EQ(At(2, 2).r, 255);
    // Right: only layer 8, so the sphere shows where the box would be.
    EXPECT_EQ(At(150, 50).r, 255);
    EXPECT_EQ(At(150, 50).g, 255);
    EXPECT_EQ(At(198, 2).b, 255);
}

TEST_F(GlSceneTest, MeshesOutsideTheViewAreNotDrawn) {
    Open(100, 100);
    AddCamera({0, 0, 1, 1}, {0, 0, 0, 1}, 0xffffffffu, 0);
    AddMesh(PrimitiveMesh::Box, {0, 0, 3}, Unlit({0, 1, 0, 1}));     // in view
    AddMesh(PrimitiveMesh::Box, {0, 0, -3}, Unlit({1, 0, 0, 1}));    // behind
    AddMesh(PrimitiveMesh::Box, {40, 0, 3}, Unlit({1, 0, 0, 1}));    // far to the right
    AddMesh(PrimitiveMesh::Box, {1.6f, 0, 3}, Unlit({0, 0, 1, 1}));  // at the edge, half in
    Frame();
    EXPECT_EQ(backend_.renderer().stats().meshes, 2);
    EXPECT_EQ(backend_.renderer().stats().culled, 2);
    EXPECT_EQ(At(50, 50).g, 255);
    EXPECT_EQ(At(99, 50).b, 255);
}

TEST_F(GlSceneTest, LightsBrightenWhatTheyFaceAndUnlitColoursStayExact) {
    Open(100, 100);
    engine_->renderSettings.ambientLight = {0.2f, 0.2f, 0.2f, 1};
    AddCamera({0, 0, 1, 1}, {0, 0, 0, 1}, 0xffffffffu, 0);
    AddMesh(PrimitiveMesh::Quad, {-0.6f, 0, 2}, Lit({0.5f, 0.5f, 0.5f, 1}));
    AddMesh(PrimitiveMesh::Quad, {0.6f, 0, 2}, Unlit({1, 0, 0, 1}));
    Frame();
    const Rgb ambientOnly = At(30, 50);
    EXPECT_GT(ambientOnly.r, 10);  // the ambient light alone shows the wall dimly
    EXPECT_LT(ambientOnly.r, 60);

    GameObject* lamp = GameObject::Create("Light");
    lamp->transform().SetLocalPosition({-0.6f, 0, 1});
    auto* light = lamp->AddComponent<Light>();
    light->type = Light::Type::Point;
    light->range = 5;
    Frame();
    const Rgb lit = At(30, 50);
    EXPECT_GT(lit.r, ambientOnly.r + 40);
    EXPECT_EQ(lit.r, lit.g);  // white light keeps a grey grey
    EXPECT_EQ(At(70, 50).r, 255);
    EXPECT_EQ(At(70, 50).g, 0);

    // Turned away from the light, the wall falls back towards the ambient
    // level (the soft wrap lets a little light round the edge).
    lamp->transform().SetLocalPosition({-0.6f, 0, 3});
    Frame();
    EXPECT_LT(At(30, 50).r, lit.r - 30);
}

TEST_F(GlSceneTest, CanvasesDrawOverTheSceneWithMasksAlphaGroupsAndText) {
    Open(200, 100);
    AddCamera({0, 0, 1, 1}, {0, 0, 0, 1}, 0xffffffffu, 0);
    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    // Blue over the whole screen, seen only through a mask on the left half.
    GameObject* mask = AddUi("Mask", &root->transform(), {0, 0}, {0.5f, 1});
    mask->AddComponent<RectMask2D>();
    GameObject* blue = AddUi("Blue", &mask->transform(), {0, 0}, {1, 1});
    blue->GetComponent<RectTransform>()->SetSizeDelta({200, 0});
    blue->AddComponent<Image>()->color = {0, 0, 1, 1};
    // White at half strength through an alpha group, top right quarter.
    GameObject* group = AddUi("Group", &root->transform(), {0.5f, 0.5f}, {1, 1});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* white = AddUi("White", &group->transform(), {0, 0}, {1, 1});
    white->AddComponent<Image>()->color = {1, 1, 1, 1};
    // Text in the bottom right quarter.
    GameObject* label = AddUi("Label", &root->transform(), {0.5f, 0}, {1, 0.5f});
    auto* text = label->AddComponent<Text>();
    text->text = "脱出 OK";
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleCenter;
    Frame();

    EXPECT_EQ(At(50, 50).b, 255);
    EXPECT_EQ(At(150, 80).b, 0);
    const Rgb half = At(150, 20);
    EXPECT_NEAR(half.r, 128, 3);
    int ink = 0;
    for (int y = 52; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            ink += At(x, y).r > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 100);   // glyphs, not an empty box
    EXPECT_LT(ink, 2400);  // nor a filled one
}

TEST_F(GlSceneTest, UiMaterialsVertexColoursAndTextureCoordinatesAreDrawn) {
    Open(400, 100);
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    // A quarter of the screen from the left: column 0..3.
    auto cell = [&](int column) {
        return AddUi("Cell", &canvas->transform(), {column * 0.25f, 0},
                     {column * 0.25f + 0.25f, 1});
    };
    auto painted = [](const char* description) {
        auto t = std::make_shared<Texture>();
        t->description = Kesto::Util::ParseJson(description);
        t->width = t->height = 16;
        return t;
    };
    // Mid grey under everything.
    AddUi("Back", &canvas->transform(), {0, 0}, {1, 1})->AddComponent<Image>()->color = {0.5f, 0.5f,
                                                                                         0.5f, 1};

    // 0: an additive material adds its red to the grey.
    auto glow = std::make_shared<Material>("Glow");
    glow->shader = "UI/Additive";
    auto* additive = cell(0)->AddComponent<Graphic>();
    additive->material = glow;
    additive->color = {0.25f, 0, 0, 1};
    // 1: the material's texture and colour: a blue texture tinted half.
    auto tinted = std::make_shared<Material>("Tinted", Color{0.5f, 0.5f, 0.5f, 1});
    tinted->shader = "UI/Default";
    tinted->mainTexture = painted(R"({"shape": "rect", "color": [0, 0, 1, 1]})");
    cell(1)->AddComponent<Graphic>()->material = tinted;
    // 2: vertex colours blend across the quad.
    cell(2)->AddComponent<TwoToneGraphic>();
    // 3: the lower half of a white-to-black gradient: only dark greys.
    auto* raw = cell(3)->AddComponent<RawImage>();
    raw->texture = painted(R"({"shape": "rect", "gradient": [[1, 1, 1, 1], [0, 0, 0, 1]]})");
    raw->uvRect = Rect{0, 0, 1, 0.5f};
    Frame();

    const Rgb added = At(50, 50);
    EXPECT_NEAR(added.r, 128 + 64, 3);
    EXPECT_NEAR(added.g, 128, 3);
    const Rgb blue = At(150, 50);
    EXPECT_NEAR(blue.b, 128, 3);
    EXPECT_LT(blue.r, 3);
    const Rgb left = At(205, 50);
    const Rgb middle = At(250, 50);
    const Rgb right = At(295, 50);
    EXPECT_GT(left.r, 200);
    EXPECT_GT(right.b, 200);
    EXPECT_NEAR(middle.r, 128, 12);
    EXPECT_NEAR(middle.b, 128, 12);
    for (int y = 2; y < 98; y += 8) {
        EXPECT_LT(At(350, y).r, 140) << "row " << y;
    }
    EXPECT_LT(At(350, 95).r + 30, At(350, 5).r) << "still a gradient";
}

void GlSceneTest::DepthTestedCanvases(Antialiasing antialiasing) {
    Open(200, 100, antialiasing);
    ASSERT_EQ(backend_.gl().antialiasing(), antialiasing);
    Camera* camera = AddCamera({0, 0, 1, 1}, {0, 0, 0, 1}, 0xffffffffu, 0);
    // A dark camera-space backdrop 5 in front of the camera, over the whole view.
    GameObject* backdrop = GameObject::CreateUI("Backdrop");
    auto* canvas = backdrop->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 5;
    AddUi("Dark", &backdrop->transform(), {0, 0}, {1, 1})->AddComponent<Image>()->color = {0, 0, 1,
                                                                                           1};
    // An item in front of it shows; a wall behind it is covered.
    AddMesh(PrimitiveMesh::Box, {-1, 0, 3}, Unlit({0, 1, 0, 1}));
    AddMesh(PrimitiveMesh::Box, {1, 0, 8}, Unlit({1, 0, 0, 1}));
    // A world-space label at the right, half of it behind a box.
    GameObject* label = GameObject::CreateUI("Label");
    label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    label->GetComponent<RectTransform>()->SetSizeDelta({1, 1});
    label->transform().SetPosition({1.2f, 0, 2});
    AddUi("Face", &label->transform(), {0, 0}, {1, 1})->AddComponent<Image>()->color = {1, 1, 1, 1};
    AddMesh(PrimitiveMesh::Box, {0.9f, 0, 1.5f}, Unlit({1, 1, 0, 1}))
        ->transform()
        .SetLocalScale({0.4f, 2, 0.2f});
    // A transparent pane between the label and the backdrop tints the backdrop only.
    AddMesh(PrimitiveMesh::Quad, {-0.5f, 0.9f, 4}, Unlit({1, 0, 0, 0.5f}))
        ->transform()
        .SetLocalScale({4, 0.5f, 1});
    Frame();

    const Rgb item = At(100 - 30, 50);
    EXPECT_EQ(item.g, 255) << "the nearer item shows over the backdrop";
    EXPECT_EQ(item.b, 0);
    const Rgb wall = At(111, 50);
    EXPECT_EQ(wall.b, 255) << "the backdrop covers the wall behind it";
    EXPECT_EQ(wall.r, 0);
    // Across the label: yellow where the box is in front, white beside it.
    int yellow = 0, white = 0;
    for (int x = 120; x < 200; ++x) {
        const Rgb p = At(x, 50);
        yellow += p.r == 255 && p.g == 255 && p.b == 0 ? 1 : 0;
        white += p.r == 255 && p.g == 255 && p.b == 255 ? 1 : 0;
    }
    EXPECT_GT(yellow, 3);
    EXPECT_GT(white, 3);
    // The half-transparent pane over the backdrop, drawn after it.
    const Rgb tinted = At(60, 30);
    EXPECT_NEAR(tinted.r, 128, 3);
    EXPECT_NEAR(tinted.b, 128, 3);
}

TEST_F(GlSceneTest, CameraAndWorldCanvasesAreDepthTestedAgainstMeshes) {
    DepthTestedCanvases(Antialiasing::Off);
}

// The edge filter runs between the opaque meshes and the UI; the depth of
// the meshes must survive it.
TEST_F(GlSceneTest, CanvasesAreDepthTestedAfterTheEdgeFilterToo) {
    DepthTestedCanvases(Antialiasing::EdgeFilter);
}

// With the edge filter the 3D layer is kept between frames: a frame in which
// nothing in view changed shows exactly what drawing it afresh shows, a change
// draws it again, and a frame without meshes needs no scene pass at all.
TEST_F(GlSceneTest, AnUnchangedSceneIsShownAgainAsDrawnAndAChangeRedrawsIt) {
    Open(120, 100, Antialiasing::EdgeFilter);
    // The room's view above a bar, as in play: the filter keeps to it.
    Camera* cam = AddCamera({0, 0.3f, 1, 0.7f}, {0.2f, 0.3f, 0.4f, 1}, 0xffffffffu, 0);
    MeshRenderer* box = AddMesh(PrimitiveMesh::Box, {0, 0, 3}, Lit({0.8f, 0.5f, 0.2f, 1}));
    box->transform().SetLocalEulerAngles({20, 35, 10});
    AddMesh(PrimitiveMesh::Quad, {0.4f, 0.2f, 2}, Unlit({0, 0, 1, 0.5f}));
    GameObject* root = GameObject::CreateUI("Overlay");
    root->AddComponent<Canvas>();
    AddUi("Bar", &root->transform(), {0, 0}, {1, 0.2f})->AddComponent<Image>()->color = {1, 1, 1,
                                                                                         0.5f};
    GlRenderer& gl = backend_.gl();
    Frame();
    const Bitmap fresh = backend_.renderer().lastFrame();
    const int drawn = gl.scenesDrawn();
    Frame();
    EXPECT_EQ(gl.scenesDrawn(), drawn);
    EXPECT_GT(gl.scenesReused(), 0);
    EXPECT_EQ(backend_.renderer().lastFrame().rgba, fresh.rgba);
    // Between the view and the bar only the frame's clear colour.
    const Rgb below = At(60, 75);
    EXPECT_EQ(below.r + below.g + below.b, 0);

    box->materials = {Lit({0.2f, 0.8f, 0.2f, 1})};
    Frame();
    EXPECT_EQ(gl.scenesDrawn(), drawn + 1);
    EXPECT_NE(backend_.renderer().lastFrame().rgba, fresh.rgba);
    // And back: the same picture as the first frame.
    box->materials = {Lit({0.8f, 0.5f, 0.2f, 1})};
    Frame();
    EXPECT_EQ(backend_.renderer().lastFrame().rgba, fresh.rgba);

    // Without meshes in view the frame is the clear colour and the UI.
    cam->transform().SetLocalEulerAngles({0, 180, 0});
    const int before = gl.scenesDrawn() + gl.scenesReused();
    Frame();
    EXPECT_EQ(gl.scenesDrawn() + gl.scenesReused(), before);
    EXPECT_NEAR(At(60, 20).b, 102, 1);
}

// A camera showing UI draws its transparent meshes after the edge filter, so
// they are not part of the kept 3D layer: one that animates (a glint) is
// drawn afresh each frame over the same kept layer.
TEST_F(GlSceneTest, TransparentMeshesBesideUiChangeWithoutRedrawingTheKeptScene) {
    Open(120, 100, Antialiasing::EdgeFilter);
    AddCamera({0, 0, 1, 1}, {0.2f, 0.3f, 0.4f, 1}, 0xffffffffu, 0);
    AddMesh(PrimitiveMesh::Box, {0, 0, 3}, Lit({0.8f, 0.5f, 0.2f, 1}))
        ->transform()
        .SetLocalEulerAngles({20, 35, 10});
    MeshRenderer* glint = AddMesh(PrimitiveMesh::Quad, {-0.4f, 0.2f, 2}, Unlit({1, 1, 1, 0.5f}));
    GameObject* label = GameObject::CreateUI("Label");
    label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    label->GetComponent<RectTransform>()->SetSizeDelta({0.5f, 0.5f});
    label->transform().SetPosition({0.6f, -0.4f, 2});
    AddUi("Face", &label->transform(), {0, 0}, {1, 1})->AddComponent<Image>()->color = {0, 1, 0, 1};
    GlRenderer& gl = backend_.gl();
    Frame();
    const Bitmap first = backend_.renderer().lastFrame();
    const int drawn = gl.scenesDrawn();
    for (const Vector3 at : {Vector3{-0.2f, 0.1f, 2}, Vector3{-0.4f, 0.2f, 2}}) {
        glint->transform().SetLocalPosition(at);
        Frame();
        EXPECT_EQ(gl.scenesDrawn(), drawn);
    }
    // Back where it started: the picture of the first frame, kept layer and all.
    EXPECT_EQ(backend_.renderer().lastFrame().rgba, first.rgba);
    glint->transform().SetLocalPosition({-0.2f, 0.1f, 2});
    Frame();
    EXPECT_NE(backend_.renderer().lastFrame().rgba, first.rgba) << "the moved mesh shows";
}

// A frame asking for what the one before asked for is a copy of the picture
// kept from it. Each change below must show at once (the kept picture would
// still show the old one), and the copies must be the picture as drawn.
class GlKeptPictureTest : public GlSceneTest, public testing::WithParamInterface<Antialiasing> {
  protected:
    // The frame as the window has it, copied or drawn (a captured frame is
    // always drawn, so capture stays off).
    Bitmap Shown() {
        engine_->Tick(1.0f / 60.0f);
        Bitmap shown = backend_.gl().ReadFrame();
        backend_.Present();
        return shown;
    }
    Bitmap Drawn() {
        backend_.gl().DrawAfresh();
        return Shown();
    }
};

TEST_P(GlKeptPictureTest, EveryChangeInThePictureIsDrawnAndCopiesAreThePictureAsDrawn) {
    Open(120, 100, GetParam());
    backend_.renderer().SetCapture(false);
    GlRenderer& gl = backend_.gl();
    // The room above a bar, a world-space label, a glint, a HUD camera with
    // its canvas, and an overlay: what a play frame has.
    Camera* cam = AddCamera({0, 0.3f, 1, 0.7f}, {0.2f, 0.3f, 0.4f, 1}, 1u, 0);
    MeshRenderer* box = AddMesh(PrimitiveMesh::Box, {0, 0, 3}, Lit({0.8f, 0.5f, 0.2f, 1}));
    box->transform().SetLocalEulerAngles({20, 35, 10});
    MeshRenderer* glint = AddMesh(PrimitiveMesh::Quad, {-0.4f, 0.2f, 2}, Unlit({1, 1, 1, 0.5f}));
    GameObject* label = GameObject::CreateUI("Label");
    label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    label->GetComponent<RectTransform>()->SetSizeDelta({0.5f, 0.5f});
    label->transform().SetPosition({0.6f, -0.2f, 2});
    auto* face = AddUi("Face", &label->transform(), {0, 0}, {1, 1})->AddComponent<Image>();
    face->color = {0, 1, 0, 1};
    Camera* hudCamera = AddCamera({0, 0, 1, 1}, {0, 0, 0, 1}, 1u << 5, 1);
    hudCamera->clearFlags = Camera::ClearFlags::Depth;
    GameObject* hud = GameObject::CreateUI("Hud");
    auto* hudCanvas = hud->AddComponent<Canvas>();
    hudCanvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    hudCanvas->worldCamera = hudCamera;
    auto* clock = AddUi("Clock", &hud->transform(), {0.6f, 0.75f}, {1, 1})->AddComponent<Text>();
    clock->text = "12";
    clock->fontSize = 16;
    GameObject* overlay = GameObject::CreateUI("Overlay");
    overlay->AddComponent<Canvas>();
    auto* bar = AddUi("Bar", &overlay->transform(), {0, 0}, {1, 0.2f})->AddComponent<Image>();
    bar->color = {1, 1, 1, 0.5f};

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"camera turns",
         [&] {
             cam->transform().SetLocalEulerAngles({0, 4, 0});
         }},
        {"glint moves",
         [&] {
             glint->transform().SetLocalPosition({-0.2f, 0.1f, 2});
         }},
        {"label tweens",
         [&] {
             face->color = {0, 0.6f, 0.3f, 1};
         }},
        {"box repainted",
         [&] {
             box->materials = {Lit({0.2f, 0.8f, 0.2f, 1})};
         }},
        {"clock ticks", [&] { clock->text = "11"; }},
        {"overlay moves",
         [&] {
             bar->rectTransform()->SetAnchoredPosition({6, 3});
         }},
        {"colour filter",
         [&] {
             engine_->renderSettings.colourFilter = {ColourDeficiency::Protanopia, 1};
         }},
        {"filter strength",
         [&] {
             engine_->renderSettings.colourFilter = {ColourDeficiency::Protanopia, 0.5f};
         }},
    };
    Shown();
    Bitmap before = Drawn();
    for (const auto& [name, change] : changes) {
        const int copied = gl.framesCopied();
        Shown();
        const Bitmap kept = Shown();
        EXPECT_EQ(gl.framesCopied(), copied + 2) << name << ": not kept";
        EXPECT_EQ(kept.rgba, before.rgba) << name << ": the copy is not the picture";
        change();
        const Bitmap shown = Shown();
        EXPECT_NE(shown.rgba, before.rgba) << name << ": the kept picture still shows";
        before = Drawn();
        EXPECT_EQ(shown.rgba, before.rgba) << name;
    }
    // A screenshot takes a frame as drawn, never a copy.
    backend_.renderer().SetCapture(true);
    const int copied = gl.framesCopied();
    Shown();
    Shown();
    EXPECT_EQ(gl.framesCopied(), copied);
    EXPECT_EQ(backend_.renderer().lastFrame().rgba, before.rgba);
}

// Below the engine: a texture's new pixels and a new window size show too,
// though the frame asks for the same as before.
TEST_P(GlKeptPictureTest, ANewTextureImageOrWindowSizeIsDrawn) {
    Open(120, 100, GetParam());
    GlRenderer& gl = backend_.gl();
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    const uint32_t texture = gl.CreateTexture(1, 1, red, false);
    const UiVertex vertices[] = {{{-1, -1, 0}, {0, 0}, glm::vec4(1)},
                                 {{1, -1, 0}, {1, 0}, glm::vec4(1)},
                                 {{-1, 1, 0}, {0, 1}, glm::vec4(1)}};
    const uint32_t indices[] = {0, 1, 2};
    const UiDrawCommand command{texture, 0, 3};
    auto frame = [&](int width, int height) {
        gl.BeginFrame(width, height, false);
        gl.DrawUi(glm::mat4(1), vertices, indices, {&command, 1});
        gl.EndFrame();
        Bitmap shown = gl.ReadFrame();
        backend_.Present();
        return shown;
    };
    // Near the lower left corner, inside the triangle.
    auto pixel = [](const Bitmap& b) {
        const uint8_t* p = b.rgba.data() + (static_cast<size_t>(b.height) - 3) * b.width * 4 + 8;
        return Rgb{p[0], p[1], p[2]};
    };
    frame(120, 100);
    frame(120, 100);
    const int copied = gl.framesCopied();
    EXPECT_EQ(pixel(frame(120, 100)).r, 255);
    EXPECT_EQ(gl.framesCopied(), copied + 1);
    gl.UpdateTexture(texture, 0, 0, 1, 1, blue);
    const Rgb updated = pixel(frame(120, 100));
    EXPECT_EQ(updated.b, 255);
    EXPECT_EQ(updated.r, 0);
    frame(120, 100);
    const Bitmap smaller = frame(60, 50);
    EXPECT_EQ(smaller.width, 60);
    EXPECT_EQ(pixel(smaller).b, 255);
    // The triangle's edge moved with the size: its far corner is now inside.
    EXPECT_EQ(pixel(frame(60, 50)).b, 255);
    gl.DeleteTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(Smoothing, GlKeptPictureTest, SmoothingModes(), SmoothingName);

TEST_F(GlSceneTest, OverlayCanvasesStayOnTopOfNearMeshes) {
    Open(100, 100);
    AddCamera({0, 0, 1, 1}, {0, 0, 0, 1}, 0xffffffffu, 0);
    AddMesh(PrimitiveMesh::Box, {0, 0, 1}, Unlit({0, 1, 0, 1}));
    GameObject* root = GameObject::CreateUI("Overlay");
    root->AddComponent<Canvas>();
    AddUi("Top", &root->transform(), {0.25f, 0.25f}, {0.75f, 0.75f})->AddComponent<Image>()->color =
        {1, 0, 1, 1};
    Frame();
    EXPECT_EQ(At(50, 50).r, 255);
    EXPECT_EQ(At(50, 50).g, 0);
}

}  // namespace
}  // namespace engine::sdl
