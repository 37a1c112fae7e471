// UI graphics on a real OpenGL context (under Xvfb, Mesa's software
// renderer): their materials (additive blending, texture, tint), vertex
// colours and texture coordinates reach the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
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

class UiMaterialTest : public testing::Test {
  protected:
    void SetUp() override {
        SdlBackendOptions options;
        options.window.width = 400;
        options.window.height = 100;
        options.window.hidden = true;
        options.window.vsync = false;
        options.antialiasing = Antialiasing::Off;
        options.audio = false;
        options.assetsRoot = KESTO_ASSETS_DIR;
        std::string error;
        ASSERT_TRUE(backend_.Open(options, &error)) << error;
        EngineOptions eo;
        eo.assetsRoot = KESTO_ASSETS_DIR;
        engine_ = std::make_unique<Engine>(eo, backend_.backend());
        backend_.renderer().SetCapture(true);
        canvas_ = GameObject::CreateUI("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    void TearDown() override { engine_.reset(); }

    // A quarter of the screen from the left: column 0..3.
    template <class G>
    G* Cell(int column) {
        GameObject* go = GameObject::CreateUI("Cell", &canvas_->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors({column * 0.25f, 0}, {column * 0.25f + 0.25f, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return go->AddComponent<G>();
    }
    static std::shared_ptr<Texture> Painted(const std::string& description) {
        auto t = std::make_shared<Texture>();
        t->description = Kesto::Util::ParseJson(description);
        t->width = t->height = 16;
        return t;
    }
    Rgb At(int x, int y) {
        const Bitmap& f = backend_.renderer().lastFrame();
        const uint8_t* p = f.rgba.data() + (static_cast<size_t>(y) * f.width + x) * 4;
        return {p[0], p[1], p[2]};
    }
    void Frame() {
        engine_->Tick(1.0f / 60.0f);
        backend_.Present();
    }

    SdlBackend backend_{[](bool, const std::string&) {}};
    std::unique_ptr<Engine> engine_;
    GameObject* canvas_ = nullptr;
};

TEST_F(UiMaterialTest, MaterialsVertexColoursAndTextureCoordinatesAreDrawn) {
    // Mid grey under everything.
    GameObject* back = GameObject::CreateUI("Back", &canvas_->transform());
    auto* brt = back->GetComponent<RectTransform>();
    brt->SetAnchors({0, 0}, {1, 1});
    brt->SetSizeDelta({0, 0});
    back->AddComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    back->transform().SetAsFirstSibling();

    // 0: an additive material adds its red to the grey.
    auto glow = std::make_shared<Material>("Glow");
    glow->shader = "UI/Additive";
    auto* additive = Cell<Graphic>(0);
    additive->material = glow;
    additive->color = {0.25f, 0, 0, 1};
    // 1: the material's texture and colour: a blue texture tinted half.
    auto tinted = std::make_shared<Material>("Tinted", Color{0.5f, 0.5f, 0.5f, 1});
    tinted->shader = "UI/Default";
    tinted->mainTexture = Painted(R"({"shape": "rect", "color": [0, 0, 1, 1]})");
    Cell<Graphic>(1)->material = tinted;
    // 2: vertex colours blend across the quad.
    Cell<TwoToneGraphic>(2);
    // 3: the lower half of a white-to-black gradient: only dark greys.
    auto* raw = Cell<RawImage>(3);
    raw->texture = Painted(R"({"shape": "rect", "gradient": [[1, 1, 1, 1], [0, 0, 0, 1]]})");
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

}  // namespace
}  // namespace engine::sdl
