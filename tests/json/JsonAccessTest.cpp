/*
 * Checks the strict readers for members and numbers, which report what a node holds without
 * converting it. A wrong kind gives an empty result or the caller's fallback and is not an error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "json/JsonAccess.h"
#include "json/JsonReader.h"

using namespace Kesto::Util;

TEST(JsonAccessMember, TellsAbsentFromNullAndReadsOnlyObjects) {
    const JsonNode doc = ParseJson(R"({"s": "text", "n": null, "i": 3, "a": [1]})");
    ASSERT_NE(FindMember(doc, "n"), nullptr);
    // FindMember gives a pointer to the stored node, so a null pointer means absent, while a
    // pointer to a null node means the member is there and holds null. Member returns null in both
    // cases.
    EXPECT_EQ(*FindMember(doc, "n"), nullptr);
    EXPECT_EQ(FindMember(doc, "missing"), nullptr);
    EXPECT_TRUE(HasMember(doc, "n"));
    EXPECT_FALSE(HasMember(doc, "missing"));
    EXPECT_EQ(Member(doc, "i")->asInt64(), 3);
    EXPECT_EQ(Member(doc, "missing"), nullptr);

    // Arrays, scalars and null have no members; reading one is not an error.
    for (const JsonNode& notObject : {Member(doc, "a"), Member(doc, "s"), JsonNode()}) {
        EXPECT_EQ(FindMember(notObject, "s"), nullptr);
        EXPECT_EQ(Member(notObject, "s"), nullptr);
    }

    EXPECT_EQ(MemberText(doc, "s"), "text");
    // The fallback also replaces a value that is present but is not text, such as the number 3
    // here.
    EXPECT_EQ(MemberText(doc, "i", "fallback"), "fallback");
    EXPECT_EQ(MemberText(doc, "n", "fallback"), "fallback");
    EXPECT_EQ(MemberText(doc, "missing"), "");
}

TEST(JsonAccessNumbers, IntegersOfEitherWidthAndNumbersOfEveryKind) {
    struct Case {
        const char* name;
        JsonNode node;
        std::optional<int64_t> integer;
        std::optional<double> number;
    };
    // A double cannot hold this value exactly, so the expected number is the rounded cast, while
    // the integer reading must stay exact.
    const int64_t big = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {"32-bit", JsonValue::Int(-7), -7, -7.0},
        {"64-bit", JsonValue::Long(big), big, static_cast<double>(big)},
        {"32-bit float", JsonValue::Float(2.5f), std::nullopt, 2.5},
        {"64-bit float", JsonValue::Double(-0.25), std::nullopt, -0.25},
        // Numeric text is text: a strict reader refuses it.
        {"string", JsonValue::String("12"), std::nullopt, std::nullopt},
        {"boolean", JsonValue::Bool(true), std::nullopt, std::nullopt},
        {"array", JsonValue::Array({JsonValue::Int(1)}), std::nullopt, std::nullopt},
        {"null", nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntegerOf(c.node), c.integer);
        EXPECT_EQ(NumberOf(c.node), c.number);
    }
}
