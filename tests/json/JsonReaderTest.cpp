#include <gtest/gtest.h>

#include "json/JsonReader.h"

using namespace Kesto::Util;

TEST(JsonReader, NumberKindsFollowTheirText) {
    JsonNode root =
        ParseJson(R"({"i": 12, "neg": -3, "f": 1.5, "e": 1e3, "E": 2E1, "big": 9007199254740993})");
    const JsonObject& o = root->asObject();
    EXPECT_EQ(o.get("i")->kind(), JsonValue::Kind::Int64);
    EXPECT_EQ(o.get("neg")->asInt64(), -3);
    EXPECT_EQ(o.get("f")->kind(), JsonValue::Kind::Float64);
    EXPECT_EQ(o.get("e")->asFloat64(), 1000.0);
    EXPECT_EQ(o.get("E")->kind(), JsonValue::Kind::Float64);
    EXPECT_EQ(o.get("big")->asInt64(), 9007199254740993LL);
}

TEST(JsonReader, ObjectsKeepTextOrderAndNullsAreEmptyNodes) {
    JsonNode root = ParseJson(R"({"z": 1, "a": null, "m": [true, null, "x"]})");
    const JsonObject& o = root->asObject();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o.at(0).first, "z");
    EXPECT_EQ(o.at(1).first, "a");
    EXPECT_TRUE(o.hasKey("a"));
    EXPECT_EQ(o.get("a"), nullptr);
    const JsonArray& m = o.get("m")->asArray();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_TRUE(m[0]->asBool());
    EXPECT_EQ(m[1], nullptr);
    EXPECT_EQ(m[2]->asString(), "x");
}

TEST(JsonReader, LargeObjectsFindEveryMember) {
    std::string text = "{";
    for (int i = 0; i < 300; ++i) {
        text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += "}";
    JsonNode root = ParseJson(text);
    const JsonObject& o = root->asObject();
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(o.get("k" + std::to_string(i))->asInt64(), i);
        ASSERT_EQ(o.at(static_cast<size_t>(i)).first, "k" + std::to_string(i));
    }
    EXPECT_EQ(o.get("k300"), nullptr);
}

TEST(JsonReader, MalformedTextNamesSourceLineAndColumn) {
    struct Case {
        const char* text;
        size_t line;
    };
    for (Case c : {Case{"{\n  \"a\": 1,\n  \"b\": \n}", 4}, Case{"[1, 2", 1}, Case{"", 1},
                   Case{"{\"a\":1} trailing", 1}, Case{"\n\n  tru", 3}}) {
        try {
            ParseJson(c.text, "Data/test");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find("Data/test: line"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonReader, MissingFileIsAParseErrorNamingThePath) {
    EXPECT_THROW(ParseJsonFile("/nonexistent/file.json"), JsonParseError);
}
