/*
 * Builds widgets from JSON templates and checks what comes out: field values, component
 * references, stretched layout, a particle burst and the rejection of bad input. Most tests pass
 * inline JSON through one helper that parses it and places the result under the canvas; the
 * effects test loads prefabs from the game's own assets instead. Checks on plain fields read the
 * components straight after the build, while text wrapping and particles need engine frames to run
 * first.
 */
#include <gtest/gtest.h>

#include <string>

#include "WidgetTestSupport.h"
#include "ui/widgets/DrawerMenu.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/MeshEffects.h"
#include "ui/widgets/ScrollRectPageSnap.h"
#include "ui/widgets/TextHyphenation.h"
#include "ui/widgets/TouchParticles.h"
#include "ui/widgets/TweenUvPattern.h"
#include "ui/widgets/UiParticles.h"

namespace Kesto::UI::Testing {
namespace {

// The base fixture registers the template type names in its constructor, before a test body runs,
// so the "type" strings in the JSON can be resolved.
class WidgetTemplatesTest : public WidgetTest {
  protected:
    // The name passed with the text stands in for a file name, and BadFieldsNameTheFile looks for
    // it in the error message. The parent is whatever canvas is current, so a test that calls Open
    // must do so before building anything under it.
    engine::GameObject* Build(const std::string& json) {
        auto t = engine::Template::FromText(json, "widgets.json");
        return t->InstantiateOrThrow(&canvas->transform());
    }
};

// One tree carries all the components, so a reference from a child to its root can be checked
// along with the plain values.
TEST_F(WidgetTemplatesTest, EveryTypeReadsItsFields) {
    engine::GameObject* root = Build(R"({
      "name": "Gallery", "rect": {"sizeDelta": [400, 400]},
      "components": [
        {"type": "ScrollRect"},
        {"type": "ScrollRectPageSnap", "horizontalPages": 5, "easing": "BackOut",
         "duration": 0.3, "sensitivity": 2, "backlash": 0.4},
        {"type": "DrawerViewController"}
      ],
      "children": [
        {"name": "Label", "rect": {"sizeDelta": [100, 40]}, "components": [
          {"type": "Text", "text": "あいうえおかき", "fontSize": 20},
          {"type": "TextHyphenation"},
          {"type": "OutlineX", "count": 8, "offset": 2, "effectColor": "#000000"},
          {"type": "TextVertexDecoration", "offsets": [[0, 10, 0], [0, 0, 0]]},
          {"type": "TextVertexGradation", "color": "red", "direction": "LeftToRight"}
        ]},
        {"name": "Panel", "rect": {"sizeDelta": [100, 100]}, "components": [
          {"type": "Image"},
          {"type": "VerticesColor", "colorTop": "red", "colorBottom": "blue"},
          {"type": "TextureUvOverride", "u0": 0.5, "v1": 0.5},
          {"type": "DrawerMenu", "BaseViewController": "/", "hidePosition": [-100, 0, 0]},
          {"type": "ForceScale", "absoluteScale": [2, 2, 2]},
          {"type": "TweenUvPattern", "col": 4, "row": 2, "to": 8, "duration": 0.5,
           "style": "Loop", "label": "Spin"}
        ]},
        {"name": "Catch", "components": [{"type": "ForceRaycaster"},
                                         {"type": "RectTransformDepthAdjuster"}]},
        {"name": "Sparkle", "components": [
          {"type": "uGuiParticleSystem", "divide": 2, "emissionRate": 30,
           "lifeTimeMin": 0.5, "lifeTimeMax": 2, "startVelocityMax": [5, 10],
           "startColor": "#FFCC00", "endColor": [1, 1, 1, 0], "endSprite": 3},
          {"type": "TweenParticle", "from": 2, "to": 40, "label": "Burst"}
        ]},
        {"name": "Touch", "components": [{"type": "TouchParticle", "endId": 3, "lifeTime": 0.8}]},
        {"name": "Ring", "components": [{"type": "TouchParticleRing", "dragColor": "white"}]}
      ]
    })");
    auto* snap = root->GetComponent<ScrollRectPageSnap>();
    EXPECT_EQ(snap->horizontalPages, 5);
    // The easing is written as a string in the JSON and must arrive as the matching enum value.
    EXPECT_EQ(snap->easing, Tween::Easing::BackOut);
    EXPECT_FLOAT_EQ(snap->backlash, 0.4f);
    auto* label = root->transform().Find("Label");
    EXPECT_EQ(label->gameObject().GetComponent<OutlineX>()->count, 8);
    EXPECT_EQ(label->gameObject().GetComponent<TextVertexDecoration>()->offsets.size(), 2u);
    EXPECT_EQ(label->gameObject().GetComponent<TextVertexGradation>()->direction,
              TextVertexGradation::Direction::LeftToRight);
    engine::GameObject& panel = root->transform().Find("Panel")->gameObject();
    // A colour name gives full alpha: "red" becomes 1, 0, 0, 1.
    EXPECT_EQ(panel.GetComponent<VerticesColor>()->colorTop, (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(panel.GetComponent<TextureUvOverride>()->u0, 0.5f);
    // The path "/" leads from the panel to the root of the template, where the
    // DrawerViewController sits.
    EXPECT_EQ(panel.GetComponent<DrawerMenu>()->BaseViewController.get(),
              root->GetComponent<DrawerViewController>());
    EXPECT_EQ(panel.GetComponent<TweenUvPattern>()->col, 4);
    EXPECT_EQ(panel.GetComponent<TweenUvPattern>()->label, "Spin");
    auto* system =
        root->transform().Find("Sparkle")->gameObject().GetComponent<uGuiParticleSystem>();
    EXPECT_EQ(system->divide, 2);
    EXPECT_FLOAT_EQ(system->startVelocityMax.y, 10);
    EXPECT_EQ(system->endSprite, 3);
    // The JSON leaves this field out, so the check covers the default: particles do not catch
    // pointer events.
    EXPECT_FALSE(system->raycastTarget);
    EXPECT_FLOAT_EQ(
        root->transform().Find("Sparkle")->gameObject().GetComponent<TweenParticle>()->to, 40);
    EXPECT_EQ(root->transform().Find("Touch")->gameObject().GetComponent<TouchParticle>()->endId,
              3);
    EXPECT_NE(root->transform().Find("Ring")->gameObject().GetComponent<TouchParticleRing>(),
              nullptr);
    EXPECT_NE(root->transform().Find("Catch")->gameObject().GetComponent<ForceRaycaster>(),
              nullptr);
    // The label wraps on the first frame.
    Frames(1);
    // At font size 20 each kana is 20 wide, so five fill the label's 100 and the sixth would reach
    // 120; the break falls after the fifth.
    EXPECT_EQ(label->gameObject().GetComponent<engine::Text>()->text, "あいうえお\nかき");
}

TEST_F(WidgetTemplatesTest, StretchedChildrenFillAParentWithACornerPivot) {
    // A page view's content hangs from its top edge; its pages stretch over it.
    engine::GameObject* view = Build(R"({
      "name": "View", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [600, 300]},
      "children": [{"name": "Content",
                    "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                             "sizeDelta": [1200, 0]},
                    "children": [{"name": "Card", "rect": {"anchorMin": [0, 0],
                                                           "anchorMax": [1, 1],
                                                           "sizeDelta": [0, 0]}}]}]
    })");
    // Corner 0 is the bottom left and corner 2 the top right, so these two are enough to fix the
    // whole rectangle.
    engine::Vector3 v[4], c[4];
    view->rectTransform()->GetWorldCorners(v);
    view->transform().Find("Content/Card")->gameObject().rectTransform()->GetWorldCorners(c);
    EXPECT_EQ(c[0], v[0]);
    // Card has no size of its own and takes Content's width of 1200, twice the 600 of the view,
    // starting from the same left edge.
    EXPECT_FLOAT_EQ(c[2].x, v[0].x + 1200);
    // Content's height comes from its vertical stretch, so Card ends at the view's top, 300 above
    // corner 0.
    EXPECT_FLOAT_EQ(c[2].y, v[2].y);
}

TEST_F(WidgetTemplatesTest, TheGameContentEffectsLoadAndBurst) {
    // This replaces the engine and canvas made by the fixture's constructor, so pointers taken
    // before it would dangle.
    Open(KESTO_ASSETS_DIR);
    ASSERT_NE(engine::Instantiate(
                  engine::Resources::Load<engine::Template>("Prefabs/Effects/TouchEffects")),
              nullptr);
    engine::GameObject* burst = engine::Instantiate(
        engine::Resources::Load<engine::Template>("Prefabs/Effects/SparkleBurst"),
        &canvas->transform());
    ASSERT_NE(burst, nullptr);
    auto* system = burst->GetComponent<uGuiParticleSystem>();
    ASSERT_NE(system->mainTexture(), nullptr);
    // Half a second at 60 frames a second, enough to show that loading the prefab alone emits
    // nothing.
    Frames(30);
    EXPECT_TRUE(system->particles().empty()) << "quiet until its label plays";
    Tween::TargetPlayLabel(burst, "Burst", true, false);
    Frames(20);
    // More than 20 particles alive after 20 frames, a third of a second, means over 60 a second on
    // average.
    EXPECT_GT(system->particles().size(), 20u);
    // Another second and a half, so that emission can stop and the last particles can outlive
    // their time.
    Frames(90);
    EXPECT_EQ(system->emissionRate, 0);
    EXPECT_TRUE(system->particles().empty()) << "a burst dies out";
}

TEST_F(WidgetTemplatesTest, BadFieldsNameTheFile) {
    // Each entry has a single wrong field: a number below or above its range, a vector with two
    // parts where three are needed, or an unknown enum name.
    const char* bad[] = {
        R"({"name": "A", "components": [{"type": "uGuiParticleSystem", "divide": 0}]})",
        R"({"name": "A", "components": [{"type": "uGuiParticleSystem", "divide": 100000}]})",
        R"({"name": "A", "components": [{"type": "uGuiParticleSystem", "emissionRate": 2000000000}]})",
        R"({"name": "A", "components": [{"type": "TweenUvPattern", "col": 0}]})",
        R"({"name": "A", "components": [{"type": "TextVertexDecoration", "offsets": [[1, 2]]}]})",
        R"({"name": "A", "components": [{"type": "TextVertexGradation", "direction": "Up"}]})",
        R"({"name": "A", "components": [{"type": "ScrollRectPageSnap", "easing": "Fast"}]})",
    };
    for (const char* json : bad) {
        try {
            Build(json);
            // This failure does not end the test, so the remaining entries are still tried.
            ADD_FAILURE() << "accepted: " << json;
        } catch (const engine::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("widgets.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace Kesto::UI::Testing
