/*
 * Builds objects from JSON template text and checks the tweens that come out: their types, fields,
 * labels and finish handlers. Build turns text into a live GameObject; a test then reads its
 * components or runs frames and watches the tweens move. Two kinds of failure are told apart: a
 * bad entry in a "tweens" list is logged as a warning and the object is still built, while a bad
 * field on a component ends the build with a TemplateError.
 */
#include "ui/tween/TweenTemplates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gui/Graphic.h"
#include "engine/resources/Template.h"
#include "ui/tween/All.h"

namespace Kesto::UI {
namespace {

using engine::Color;
using engine::GameObject;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class TweenTemplateTest : public testing::TweenSceneTest {
  protected:
    TweenTemplateTest() { RegisterTweenTemplateTypes(); }

    // The second argument of FromText is the name that warnings and errors quote, so tests can
    // look for it although the text comes from memory.
    GameObject* Build(const std::string& text) {
        return engine::Template::FromText(text, "Menu/Test.json")->InstantiateOrThrow();
    }
};

// Covers both forms of the generic Tween: a "tweens" list, which becomes one component per entry
// in list order, and a single "tween" on the child.
TEST_F(TweenTemplateTest, ATweenListGivesLabelledTweensThatScreensPlay) {
    engine::LogCapture log;
    GameObject* screen = Build(R"({"name": "Screen", "components": [
        {"type": "Tween", "tweens": [
            {"tween": "scale", "from": [0, 0, 1], "label": "Push", "play": false,
             "duration": 0.25, "easing": "BackOut"},
            {"tween": "alpha", "from": 1, "to": 0, "label": "Pop", "play": false}]}],
        "children": [{"name": "Title", "components": [
            {"type": "Tween", "tween": "position", "to": [0, 10, 0], "label": "Push",
             "play": false, "duration": 0.5}]}]})");
    EXPECT_THAT(log.messages(LogLevel::Warning), IsEmpty());
    const std::vector<Tween*> own = screen->GetComponents<Tween>();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->typeName(), "TweenScale");
    EXPECT_EQ(own[0]->label, "Push");
    EXPECT_EQ(own[0]->easing, Tween::Easing::BackOut);
    EXPECT_EQ(own[1]->typeName(), "TweenAlpha");
    GameObject* title = &screen->transform().Find("Title")->gameObject();
    auto* move = title->GetComponent<TweenPosition>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->to, Vector3(0, 10, 0));

    // An empty label matches every tween, so this shows that "play": false kept all three from
    // starting.
    EXPECT_FALSE(Tween::TargetIsPlaying(screen, "", true));
    Tween::TargetPlayLabel(screen, "Push", true, false);
    EXPECT_EQ(screen->transform().localScale(), Vector3(0, 0, 1));
    EXPECT_TRUE(Tween::TargetIsPlaying(screen, "Push", true));
    // Four frames of 1/16 s make 0.25 s: the whole run of the scale, but only half of the title's
    // 0.5 s.
    Frames(4);
    EXPECT_TRUE(Tween::TargetIsPlaying(screen, "Push", true));  // the title still moves
    EXPECT_FALSE(own[0]->enabled());
    Frames(4);
    EXPECT_FALSE(Tween::TargetIsPlaying(screen, "Push", true));
    EXPECT_EQ(title->transform().localPosition(), Vector3(0, 10, 0));
}

// The unknown kind is dropped, while the scale is kept and falls back to Linear, because easing
// names are matched with their case.
TEST_F(TweenTemplateTest, ListProblemsAreWarningsWithTheFileAndLine) {
    engine::LogCapture log;
    GameObject* go = Build(R"({"name": "Badge", "components": [
        {"type": "Tween", "tweens": [{"tween": "alphaTo"}, {"tween": "scale",
            "easing": "backout"}]}]})");
    ASSERT_EQ(go->GetComponents<Tween>().size(), 1u);
    EXPECT_EQ(go->GetComponent<Tween>()->easing, Tween::Easing::Linear);
    const std::vector<std::string> warnings = log.messages(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], HasSubstr("Menu/Test.json:2"));
    EXPECT_THAT(warnings[0], HasSubstr("\"alphaTo\""));
    EXPECT_THAT(warnings[1], HasSubstr("\"backout\""));
}

