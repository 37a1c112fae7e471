/*
 * Compares the text writers with exact expected strings: NumberText for single numbers, and the
 * compact, indented and YAML forms of JsonPath for whole trees. Input trees are built by hand
 * where the node type matters and parsed with ParseJson elsewhere. The compact form keeps the full
 * digits of a number, while the indented and YAML forms round doubles to four decimals and leave
 * floats alone. Some results are also parsed again to show that nothing was lost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/JsonPath.h"
#include "json/JsonReader.h"

using namespace Kesto::Util;

namespace {

// JsonValue::Object() starts empty, so the members are set here one by one in list order, the
// order in which the expected text has them.
JsonNode Obj(std::initializer_list<std::pair<const char*, JsonNode>> members) {
    JsonNode node = JsonValue::Object();
    for (const auto& [key, value] : members) {
        node->asObject().set(key, value);
    }
    return node;
}

}  // namespace

TEST(NumberText, ShortestTextThatReadsBack) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // The argument type picks the digits: 0.1f + 0.2f is short as a float, while the same sum in
    // double needs 17 digits to read back. Large values switch to an exponent between 1.5e20 and
    // 1e21, small ones between 0.000001 and 1e-7.
    const Case cases[] = {
        {NumberText(int32_t{-5}), "-5"},
        {NumberText(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {NumberText(0.1f), "0.1"},
        {NumberText(0.1), "0.1"},
        {NumberText(1.0 / 3.0), "0.3333333333333333"},
        {NumberText(100.0), "100"},
        {NumberText(2.5), "2.5"},
        {NumberText(-0.0), "-0"},
        {NumberText(1e21), "1e+21"},
        {NumberText(1.5e20), "150000000000000000000"},
        {NumberText(0.0001), "0.0001"},
        {NumberText(-0.000001), "-0.000001"},
        {NumberText(1e-7), "1e-7"},
        {NumberText(-1.25e-7f), "-1.25e-7"},
        {NumberText(5e-324), "5e-324"},
        {NumberText(123.456), "123.456"},
        {NumberText(0.1f + 0.2f), "0.3"},
        {NumberText(0.1 + 0.2), "0.30000000000000004"},
        {NumberText(16777216.0f), "16777216"},
        {NumberText(std::numeric_limits<double>::infinity()), "Infinity"},
        {NumberText(-std::numeric_limits<float>::infinity()), "-Infinity"},
        {NumberText(std::nan("")), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
    // Includes the least subnormal and the greatest finite double. Infinity and NaN stay out
    // because JSON has no text for them.
    for (double v : {0.1, 1e-300, 123456.789, 5e-324, 1.7976931348623157e308}) {
        EXPECT_EQ(ParseJson(NumberText(v))->asFloat64(), v) << NumberText(v);
    }
}

TEST(JsonPathWriters, CompactJson) {
    struct Case {
        JsonNode node;
        const char* expected;
    };
    // An empty node is written as null at the root and inside an array alike. The nested case
    // mixes Float and Double to show that 0.1f is not widened first, which would print
    // 0.10000000149011612.
    const Case cases[] = {
        {nullptr, "null"},
        {JsonValue::Object(), "{}"},
        {JsonValue::Array(), "[]"},
        {JsonValue::String("a/b"), R"("a\/b")"},
        {JsonValue::String("q\"\\\n\r\t\b"), "\"q\\\"\\\\\\n\\r\\t\b\""},
        {JsonValue::String("日本語"), "\"日本語\""},
        {Obj({{"k\"ey", JsonValue::Bool(true)}}), R"({"k"ey":true})"},
        {Obj({{"a", JsonValue::Array({JsonValue::Int(1), nullptr, JsonValue::Float(0.1f),
                                      JsonValue::Double(0.123456), JsonValue::Long(-7)})},
              {"b", Obj({{"c", JsonValue::Bool(false)}})}}),
         R"({"a":[1,null,0.1,0.123456,-7],"b":{"c":false}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonPath::objectToJson(c.node), c.expected);
    }
}

TEST(JsonPathWriters, CompactJsonReadsBackToTheSameTree) {
    // The text is already in the writer's own form, with no spaces, an escaped slash and the
    // shortest numbers, so the output must match it byte for byte.
    const char* text =
        R"({"s":"a\/b\\c\"d\ne","n":null,"l":[1,-2.5,true,[],{}],"o":{"x":{"y":[0.1]}}})";
    JsonNode tree = ParseJson(text);
    EXPECT_EQ(JsonPath::objectToJson(tree), text);
    EXPECT_TRUE(JsonEquals(ParseJson(JsonPath::objectToJson(tree)), tree));
}

TEST(JsonPathWriters, IndentedJson) {
    struct Case {
        const char* json;
        int depth;
        const char* expected;
    };
    // An array of plain values stays on one line; one that holds an object or array puts each
    // element on its own line. The depth is that of the surrounding text: at depth 1 the elements
    // get two tabs and the closing bracket one, while the opening bracket gets none because the
    // caller has already placed it.
    const Case cases[] = {
        {R"({"a":[1,2]})", 0, "{\n\t\"a\": [1, 2]\n}"},
        {R"({})", 0, "{}"},
        {R"([])", 0, "[]"},
        {R"([null, "x/y", true])", 0, "[null, \"x/y\", true]"},
        {R"({"a":1,"b":{"c":"q\""}})", 0, "{\n\t\"a\": 1,\n\t\"b\": {\n\t\t\"c\": \"q\"\"\n\t}\n}"},
        {R"([{"a":1},2])", 0, "[\n\t{\n\t\t\"a\": 1\n\t},\n\t2\n]"},
        {R"([[1],[]])", 1, "[\n\t\t[1],\n\t\t[]\n\t]"},
        {R"({"a":[1,2]})", 2, "{\n\t\t\t\"a\": [1, 2]\n\t\t}"},
        {R"([0.12345, 2.5, -0.00005, 1e300, 3])", 0, "[0.1235, 2.5, -0.0001, 1e+300, 3]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonPath::objectToFormatJson(ParseJson(c.json), c.depth), c.expected) << c.json;
    }
    EXPECT_EQ(JsonPath::objectToFormatJson(nullptr, 0), "null");
    // Parsed fractions are rounded as Double is, so the unrounded Float needs a node built by
    // hand.
    EXPECT_EQ(JsonPath::objectToFormatJson(JsonValue::Float(0.123456f), 0), "0.123456");
    EXPECT_EQ(JsonPath::objectToFormatJson(JsonValue::Double(0.123456), 0), "0.1235");
    // Multiplying the greatest double by 10000 to round it would overflow to infinity, so it has
    // to come through unchanged.
    EXPECT_EQ(JsonPath::objectToFormatJson(JsonValue::Double(1.7976931348623157e308), 0),
              "1.7976931348623157e+308");
}

TEST(JsonPathWriters, Yaml) {
    struct Case {
        const char* json;
        int depth;
        const char* expected;
    };
    // A non-empty map starts with a line break and indents by two spaces for each level, depth 0
    // giving two, so it can directly follow the "a: " of its parent. Strings in a one-line list
    // are quoted, since a comma separates the items there; in a list of "- " lines a plain x needs
    // no quotes.
    const Case cases[] = {
        {R"({"k":"a,b"})", 0, "\n  k: \"a,b\""},
        {R"({"k":"a:b"})", 0, "\n  k: a:b"},
        {R"({"k":"tab\there"})", 0, "\n  k: \"tab\there\""},
        {R"([])", 0, "[]"},
        {R"({})", 0, "{}"},
        {R"(null)", 0, "null"},
        {R"(["s", 0.12345, null, 1])", 0, "[\"s\", 0.1235, null, 1]"},
        {R"({"a":{"b":1,"c":[1,2]},"d":true})", 0, "\n  a: \n    b: 1\n    c: [1, 2]\n  d: true"},
        {R"([{"a":1},"x",[2]])", 0, "\n  - \n    a: 1\n  - x\n  - [2]"},
        {R"({"a":0.123456})", 1, "\n    a: 0.1235"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonPath::objectToYaml(ParseJson(c.json), c.depth), c.expected) << c.json;
    }
    EXPECT_EQ(JsonPath::objectToYaml(JsonValue::Float(0.123456f), 0), "0.123456");
}
