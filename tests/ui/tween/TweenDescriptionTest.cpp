/*
 * Checks the two JSON readers for tween descriptions and the writer that pairs with the strict
 * one. The strict reader takes its kind from "type", needs easing and style, and throws
 * TweenImportError on broken input; the lenient reader takes its kind from "tween" and falls back
 * to defaults. Both answer an empty optional where the kind is unknown, so tests assert the
 * optional before they look inside. The writer's output goes back through the strict reader, which
 * shows what survives the trip: the label is lost and colours are rounded to bytes.
 */
#include "ui/tween/TweenDescription.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/JsonPath.h"
#include "json/JsonReader.h"

namespace Kesto::UI {
namespace {

using Util::Color;
using Util::JsonNode;
using Util::ParseJson;
using Util::Vector3;

JsonNode Doc(const std::string& text) {
    return ParseJson(text, "test");
}

std::optional<TweenDescription> Strict(const std::string& text) {
    return ReadStrictTweenDescription(Doc(text), "tween on \"Lock\"");
}

// Colour parsing belongs to the caller; this one knows two notations.
std::optional<Color> TestColors(std::string_view text) {
    if (text == "#FF0000") {
        return Color{1, 0, 0, 1};
    }
    if (text == "#00FF0080") {
        return Color{0, 1, 0, 128.0f / 255.0f};
    }
    return std::nullopt;
}

std::optional<TweenDescription> Lenient(const std::string& text) {
    return ReadLenientTweenDescription(Doc(text), TestColors);
}

TEST(TweenStrictForm, DefaultsOfAMinimalDescription) {
    // Only the required members are given. Vectors start at 0 here even for scale, and play is
    // off; the lenient reader starts scale at 1 and plays.
    const auto d = Strict(R"({"type": "scale", "easing": "BackOut", "style": "PingPong"})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, TweenKind::Scale);
    EXPECT_EQ(d->fromVector, Vector3(0.0f));
    EXPECT_EQ(d->toVector, Vector3(0.0f));
    EXPECT_EQ(d->easing, TweenEasing::BackOut);
    EXPECT_EQ(d->style, TweenStyle::PingPong);
    EXPECT_EQ(d->duration, 0.0f);
    EXPECT_EQ(d->startDelay, 0.0f);
    EXPECT_FALSE(d->play);
    EXPECT_EQ(d->label, "");

    const auto alpha = Strict(R"({"type": "alpha", "easing": "Linear", "style": "Once"})");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->fromAlpha, 1.0f);
    EXPECT_EQ(alpha->toAlpha, 1.0f);
}

TEST(TweenStrictForm, ReadsEveryMemberButTheLabel) {
    // The label stands in the input yet comes back empty: the strict reader passes over it without
    // an error.
    const auto d = Strict(R"({"type": "position", "from": [1, 2, 3], "to": [4.5, 5, 6],
        "label": "Unlock", "easing": "CubicIn", "style": "Loop", "startDelay": 0.25,
        "duration": 2, "play": true})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fromVector, Vector3(1, 2, 3));
    EXPECT_EQ(d->toVector, Vector3(4.5f, 5, 6));
    EXPECT_EQ(d->label, "");
    EXPECT_EQ(d->easing, TweenEasing::CubicIn);
    EXPECT_EQ(d->style, TweenStyle::Loop);
    EXPECT_EQ(d->startDelay, 0.25f);
    EXPECT_EQ(d->duration, 2.0f);
    EXPECT_TRUE(d->play);

    // Channels are bytes: 255 becomes 1. Three entries leave alpha at 1, while a fourth sets it,
    // here to 0.
    const auto color = Strict(R"({"type": "color", "from": [255, 0, 0], "to": [0, 0, 255, 0],
        "easing": "Linear", "style": "Once"})");
    ASSERT_TRUE(color);
    EXPECT_EQ(color->fromColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(color->toColor, (Color{0, 0, 1, 0}));

    const auto colorTo = Strict(R"({"type": "colorTo", "to": [], "easing": "Linear",
        "style": "Once"})");
    ASSERT_TRUE(colorTo);
    EXPECT_EQ(colorTo->toColor, Color{});
}

TEST(TweenStrictForm, UnknownTypeIsNoTween) {
    // A string that is no known kind gives an empty result, while a missing or non-string type
    // throws. Names are case-sensitive, so "Position" is unknown.
    EXPECT_FALSE(Strict(R"({"type": "event", "easing": "Linear", "style": "Once"})"));
    EXPECT_FALSE(Strict(R"({"type": "Position", "easing": "Linear", "style": "Once"})"));
}