TEST_F(TweenTemplateTest, EveryKindIsATypeWithItsOwnFields) {
    engine::LogCapture log;
    GameObject* go = Build(R"({"name": "Lock", "components": [
        {"type": "Image", "color": "#FF0000"},
        {"type": "TweenColor", "from": "#FFFFFF", "to": [0, 0, 1], "isOverride": true,
         "label": "Unlock", "style": "PingPong", "startDelay": 0.5, "duration": 2,
         "ignoreTimeScale": false, "enabled": false},
        {"type": "TweenSet", "target": ["position", "gameObject"], "toObject": "Goal",
         "toPosition": [1, 2, 3], "enabled": false},
        {"type": "TweenMaskPosition", "target": 2, "to": [0, 5, 0], "enabled": false},
        {"type": "TweenStepRotation", "step": [90, 90, 90], "to": [0, 360, 0],
         "easing": "Customize", "curve": [0, 0, 0, 1, 1, 1, 1, 0], "enabled": false}],
        "children": [{"name": "Goal", "position": [4, 0, 0]}]})");
    EXPECT_THAT(log.messages(LogLevel::Warning), IsEmpty());

    auto* color = go->GetComponent<TweenColor>();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->to, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(color->isOverride);
    EXPECT_EQ(color->label, "Unlock");
    EXPECT_EQ(color->style, Tween::Style::PingPong);
    EXPECT_EQ(color->startDelay, 0.5f);
    EXPECT_EQ(color->duration, 2.0f);
    EXPECT_FALSE(color->ignoreTimeScale);
    EXPECT_FALSE(color->enabled());

    auto* set = go->GetComponent<TweenSet>();
    ASSERT_NE(set, nullptr);
    // A list of names is combined into one bit mask; the plain number 2 given to TweenMaskPosition
    // is taken as the mask itself.
    EXPECT_EQ(set->target, static_cast<uint32_t>(TweenSet::position | TweenSet::gameObject));
    // The template lists the child after the component that names it, so the reference must still
    // resolve to an object built from a later part of the text.
    EXPECT_EQ(set->to.gameObject.get(), &go->transform().Find("Goal")->gameObject());
    EXPECT_EQ(set->to.position, Vector3(1, 2, 3));

    EXPECT_EQ(go->GetComponent<TweenMaskPosition>()->target,
              static_cast<uint32_t>(TweenMaskPosition::y));
    auto* step = go->GetComponent<TweenStepRotation>();
    // Eight numbers make two keys of four each, and the resulting curve returns 0.25 at 0.25.
    EXPECT_EQ(step->curve.length(), 2);
    EXPECT_FLOAT_EQ(step->EasingValue(0.25f), 0.25f);
}

// A handler can be bound by its name alone or as an object that adds an argument. The first tween
// lasts two frames, so three are enough to see the object gone.
TEST_F(TweenTemplateTest, FinishedTweensCallTheirBoundHandlers) {
    GameObject* go = Build(R"({"name": "Spark", "components": [
        {"type": "TweenEvent", "duration": 0.125, "onFinished": "DestroySelf"}]})");
    engine::Ref<GameObject> ref(go);
    Frames(3);
    EXPECT_FALSE(ref);

    GameObject* panel = Build(R"({"name": "Panel", "components": [
        {"type": "TweenEvent", "duration": 0.0625,
         "onFinished": {"handler": "PlayLabel", "arg": "Open"}},
        {"type": "TweenScale", "label": "Open", "to": [2, 2, 2], "enabled": false}]})");
    auto* open = panel->GetComponent<TweenScale>();
    EXPECT_FALSE(open->enabled());
    // This frame is the whole 0.0625 s run; its end calls PlayLabel, which switches on the tween
    // labelled "Open" on the same object.
    Frames(1);
    EXPECT_TRUE(open->enabled());
}

// Each component breaks one rule: an easing name in the wrong case, an unknown target name, a
// curve whose three numbers do not fill a key, and "enabled" beside a "tweens" list.
TEST_F(TweenTemplateTest, WrongFieldsOfAKindStopTheTemplateWithItsName) {
    for (const char* component :
         {R"({"type": "TweenScale", "easing": "backout"})",
          R"({"type": "TweenReset", "target": ["position", "colour"]})",
          R"({"type": "TweenRotation", "curve": [0, 0, 1]})",
          R"({"type": "Tween", "enabled": false, "tweens": [{"tween": "scale"}]})"}) {
        SCOPED_TRACE(component);
        try {
            Build(std::string(R"({"name": "Bad", "components": [)") + component + "]}");
            // Reached only when Build returns; without it, a wrongly accepted template would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const engine::TemplateError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Menu/Test.json"));
        }
    }
}

}  // namespace
}  // namespace Kesto::UI
