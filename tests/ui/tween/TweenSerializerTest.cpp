/*
 * Checks the two JSON readers for tweens and the writer, which differ in form and strictness.
 * TweenSerializer handles one object keyed by "type": it throws on bad values, leaves the tween
 * stopped unless "play" is true, and stores colours as byte channels. TweenDeserialize takes an
 * array keyed by "tween": it fills gaps with playing one-second defaults, and logs a warning for
 * what it cannot use and carries on. Output of the writer is fed back into the first reader to
 * show what survives the trip and what is dropped.
 */
#include "ui/tween/TweenSerializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gui/Graphic.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"
#include "ui/tween/TweenDeserialize.h"
#include "ui/tween/TweenKinds.h"

namespace Kesto::UI {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using ::testing::HasSubstr;
using Util::JsonNode;
using Util::JsonPath;

JsonNode Doc(const std::string& text) {
    return Util::ParseJson(text, "test");
}

// Asks for the base type, so tweens of different kinds are counted together.
size_t TweenCount(const GameObject* go) {
    return go->GetComponents<Tween>().size();
}

class TweenJsonTest : public testing::TweenSceneTest {};

TEST_F(TweenJsonTest, ImportOfAMinimalScaleGivesZeroEndsAndAStoppedTween) {
    GameObject* go = GameObject::Create("Badge");
    Tween* t = TweenSerializer::ImportTweenFromJson(
        go, Doc(R"({"type": "scale", "easing": "BackOut", "style": "PingPong"})"));
    auto* scale = dynamic_cast<TweenScale*>(t);
    ASSERT_NE(scale, nullptr);
    // Scale accepts missing ends and takes zero for them, while the same gaps in a colour
    // description raise an error, as a later test shows.
    EXPECT_EQ(scale->from, Vector3(0.0f));
    EXPECT_EQ(scale->to, Vector3(0.0f));
    EXPECT_EQ(scale->duration, 0.0f);
    EXPECT_EQ(scale->easing, Tween::Easing::BackOut);
    EXPECT_EQ(scale->style, Tween::Style::PingPong);
    EXPECT_FALSE(scale->enabled());
    // Had the tween run, its zero ends would have shrunk the object to nothing. A scale still at 1
    // after two frames shows that it did not start.
    Frames(2);
    EXPECT_EQ(go->transform().localScale(), Vector3(1.0f));  // never started
}

TEST_F(TweenJsonTest, ImportAddsAPlayingTweenOfEachKind) {
    GameObject* go = GameObject::Create("Any");
    const std::pair<const char*, std::string_view> kinds[] = {
        {"position", "TweenPosition"}, {"positionTo", "TweenPositionTo"},
        {"rotation", "TweenRotation"}, {"rotationTo", "TweenRotationTo"},
        {"scale", "TweenScale"},       {"scaleTo", "TweenScaleTo"},
        {"alpha", "TweenAlpha"},       {"alphaTo", "TweenAlphaTo"},
        {"color", "TweenColor"},       {"colorTo", "TweenColorTo"},
    };
    // One text serves all ten types, so each reader must cope with a three-element array: the
    // colours get no alpha channel, and the alpha kinds get an array where a single number would
    // do.
    for (const auto& [type, kind] : kinds) {
        SCOPED_TRACE(type);
        const std::string text = std::string(R"({"type": ")") + type +
                                 R"(", "from": [255, 0, 0], "to": [0, 0, 255], )" +
                                 R"("easing": "Linear", "style": "Loop", "startDelay": 0.5, )" +
                                 R"("duration": 2, "play": true, "label": "Ignored"})";
        Tween* t = TweenSerializer::ImportTweenFromJson(go, Doc(text));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->typeName(), kind);
        EXPECT_TRUE(t->enabled());
        EXPECT_EQ(t->startDelay, 0.5f);
        EXPECT_EQ(t->duration, 2.0f);
        // The label is present in the text but this reader does not take it over.
        EXPECT_EQ(t->label, "");
    }
    // The tweens pile up on one object, as importing adds a component and does not replace an
    // earlier one.
    EXPECT_EQ(TweenCount(go), 10u);
}