TEST(TweenStrictForm, BrokenDescriptionsRaiseAnErrorNamingInputAndMember) {
    struct Case {
        const char* text;
        const char* member;
    };
    // The second column is text the message must contain: the member's name where it is missing or
    // has the wrong shape, the offending value where an easing or style name is unknown.
    const Case cases[] = {
        {R"({"easing": "Linear", "style": "Once"})", "\"type\""},
        {R"({"type": 3, "easing": "Linear", "style": "Once"})", "\"type\""},
        {R"({"type": "scale", "style": "Once"})", "\"easing\""},
        {R"({"type": "scale", "easing": "backout", "style": "Once"})", "\"backout\""},
        {R"({"type": "scale", "easing": "Linear"})", "\"style\""},
        {R"({"type": "scale", "easing": "Linear", "style": "once"})", "\"once\""},
        {R"({"type": "scale", "easing": "Linear", "style": "Once", "play": 1})", "\"play\""},
        {R"({"type": "color", "to": [1], "easing": "Linear", "style": "Once"})", "\"from\""},
        {R"({"type": "color", "from": [1], "easing": "Linear", "style": "Once"})", "\"to\""},
        {R"({"type": "colorTo", "to": "#FF0000", "easing": "Linear", "style": "Once"})", "\"to\""},
        {R"({"type": "colorTo", "to": [1, 2, 3, 4, 5], "easing": "Linear", "style": "Once"})",
         "\"to\""},
        {R"([1, 2])", "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Strict(c.text);
            ADD_FAILURE() << "no error";
        } catch (const TweenImportError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("tween on \"Lock\""));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.member));
        }
    }
    EXPECT_THROW(ReadStrictTweenDescription(nullptr, "x"), TweenImportError);
}

TEST(TweenStrictForm, WrittenDescriptionsReadBackTheSameButForTheLabel) {
    // Runs over the name table, so a kind added there is covered too; the cast needs the table to
    // be in enum order.
    for (size_t k = 0; k < kTweenKindNames.size(); ++k) {
        SCOPED_TRACE(kTweenKindNames[k]);
        TweenDescription d;
        d.kind = static_cast<TweenKind>(k);
        // Values of all three shapes are set whatever the kind, so one description serves the
        // whole loop; only the shape that belongs to the kind is compared afterwards.
        d.fromVector = {1.5f, -2, 90};
        d.toVector = {0.1f, 0.2f, 0.3f};
        d.fromAlpha = 0.25f;
        d.toAlpha = 0.75f;
        d.fromColor = Color{1, 0, 0, 1};
        d.toColor = Color{0, 0.2f, 1, 0.6f};
        d.label = "FadeIn";
        d.easing = TweenEasing::BounceInOut;
        d.style = TweenStyle::SyncPingPongLoop;
        d.startDelay = 0.1f;
        d.duration = 0.3f;
        d.play = true;
        const auto back = ReadStrictTweenDescription(WriteStrictTweenDescription(d), "export");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, d.kind);
        EXPECT_EQ(back->label, "");
        EXPECT_EQ(back->easing, d.easing);
        EXPECT_EQ(back->style, d.style);
        EXPECT_EQ(back->startDelay, d.startDelay);
        EXPECT_EQ(back->duration, d.duration);
        EXPECT_EQ(back->play, d.play);
        // A To kind is written without "from", so the start value comes back as the strict
        // default: 0 for vectors, 1 for alpha.
        switch (ShapeOf(d.kind)) {
            case TweenValueShape::Vector:
                EXPECT_EQ(back->toVector, d.toVector);
                EXPECT_EQ(back->fromVector, IsToKind(d.kind) ? Vector3(0.0f) : d.fromVector);
                break;
            case TweenValueShape::Alpha:
                EXPECT_EQ(back->toAlpha, d.toAlpha);
                EXPECT_EQ(back->fromAlpha, IsToKind(d.kind) ? 1.0f : d.fromAlpha);
                break;
            case TweenValueShape::Color:
                // Colours travel as bytes: 0.2 becomes 51 and 0.6 becomes 153, so the result is
                // those bytes over 255. The start colour holds only 0 and 1, which survive
                // unchanged.
                EXPECT_EQ(back->toColor, (Color{0, 51.0f / 255.0f, 1, 153.0f / 255.0f}));
                if (!IsToKind(d.kind)) {
                    EXPECT_EQ(back->fromColor, d.fromColor);
                }
                break;
        }
    }
}

TEST(TweenStrictForm, WrittenMembersInOrderWithSinglePrecisionNumbers) {
    TweenDescription d;
    d.kind = TweenKind::Rotation;
    d.fromVector = {0, 90, 0};
    d.quaternionLerp = true;
    d.label = "Open";
    d.easing = TweenEasing::BackOut;
    d.duration = 0.5f;
    // The exact text pins the member order. The rotation's quaternionLerp is set above but does
    // not appear.
    EXPECT_EQ(Util::JsonPath::objectToJson(WriteStrictTweenDescription(d)),
              R"({"type":"rotation","from":[0,90,0],"to":[0,0,0],"label":"Open",)"
              R"("easing":"BackOut","style":"Once","startDelay":0,"duration":0.5,"play":false})");
    const JsonNode written = WriteStrictTweenDescription(d);
    const JsonNode from = written->asObject().get("from");
    ASSERT_TRUE(from && from->isArray());
    // The text cannot tell the precision, as 90 and 0.5 are exact in both, so the node kind is
    // checked as well.
    EXPECT_EQ(from->asArray()[1]->kind(), Util::JsonValue::Kind::Float32);
    EXPECT_EQ(written->asObject().get("duration")->kind(), Util::JsonValue::Kind::Float32);

    d.kind = TweenKind::AlphaTo;
    d.label.clear();
    const JsonNode alphaTo = WriteStrictTweenDescription(d);
    EXPECT_FALSE(alphaTo->asObject().hasKey("from"));
    EXPECT_FALSE(alphaTo->asObject().hasKey("label"));
    EXPECT_EQ(Util::JsonPath::getString(alphaTo, "type"), "alphaTo");
}

