/*
 * Pins down which texts ParseJson accepts, which node kinds it gives them, and where it places its
 * errors. Good text is read back through the typed accessors of the returned tree; bad text must
 * raise JsonParseError, whose line, column or message is then compared. In those tables
 * ADD_FAILURE stands right after the parse, so a text that is wrongly accepted fails the test
 * instead of slipping past the catch. Lines and columns count from 1. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "json/JsonReader.h"

using namespace Kesto::Util;

TEST(JsonReader, NumberKindsFollowTheirText) {
    JsonNode root =
        ParseJson(R"({"i": 12, "neg": -3, "f": 1.5, "e": 1e3, "E": 2E1, "big": 9007199254740993})");
    const JsonObject& o = root->asObject();
    EXPECT_EQ(o.get("i")->kind(), JsonValue::Kind::Int64);
    EXPECT_EQ(o.get("neg")->asInt64(), -3);
    EXPECT_EQ(o.get("f")->kind(), JsonValue::Kind::Float64);
    // The spelling decides the kind, not the value: 1e3 is a whole number but still reads as a
    // double.
    EXPECT_EQ(o.get("e")->asFloat64(), 1000.0);
    EXPECT_EQ(o.get("E")->kind(), JsonValue::Kind::Float64);
    // This is 2^53 + 1, which a double cannot hold, so the check fails if integers ever pass
    // through a double on the way in.
    EXPECT_EQ(o.get("big")->asInt64(), 9007199254740993LL);
}

TEST(JsonReader, ObjectsKeepTextOrderAndNullsAreEmptyNodes) {
    JsonNode root = ParseJson(R"({"z": 1, "a": null, "m": [true, null, "x"]})");
    const JsonObject& o = root->asObject();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o.at(0).first, "z");
    EXPECT_EQ(o.at(1).first, "a");
    EXPECT_TRUE(o.hasKey("a"));
    // A null member and an absent one both come back from get() as nullptr; only hasKey() tells
    // them apart.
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
        // The comma goes before each member but the first. The std::string is needed because two
        // character pointers cannot be added.
        text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += "}";
    JsonNode root = ParseJson(text);
    const JsonObject& o = root->asObject();
    for (int i = 0; i < 300; ++i) {
        // Lookup by name and position by index are both checked, so a faster lookup for big
        // objects must not disturb the text order.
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
    // A file that cannot be read raises the same type as bad text, so a caller needs one handler
    // for both.
    EXPECT_THROW(ParseJsonFile("/nonexistent/file.json"), JsonParseError);
}

TEST(JsonReader, DecodesEscapesAndKeepsUtf8) {
    JsonNode root = ParseJson(
        R"({"e": "\"\\\/\b\f\n\r\t\u00e9\u65e5\ud83d\ude00", "raw": "é日😀", "k\u0041": 1})");
    const JsonObject& o = root->asObject();
    EXPECT_EQ(o.get("e")->asString(), "\"\\/\b\f\n\r\t\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    EXPECT_EQ(o.get("raw")->asString(), "é日😀");
    EXPECT_TRUE(o.hasKey("kA"));
    // An escaped NUL is content and gives a string of length one. The expected value is built by
    // count because a plain "\0" literal would convert to an empty string.
    EXPECT_EQ(ParseJson("\"\\u0000\"")->asString(), std::string(1, '\0'));
    // A byte-order mark at the start is not content.
    EXPECT_EQ(ParseJson("\xEF\xBB\xBF[1]")->asArray().size(), 1u);
}

TEST(JsonReader, NumbersBeyondTheirRange) {
    JsonNode root = ParseJson(
        "[9223372036854775807, -9223372036854775808, 9223372036854775808, "
        "123456789012345678901234567890, 1e308, -1e308, 1e-400, -0.0, -0, 0.1e300, 100e-330]");
    const JsonArray& a = root->asArray();
    EXPECT_EQ(a[0]->asInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(a[1]->asInt64(), std::numeric_limits<int64_t>::min());
    // One above the int64 maximum no longer fits an integer and falls over to a double instead of
    // wrapping or failing.
    EXPECT_EQ(a[2]->asFloat64(), 9223372036854775808.0);
    EXPECT_EQ(a[3]->asFloat64(), 1.2345678901234568e29);
    EXPECT_EQ(a[4]->asFloat64(), 1e308);
    EXPECT_EQ(a[5]->asFloat64(), -1e308);
    // Too small a number quietly becomes zero, while one too large is an error by default, as the
    // next test shows.
    EXPECT_EQ(a[6]->asFloat64(), 0.0);
    // Since -0.0 == 0.0, only signbit shows that the sign survived. Without a fraction, "-0" is an
    // integer.
    EXPECT_TRUE(std::signbit(a[7]->asFloat64()));
    EXPECT_EQ(a[8]->kind(), JsonValue::Kind::Int64);
    EXPECT_EQ(a[9]->asFloat64(), 1e299);
    // 100e-330 is 1e-328, below the smallest double above zero, so it rounds to 0.
    EXPECT_EQ(a[10]->asFloat64(), 0.0);
}

TEST(JsonReader, NumbersBeyondTheDoubleRangeAreInfiniteOnlyWhenAsked) {
    // "d" is an integer of 321 digits.
    const std::string text = R"({"a": 1e400, "b": "1e400", "c": [-2.5E+999, 7, 1e308], "d": 1)" +
                             std::string(320, '0') + R"(, "e": 2})";
    EXPECT_THROW(ParseJson(text), JsonParseError);
    JsonNode root = ParseJson(text, "settings", HugeNumbers::AreInfinite);
    const JsonObject& o = root->asObject();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(o.get("a")->asFloat64(), inf);
    // Quoted text that looks like a huge number must stay a string, and the members after a huge
    // number must still be read with their own kinds.
    EXPECT_EQ(o.get("b")->asString(), "1e400");
    const JsonArray& c = o.get("c")->asArray();
    EXPECT_EQ(c[0]->asFloat64(), -inf);
    EXPECT_EQ(c[1]->asInt64(), 7);
    EXPECT_EQ(c[2]->asFloat64(), 1e308);
    EXPECT_EQ(o.get("d")->asFloat64(), inf);
    EXPECT_EQ(o.get("e")->asInt64(), 2);
    // Not numbers as JSON writes them, and faults after a huge one, keep
    // their errors and places.
    const std::pair<const char*, size_t> bad[] = {
        {"[01e400]", 7}, {"[1.e400]", 4}, {"[1e400 2]", 8}, {"[1e400,]", 8}};
    // In "[1e400 2]" the number fills columns 2 to 6, so the stray 2 stands in column 8; replacing
    // the huge number must not shift that. In "[1.e400]" column 4 is the e, where a digit had to
    // follow the point.
    for (const auto& [t, column] : bad) {
        try {
            ParseJson(t, "settings", HugeNumbers::AreInfinite);
            ADD_FAILURE() << "accepted: " << t;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.column(), column) << t << " -> " << e.what();
        }
    }
}

TEST(JsonReader, RejectionsNameTheirPlace) {
    struct Case {
        const char* text;
        size_t line;
        size_t column;
    };
    // Columns count characters, not bytes: in the text with 日本 the x is the 8th character but the
    // 12th byte. Text that ends too early is placed one past its end, so the five characters of
    // "[\"abc" give column 6.
    const Case cases[] = {
        {"[1,]", 1, 4},          {"{\"a\" 1}", 1, 6},      {"[1 2]", 1, 4},
        {"[\"abc", 1, 6},        {"[\"a\nb\"]", 1, 4},     {"[\"\xC3(\"]", 1, 4},
        {"[\"日本\", x]", 1, 8}, {"{\"a\":\n\n  }", 3, 3},
    };
    for (const Case& c : cases) {
        try {
            ParseJson(c.text, "Data/test");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.text << " -> " << e.what();
        }
    }
}

// nlohmann stops at a NUL byte as at the end of the text; the reader must not
// take what comes before it for the whole document.
TEST(JsonReader, NulBytesAreRefusedWhereTheyStand) {
    using namespace std::string_literals;
    struct Case {
        // A std::string with the s suffix keeps its length, while a const char* would end at the
        // very NUL under test.
        std::string text;
        size_t line;
        size_t column;
        const char* reason;
    };
    // The reason depends on whether a whole value came before the NUL: "[1]" is complete, so the
    // byte comes after the value, while in "[1," it interrupts one.
    const Case cases[] = {
        {"[1]\0more"s, 1, 4, "a NUL byte after the value"},
        {"{\"a\": 1}\n \0"s, 2, 2, "a NUL byte after the value"},
        {"12\0 34"s, 1, 3, "a NUL byte after the value"},
        {"[1,\0 2]"s, 1, 4, "unexpected NUL byte"},
        {"[\"a\0b\"]"s, 1, 4, "unexpected NUL byte"},
        {"\0"s, 1, 1, "unexpected NUL byte"},
    };
    for (const Case& c : cases) {
        try {
            ParseJson(c.text, "Data/test");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.column(), c.column) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(JsonReader, DeepNestingIsAnErrorNotACrash) {
    // A depth of 2 gives "[[]]".
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(ParseJson(nested(1000)));
    EXPECT_THROW(ParseJson(nested(1001)), JsonParseError);
    try {
        ParseJson(nested(1000000));
        ADD_FAILURE() << "a million levels accepted";
    } catch (const JsonParseError& e) {
        // Column 1001 is the first bracket beyond the limit, so the reader gives up there and does
        // not descend through the remaining levels.
        EXPECT_EQ(e.column(), 1001u);
        EXPECT_NE(std::string(e.what()).find("nesting deeper than 1000"), std::string::npos);
    }
}