TEST_F(TweenJsonTest, ImportOfAnUnknownTypeAddsNothing) {
    GameObject* go = GameObject::Create("Badge");
    // An unknown type is reported by a null result, not by an exception. TweenEvent exists as a
    // class, but "event" is not a type this reader accepts.
    EXPECT_EQ(TweenSerializer::ImportTweenFromJson(
                  go, Doc(R"({"type": "event", "easing": "Linear", "style": "Once"})")),
              nullptr);
    EXPECT_EQ(TweenSerializer::ImportTweenFromJson(nullptr, Doc(R"({"type": "scale"})")), nullptr);
    EXPECT_EQ(TweenCount(go), 0u);
}

TEST_F(TweenJsonTest, ABrokenDescriptionRaisesAnErrorAndLeavesTheObjectAlone) {
    GameObject* go = GameObject::Create("Lock");
    try {
        TweenSerializer::ImportTweenFromJson(
            go, Doc(R"({"type": "position", "easing": "backout", "style": "Once"})"));
        // Reached only if nothing was thrown. The names are case-sensitive, so "backout" must not
        // pass for BackOut.
        FAIL() << "no error";
    } catch (const TweenImportError& e) {
        // The message has to name both the object and the rejected value, so that the faulty
        // description can be found from the log.
        EXPECT_THAT(e.what(), HasSubstr("\"Lock\""));
        EXPECT_THAT(e.what(), HasSubstr("\"backout\""));
    }
    // Here the easing and style are valid, and what is absent is the pair of colour ends.
    EXPECT_THROW(TweenSerializer::ImportTweenFromJson(
                     go, Doc(R"({"type": "color", "easing": "Linear", "style": "Once"})")),
                 TweenImportError);
    // Neither failed import may leave a half-configured component behind.
    EXPECT_EQ(TweenCount(go), 0u);
}

TEST_F(TweenJsonTest, ExportWritesTheStrictFormWhichReadsBackWithoutTheLabel) {
    GameObject* go = GameObject::Create("Door");
    auto* rotation = go->AddComponent<TweenRotation>();
    rotation->from = {0, 90, 0};
    rotation->to = {0, 180, 0};
    rotation->quaternionLerp = true;
    rotation->label = "Open";
    rotation->easing = Tween::Easing::CubicOut;
    rotation->style = Tween::Style::PingPongLoop;
    rotation->startDelay = 0.1f;
    rotation->duration = 0.3f;
    const JsonNode json = TweenSerializer::ExportTweenToJson(*rotation);
    // The whole text is compared, so the order of the members and the short number form (0.1, not
    // a longer expansion of the float) are part of the contract. "play" is true because the
    // component is enabled. quaternionLerp is not written.
    EXPECT_EQ(JsonPath::objectToJson(json),
              R"({"type":"rotation","from":[0,90,0],"to":[0,180,0],"label":"Open",)"
              R"("easing":"CubicOut","style":"PingPongLoop","startDelay":0.1,"duration":0.3,)"
              R"("play":true})");

    GameObject* copyTarget = GameObject::Create("Copy");
    auto* copy =
        dynamic_cast<TweenRotation*>(TweenSerializer::ImportTweenFromJson(copyTarget, json));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->from, rotation->from);
    EXPECT_EQ(copy->to, rotation->to);
    // The interpolation mode and the label are lost on the way: the first is absent from the text,
    // the second is ignored when read.
    EXPECT_FALSE(copy->quaternionLerp);
    EXPECT_EQ(copy->label, "");
    EXPECT_EQ(copy->easing, rotation->easing);
    EXPECT_EQ(copy->style, rotation->style);
    // Exact equality holds because the short decimals read back to the same floats.
    EXPECT_EQ(copy->startDelay, rotation->startDelay);
    EXPECT_EQ(copy->duration, rotation->duration);
    EXPECT_TRUE(copy->enabled());
}

