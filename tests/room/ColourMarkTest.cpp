// Shape marks of colours in a headless engine, on fixture materials.
#include "room/ColourMark.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "RoomFixture.h"
#include "json/JsonReader.h"

namespace {

// The engine runs on the fixture materials with an empty settings file, so the colours a test
// compares do not depend on the game's assets. Only the catalogue test reads the game's own data,
// straight from disk.
class ColourMarkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.assetsRoot = KESTO_SOURCE_DIR "/tests/room/fixtures";
        options.settingsFile = ::testing::TempDir() + "colour-mark-settings.db";
        // The tests of this fixture share one file name, so a mark setting written by one would
        // reach the next if the file were not removed before the engine opens it.
        std::filesystem::remove(options.settingsFile);
        engine_ = std::make_unique<engine::Engine>(options);
    }
    // Turns a colour name into its material path, "Red" into "Materials/RedMaterial". The result
    // is used unchecked, so the fixtures must hold a material for each name passed.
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
        // insert reports false for a value already in the set, so a colour listed twice fails
        // here, as does a glyph shared by two colours on the next line.
        EXPECT_TRUE(colours.insert(e.colour).second) << e.colour;
        EXPECT_TRUE(glyphs.insert(e.glyph).second) << e.glyph;
    }
    std::ifstream in(KESTO_ASSETS_DIR "/Data/masterJson.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto catalogue = Kesto::Util::ParseJson(text.str(), "masterJson");
    // These are the colours a code may use. One added to the catalogue without an entry in the
    // mark table fails in the loop below.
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

    // Nothing tells the mark about the change; one tick is enough for it to pick up the new
    // colour.
    dial->color = Material("Blue");  // the dial stepped
    engine_->Tick();
    EXPECT_EQ(glyph->text, "●");
    EXPECT_GT(glyph->color.r, 0.9f);  // light ink on a dark colour
    dial->color = Material("Yellow");
    engine_->Tick();
    EXPECT_EQ(glyph->text, "★");
    EXPECT_LT(glyph->color.r, 0.2f);  // dark ink on a light one

    // The glyph is looked up by the colour value itself. Without a match the mark stays attached
    // and its text is emptied, so it can return when the dial steps on.
    dial->color = {0.1f, 0.7f, 0.7f, 1};  // no colour of the table
    engine_->Tick();
    EXPECT_EQ(glyph->text, "");
}

TEST_F(ColourMarkTest, TheSettingHidesAndShowsMarksAtOnce) {
    engine::Image* dial = Dial();
    dial->color = Material("Purple");
    engine::Text* glyph = ColourMark::Attach(dial->gameObject())->text.get();
    engine_->Tick();
    EXPECT_EQ(glyph->text, "♥");
    // Only the stored key changes, with no call to the mark. Hiding empties the text and leaves
    // the object in place, so the glyph pointer stays valid throughout.
    engine::Settings::SetInt(ColourMark::kSettingKey, 0);
    engine_->Tick();
    EXPECT_EQ(glyph->text, "");
    engine::Settings::SetInt(ColourMark::kSettingKey, 1);
    engine_->Tick();
    EXPECT_EQ(glyph->text, "♥");
}

