// Shape marks of colours in a headless engine, on fixture materials.
#include "room/ColourMark.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "json/JsonReader.h"

namespace {

class ColourMarkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.assetsRoot = KESTO_SOURCE_DIR "/tests/room/fixtures";
        options.settingsFile = ::testing::TempDir() + "colour-mark-settings.json";
        std::filesystem::remove(options.settingsFile);
        engine_ = std::make_unique<engine::Engine>(options);
    }
    static engine::Color Material(const char* name) {
        return engine::Resources::Load<engine::Material>(std::string("Materials/") + name +
                                                         "Material")
            ->color();
    }
    // A colour dial's display: an image on a canvas.
    engine::Image* Dial() {
        engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* code = engine::GameObject::CreateUI("_code0", &canvas->transform());
        return code->AddComponent<engine::Image>();
    }

    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ColourMarkTest, EveryCodeColourOfTheCatalogueHasAGlyphOfItsOwn) {
    std::set<std::string> colours;
    std::set<std::string> glyphs;
    for (const ColourMark::Entry& e : ColourMark::Table()) {
        EXPECT_TRUE(colours.insert(e.colour).second) << e.colour;
        EXPECT_TRUE(glyphs.insert(e.glyph).second) << e.glyph;
    }
    std::ifstream in(KESTO_ASSETS_DIR "/Data/masterJson.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto catalogue = Kesto::Util::ParseJson(text.str(), "masterJson");
    const auto codeColours = catalogue->asObject().get("Colors");
    ASSERT_TRUE(codeColours && codeColours->isArray());
    for (const auto& c : codeColours->asArray()) {
        EXPECT_FALSE(ColourMark::GlyphOf(c->asString()).empty()) << c->asString();
    }
    EXPECT_TRUE(ColourMark::GlyphOf("Teal").empty());
}

TEST_F(ColourMarkTest, ADialsMarkFollowsItsColourAndStandsOutOnIt) {
    engine::Image* dial = Dial();
    dial->color = Material("Red");
    ColourMark* mark = ColourMark::Attach(dial->gameObject());
    ASSERT_NE(mark, nullptr);
    engine::Text* glyph = mark->text.get();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->font, engine::Resources::Load<engine::Font>("Fonts/markfont"));
    engine_->Tick();
    EXPECT_EQ(glyph->text, "▲");

    dial->color = Material("Blue");  // the dial stepped
    engine_->Tick();
    EXPECT_EQ(glyph->text, "●");
    EXPECT_GT(glyph->color.r, 0.9f);  // light ink on a dark colour
    dial->color = Material("Yellow");
    engine_->Tick();
    EXPECT_EQ(glyph->text, "★");
    EXPECT_LT(glyph->color.r, 0.2f);  // dark ink on a light one

    dial->color = {0.1f, 0.7f, 0.7f, 1};  // no colour of the table
    engine_->Tick();
    EXPECT_EQ(glyph->text, "");
}

TEST_F(ColourMarkTest, TheSettingHidesAndShowsMarksAtOnce) {
    engine::Image* dial = Dial();
    dial->color = Material("Purple");
    engine::Text* glyph = ColourMark::Attach(dial->gameObject())->text.get();
    engine_->Tick();
    EXPECT_EQ(glyph->text, "◆");
    engine::Settings::SetInt(ColourMark::kSettingKey, 0);
    engine_->Tick();
    EXPECT_EQ(glyph->text, "");
    engine::Settings::SetInt(ColourMark::kSettingKey, 1);
    engine_->Tick();
    EXPECT_EQ(glyph->text, "◆");
}

TEST_F(ColourMarkTest, APatchOnACardGetsAnUndistortedMarkBeforeItsFace) {
    engine::GameObject* patch = engine::GameObject::Create("Part0");
    patch->transform().SetLocalScale({0.04f, 0.04f, 0.002f});
    auto* renderer = patch->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::PrimitiveMesh::Box;
    // The coloured slot need not come first.
    renderer->materials = {std::make_shared<engine::Material>("Paper", engine::Color{1, 1, 1, 1}),
                           engine::Resources::Load<engine::Material>("Materials/GreenMaterial")};
    ColourMark* mark = ColourMark::Attach(*patch, 0.03f);
    ASSERT_NE(mark, nullptr);
    engine_->Tick();
    EXPECT_EQ(mark->text->text, "■");
    engine::GameObject& go = mark->gameObject();
    EXPECT_EQ(go.transform().parent(), &patch->transform());
    ASSERT_NE(go.GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(go.GetComponent<engine::Canvas>()->renderMode,
              engine::Canvas::RenderMode::WorldSpace);
    // 100 canvas units make 3 cm whatever the patch's own scale.
    const engine::Vector3 scale = go.transform().lossyScale();
    EXPECT_NEAR(scale.x, 0.0003f, 1e-6f);
    EXPECT_NEAR(scale.y, 0.0003f, 1e-6f);
    EXPECT_LT(go.transform().position().z, patch->transform().position().z);

    EXPECT_EQ(ColourMark::Attach(*engine::GameObject::Create("Empty")), nullptr);
}

}  // namespace