TEST_F(TweenJsonTest, ExportedColoursAreByteChannelsTheImportReadsBack) {
    GameObject* go = GameObject::Create("Lamp");
    auto* color = go->AddComponent<TweenColor>();
    color->from = {1, 0, 0, 1};
    color->to = {0, 0.2f, 1, 0.6f};
    // Disabled before the export, so "play" is written as false and the copy below must come back
    // stopped.
    color->SetEnabled(false);
    const JsonNode json = TweenSerializer::ExportTweenToJson(*color);
    // Channels are scaled by 255: 0.2 gives 51 and 0.6 gives 153. Dividing by 255 on import
    // restores the same floats, which the exact comparisons below rely on.
    EXPECT_EQ(JsonPath::objectToJson(JsonPath::get(json, "to")), "[0,51,255,153]");
    // The returned pointer is used because the object already holds the first TweenColor, which a
    // lookup by type could find instead.
    auto* back = dynamic_cast<TweenColor*>(TweenSerializer::ImportTweenFromJson(go, json));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->from, color->from);
    EXPECT_EQ(back->to, (Color{0, 0.2f, 1, 0.6f}));
    EXPECT_FALSE(back->enabled());

    auto* colorTo = go->AddComponent<TweenColorTo>();
    colorTo->to = {0.5f, 0.5f, 0.5f, 1};
    const JsonNode to = TweenSerializer::ExportTweenToJson(*colorTo);
    // A kind that starts from the current state has no start to write, so "from" is left out
    // entirely.
    EXPECT_FALSE(JsonPath::contains(to, "from"));
    // 0.5 * 255 = 127.5 is rounded up to 128, so a channel of 0.5 does not survive a round trip
    // exactly.
    EXPECT_EQ(JsonPath::objectToJson(JsonPath::get(to, "to")), "[128,128,128,255]");
}

TEST_F(TweenJsonTest, ExportOfAKindWithoutDescriptionLogsAndKeepsTheCommonMembers) {
    // Must exist before the export so that it catches the message logged there.
    engine::LogCapture log;
    GameObject* go = GameObject::Create("Clock");
    auto* timer = go->AddComponent<TweenEvent>();
    timer->label = "Tick";
    timer->duration = 2.0f;
    const JsonNode json = TweenSerializer::ExportTweenToJson(*timer);
    EXPECT_THAT(log.messages(engine::LogLevel::Error),
                ::testing::ElementsAre("Unsupported : Clock (TweenEvent)"));
    // The result has no "type", "from" or "to", but the members shared by all kinds are still
    // written, including the defaults for easing, style and delay.
    EXPECT_EQ(JsonPath::objectToJson(json),
              R"({"label":"Tick","easing":"Linear","style":"Once","startDelay":0,)"
              R"("duration":2,"play":true})");
}

TEST_F(TweenJsonTest, DeserializeOfAMinimalScaleGivesUnitEndsAndAPlayingTween) {
    GameObject* go = GameObject::Create("Badge");
    // A scale of 5 differs from the default ends of 1, so the last check can tell whether the
    // start value was really applied.
    go->transform().SetLocalScale({5, 5, 5});
    TweenDeserialize::Deserialize(go, Doc(R"([{"tween": "scale"}])"));
    auto* scale = go->GetComponent<TweenScale>();
    ASSERT_NE(scale, nullptr);
    // The defaults differ from those of the strict reader: ends of 1 instead of 0, one second
    // instead of none, and playing instead of stopped.
    EXPECT_EQ(scale->from, Vector3(1.0f));
    EXPECT_EQ(scale->to, Vector3(1.0f));
    EXPECT_EQ(scale->duration, 1.0f);
    EXPECT_EQ(scale->startDelay, 0.0f);
    EXPECT_EQ(scale->label, "");
    EXPECT_TRUE(scale->enabled());
    Frames(1);  // started by the engine: the start value is applied
    EXPECT_EQ(go->transform().localScale(), Vector3(1.0f));
}