TEST_F(ColourMarkTest, ADotOnACardGetsAnUndistortedMarkOverItsFace) {
    engine::GameObject* card = engine::GameObject::Create("ColorCard");
    // The card's scale of 2 makes sure that the parent's size enters into the label's.
    card->transform().SetLocalScale({2, 2, 2});
    engine::GameObject* dot = engine::GameObject::Create("Dot", &card->transform());
    dot->transform().SetLocalPosition({0.01f, 0.004f, 0.02f});
    // The three unequal sides would stretch a label placed under the dot, which is why the mark
    // has to become its sibling.
    dot->transform().SetLocalScale({0.02f, 0.001f, 0.025f});  // a flat disc facing up
    auto* renderer = dot->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::PrimitiveMesh::Cylinder;
    // The coloured slot need not come first.
    renderer->materials = {std::make_shared<engine::Material>("Ink", engine::Color{0, 0, 0, 1}),
                           engine::Resources::Load<engine::Material>("Materials/GreenMaterial")};
    ColourMark* mark = ColourMark::Attach(*dot);
    ASSERT_NE(mark, nullptr);
    engine_->Tick();
    EXPECT_EQ(mark->text->text, "■");
    engine::Transform& label = mark->transform();
    EXPECT_EQ(label.parent(), &card->transform()) << "beside the dot, not under its scale";
    ASSERT_NE(mark->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(mark->GetComponent<engine::Canvas>()->renderMode,
              engine::Canvas::RenderMode::WorldSpace);
    // 100 canvas units cover 80% of the dot's smaller side, the same in
    // every direction; the label lies just above the top face and faces up
    // (a canvas shows its front against its forward axis).
    const engine::Vector3 scale = label.lossyScale();
    // The smaller side is 2 * 0.02 = 0.04 in the world; 80% of that is 0.032, and spread over 100
    // canvas units it gives a scale of 0.00032.
    EXPECT_NEAR(scale.x, 2 * 0.02f * 0.8f / 100, 1e-7f);
    EXPECT_NEAR(scale.y, scale.x, 1e-7f);
    EXPECT_NEAR(scale.z, scale.x, 1e-7f);
    // In the card's units the dot's centre is at 0.004, so the label must lie between 0.0045 and
    // 0.0055: high enough not to sink into the disc, low enough not to float.
    EXPECT_GT(label.localPosition().y, 0.004f + 0.0005f);
    EXPECT_LT(label.localPosition().y, 0.004f + 0.0015f);
    EXPECT_NEAR(label.forward().y, -1, 1e-5f);

    // An object with neither image nor mesh has no colour to follow, so Attach returns null and
    // callers must allow for that.
    EXPECT_EQ(ColourMark::Attach(*engine::GameObject::Create("Empty")), nullptr);
}

// The room builder marks what a colour code shows, on the game's content.
class ColourMarkRoomTest : public room_test::RoomTest {
  protected:
    // Uses the game's assets in place of fixtures, since the marks depend on the real lock and
    // card templates.
    ColourMarkRoomTest() : RoomTest(KESTO_ASSETS_DIR) {}
    // Collects the glyphs in hierarchy order, inactive objects included, so the lists can be
    // compared position by position. A mark without a text object shows as "?" and fails the
    // comparison instead of being skipped.
    static std::vector<std::string> Glyphs(const engine::GameObject& root) {
        std::vector<std::string> out;
        for (ColourMark* m : root.GetComponentsInChildren<ColourMark>(true)) {
            out.push_back(m->text ? m->text->text : "?");
        }
        return out;
    }
};

TEST_F(ColourMarkRoomTest, ColourLocksAndTheirCardsCarryMatchingMarks) {
    // The digits of the unlock code index CodeColor from 0: 5, 0, 1, 2 are Orange, Red, Blue,
    // Yellow. The card's dots are listed in that same order.
    Build(R"({
      "Thing": "Room", "Uid": 0, "Parts": [
        {"Thing": "Wall", "Name": "WallSouth", "Pos": [0, 0, -2.5], "Entrys": [
          {"Thing": "Desk", "Outside": true, "Color": "Oak", "Pos": [-0.9, 0, 0], "Parts": [
            {"Thing": "DeskDrawer", "Name": "D2", "Pos": [0.36, 0.26, 0.06], "Locks": [
              {"Thing": "ColorLock", "Name": "Colours", "Uid": 2, "UnlockCode": "5012",
               "CodeType": "Color4",
               "CodeColor": ["Red", "Blue", "Yellow", "Green", "Purple", "Orange"]}]}]},
          {"Thing": "ColorCard", "Name": "Key", "Uid": 3, "Pos": [0.6, 0.8, 0], "Parts": [
            {"Thing": "ColorDot", "Color": "Orange", "Pos": [-0.036, 0.004, 0.025]},
            {"Thing": "ColorDot", "Color": "Red", "Pos": [-0.012, 0.004, 0.025]},
            {"Thing": "ColorDot", "Color": "Blue", "Pos": [0.012, 0.004, 0.025]},
            {"Thing": "ColorDot", "Color": "Yellow", "Pos": [0.036, 0.004, 0.025]}]}]}]})");
    Frames(1);
    LockScript* lock = Thing("Colours")->locks;
    ASSERT_NE(lock, nullptr);
    // The dials start at index 0, which is Red, so all four show its triangle.
    EXPECT_EQ(Glyphs(lock->gameObject()), (std::vector<std::string>(4, "▲")));
    engine::Transform* button = lock->transform().Find("_button1");
    ASSERT_NE(button, nullptr);
    // Buttons count from 0, so "_button1" steps the second dial alone, from Red to Blue.
    lock->TouchLock(nullptr, &button->gameObject());
    Frames(1);
    EXPECT_EQ(Glyphs(lock->gameObject()), (std::vector<std::string>{"▲", "●", "▲", "▲"}));
    // The code 5012 reads ✚ ▲ ● ★ on the lock; the card shows the same.
    EXPECT_EQ(Glyphs(Thing("Key")->gameObject()), (std::vector<std::string>{"✚", "▲", "●", "★"}));
    // The oak desk and the lock's body carry none: four dials, four dots.
    EXPECT_EQ(Glyphs(*roomRoot).size(), 8u);

    // Hidden marks are still found as components, so the list keeps four entries, each one empty.
    engine::Settings::SetInt(ColourMark::kSettingKey, 0);
    Frames(1);
    EXPECT_EQ(Glyphs(Thing("Key")->gameObject()), (std::vector<std::string>(4, "")));
    // Removes the key again so that marks are not left switched off for whatever reads these
    // settings next.
    engine::Settings::DeleteKey(ColourMark::kSettingKey);
}

}  // namespace