TEST(TweenStrictForm, ColoursAreWrittenAsClampedByteChannels) {
    // 0.5 times 255 is 127.5 and rounds up to 128; values outside 0 to 1 are clamped, giving 255
    // and 0.
    EXPECT_EQ(Util::JsonPath::objectToJson(ColorToJson({0.5f, 1.5f, -0.25f, 1})),
              "[128,255,0,255]");
    // NaN becomes 0. 0.998 gives 254.49 and rounds down to 254, so the rounding is to the nearest
    // byte.
    EXPECT_EQ(Util::JsonPath::objectToJson(ColorToJson({std::nanf(""), 0.2f, 0.998f, 0})),
              "[0,51,254,0]");
}

TEST(TweenLenientForm, DefaultsOfAMinimalElement) {
    const auto d = Lenient(R"({"tween": "scale"})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fromVector, Vector3(1.0f));
    EXPECT_EQ(d->toVector, Vector3(1.0f));
    EXPECT_EQ(d->duration, 1.0f);
    EXPECT_EQ(d->startDelay, 0.0f);
    EXPECT_TRUE(d->play);
    EXPECT_EQ(d->easing, TweenEasing::Linear);
    EXPECT_EQ(d->style, TweenStyle::Once);
    EXPECT_EQ(d->label, "");

    const auto position = Lenient(R"({"tween": "positionTo"})");
    ASSERT_TRUE(position);
    // The default depends on the kind: 0 for a position, 1 for a scale.
    EXPECT_EQ(position->toVector, Vector3(0.0f));
    const auto color = Lenient(R"({"tween": "color"})");
    ASSERT_TRUE(color);
    EXPECT_FALSE(color->fromColor);
    EXPECT_FALSE(color->toColor);
}

TEST(TweenLenientForm, ReadsItsOwnMemberNames) {
    // Short arrays are filled up with 0, and an entry that is no number also reads as 0. The delay
    // comes from "delay": 2 is taken and the 9 under "startDelay" ignored.
    const auto d = Lenient(R"({"tween": "rotation", "from": [0, 90], "to": [1, "x", 3],
        "quaternionLerp": true, "label": "Open", "play": false, "duration": 0.5, "delay": 2,
        "startDelay": 9, "easing": "BounceOut", "style": "PingPongLoop"})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fromVector, Vector3(0, 90, 0));
    EXPECT_EQ(d->toVector, Vector3(1, 0, 3));
    EXPECT_TRUE(d->quaternionLerp);
    EXPECT_EQ(d->label, "Open");
    EXPECT_FALSE(d->play);
    EXPECT_EQ(d->duration, 0.5f);
    EXPECT_EQ(d->startDelay, 2.0f);
    EXPECT_EQ(d->easing, TweenEasing::BounceOut);
    EXPECT_EQ(d->style, TweenStyle::PingPongLoop);

    const auto color = Lenient(R"({"tween": "color", "from": "#FF0000", "to": "#00FF0080"})");
    ASSERT_TRUE(color);
    EXPECT_EQ(color->fromColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(color->toColor, (Color{0, 1, 0, 128.0f / 255.0f}));
}

TEST(TweenLenientForm, KeepsDefaultsForWrongNamesAndShapes) {
    // A member of the wrong type counts as absent, so play stays true because that is the default
    // and not because of the 1. quaternionLerp is well formed but is not taken over for an alpha
    // tween.
    const auto d = Lenient(R"({"tween": "alpha", "easing": "backout", "style": 3, "play": 1,
        "label": 5, "from": "half", "quaternionLerp": true})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->easing, TweenEasing::Linear);
    EXPECT_EQ(d->style, TweenStyle::Once);
    EXPECT_TRUE(d->play);
    EXPECT_EQ(d->label, "");
    EXPECT_EQ(d->fromAlpha, 1.0f);
    EXPECT_FALSE(d->quaternionLerp);

    const auto color = Lenient(R"({"tween": "colorTo", "to": "not a colour"})");
    ASSERT_TRUE(color);
    EXPECT_FALSE(color->toColor);
}

TEST(TweenLenientForm, SkipsElementsWithoutAKnownKind) {
    // The strict form knows alphaTo and the lenient one does not. The other inputs have the wrong
    // case, type, key or node shape, and they too are skipped without an error.
    for (const char* text : {R"({"tween": "alphaTo"})", R"({"tween": "Scale"})", R"({"tween": 1})",
                             R"({"type": "scale"})", R"("scale")", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Lenient(text));
    }
}

}  // namespace
}  // namespace Kesto::UI