TEST_F(TweenJsonTest, DeserializeReadsItsFormAndSkipsWhatItDoesNotKnow) {
    engine::LogCapture log;
    GameObject* go = GameObject::CreateUI("Banner");
    // Six entries give three tweens and five warnings. The position entry is fine, "alphaTo", the
    // entry without a kind and the bare string are skipped with one warning each, and the rotation
    // and colour entries are kept with one warning each for a bad value. This form says "delay"
    // where the strict one says "startDelay".
    TweenDeserialize::Deserialize(go, Doc(R"([
        {"tween": "position", "from": [0, -50, 0], "to": [0, 0, 0], "label": "Push",
         "play": false, "duration": 0.4, "delay": 0.1, "easing": "BackOut",
         "style": "PingPong"},
        {"tween": "alphaTo", "to": 0},
        {"tween": "rotationTo", "to": [0, 0, 90], "quaternionLerp": true, "easing": "backout"},
        {"label": "no kind"},
        "text",
        {"tween": "color", "from": "#FF000080", "to": "no colour"}
    ])"));
    const std::vector<Tween*> tweens = go->GetComponents<Tween>();
    // Must hold before the indexed access below. The tweens appear in the order of the array, with
    // the skipped entries leaving no gap.
    ASSERT_EQ(tweens.size(), 3u);

    auto* position = dynamic_cast<TweenPosition*>(tweens[0]);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->from, Vector3(0, -50, 0));
    EXPECT_EQ(position->label, "Push");
    EXPECT_FALSE(position->enabled());
    EXPECT_EQ(position->duration, 0.4f);
    EXPECT_EQ(position->startDelay, 0.1f);
    EXPECT_EQ(position->easing, Tween::Easing::BackOut);
    EXPECT_EQ(position->style, Tween::Style::PingPong);

    auto* rotation = dynamic_cast<TweenRotationTo*>(tweens[1]);
    ASSERT_NE(rotation, nullptr);
    EXPECT_TRUE(rotation->quaternionLerp);
    // A misspelt easing does not cost the whole entry: the tween is kept and falls back to Linear.
    EXPECT_EQ(rotation->easing, Tween::Easing::Linear);

    auto* color = dynamic_cast<TweenColor*>(tweens[2]);
    ASSERT_NE(color, nullptr);
    EXPECT_NEAR(color->from.r, 1.0f, 1e-6f);
    // Colours are hex strings here, with alpha as the last pair: 80 is 128 out of 255, about
    // 0.502.
    EXPECT_NEAR(color->from.a, 128.0f / 255.0f, 1e-6f);
    // The unreadable end falls back to a default-constructed colour, while the valid "from" is
    // still used.
    EXPECT_EQ(color->to, Color{});

    const std::vector<std::string> warnings = log.messages(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_THAT(warnings[0], HasSubstr("\"Banner\""));
    EXPECT_THAT(warnings[0], HasSubstr("\"alphaTo\""));
    EXPECT_THAT(warnings[1], HasSubstr("\"backout\""));
    // The warnings come in document order, so the last one belongs to the colour entry and names
    // the member that could not be read.
    EXPECT_THAT(warnings[4], HasSubstr("\"to\""));
}

TEST_F(TweenJsonTest, DeserializeOfNothingDoesNothing) {
    GameObject* go = GameObject::Create("Empty");
    TweenDeserialize::Deserialize(go, nullptr);
    TweenDeserialize::Deserialize(go, Doc("[]"));
    // The same object inside an array would create a tween. The outer array is required, and a
    // bare object is ignored without an exception.
    TweenDeserialize::Deserialize(go, Doc(R"({"tween": "scale"})"));
    // The description is valid, so the missing target alone is what makes this call do nothing.
    TweenDeserialize::Deserialize(nullptr, Doc(R"([{"tween": "scale"}])"));
    EXPECT_EQ(TweenCount(go), 0u);
}

}  // namespace
}  // namespace Kesto::UI
