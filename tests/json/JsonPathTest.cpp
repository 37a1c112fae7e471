/*
 * Covers path lookup, storing by path, and the lenient conversions from JSON nodes to numbers,
 * booleans, vectors and colours. A path is split into segments, each segment selects an object
 * member or an array index, and the typed getters then convert the node found or fall back to a
 * default. The tables record the edge cases callers may depend on, such as wrapping against
 * clamping, or a default against zero.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "json/JsonPath.h"
#include "json/JsonReader.h"

using namespace Kesto::Util;

namespace {

using Segments = std::vector<std::string>;

// Parses a new tree on each call, so tests may change theirs. The key "0" looks like an index, and
// the key "x.y" competes with the nested path x then y.
JsonNode Doc() {
    return ParseJson(R"({
        "Thing": [{"Uid": 10}, {"Uid": 11}, {"Uid": 12, "list": [1, 2, 3, 4]}],
        "0": "zero",
        "s": "text",
        "n": null,
        "a": {"b": {"c": 5}},
        "x.y": 1,
        "x": {"y": 2}
    })");
}

}  // namespace

TEST(JsonPathParth, SplitsAtSeparatorsAndStripsQuotes) {
    struct Case {
        const char* path;
        Segments segments;
    };
    // Quotes do not shield a separator: ['x.y'] is first cut into 'x and y', and each piece then
    // loses its quotes. Quotes are stripped only at the ends, so the middle one in 'a'b' stays.
    // Empty pieces and a lone $ are dropped, but $a is kept as a name and blanks are preserved.
    const Case cases[] = {
        {"$.Thing[2].Uid", {"Thing", "2", "Uid"}},
        {"a['b'].c", {"a", "b", "c"}},
        {"a[\"b\"]", {"a", "b"}},
        {"", {}},
        {"$", {}},
        {"[]", {}},
        {"$a", {"$a"}},
        {"['x.y']", {"x", "y"}},
        {"..a..b.", {"a", "b"}},
        {"'a'b'", {"a'b"}},
        {"' '", {" "}},
        {"\"'\"", {}},
        {" a . b ", {" a ", " b "}},
        {"a.$.b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonPath::parth(c.path), c.segments) << c.path;
    }
}

TEST(JsonPathGet, WalksObjectsByKeyAndArraysByIndex) {
    JsonNode doc = Doc();
    struct Case {
        const char* path;
        const char* expectedJsonOrNull;  // nullptr: the lookup gives null
    };
    // Whether a segment is a key or an index depends on the node reached, so "0" finds a member at
    // the top level. Index text may carry blanks or a plus sign. 4294967297 is 2^32 + 1 and would
    // become index 1 if cut to 32 bits, so it has to be refused. The path ['x.y'] gives 2 from the
    // nested object, because the key "x.y" cannot be reached by a path.
    const Case cases[] = {
        {"$.Thing[2].Uid", "12"}, {"Thing.1.Uid", "11"},  {"Thing[ 1 ].Uid", "11"},
        {"Thing[+1].Uid", "11"},  {"Thing[-1]", nullptr}, {"Thing[3]", nullptr},
        {"Thing[x]", nullptr},    {"Thing[1x]", nullptr}, {"Thing[4294967297]", nullptr},
        {"0", "\"zero\""},        {"s.b", nullptr},       {"n.b", nullptr},
        {"n", nullptr},           {"missing", nullptr},   {"a.b.c", "5"},
        {"a.b.c.d", nullptr},     {"['x.y']", "2"},       {"Thing[2].list[3]", "4"},
    };
    for (const Case& c : cases) {
        JsonNode got = JsonPath::get(doc, c.path);
        if (c.expectedJsonOrNull) {
            EXPECT_TRUE(JsonEquals(got, ParseJson(c.expectedJsonOrNull))) << c.path;
        } else {
            EXPECT_EQ(got, nullptr) << c.path;
        }
        // contains means that the lookup gives something other than null, so a member that is
        // present but null counts as missing.
        EXPECT_EQ(JsonPath::contains(doc, c.path), c.expectedJsonOrNull != nullptr) << c.path;
    }
}

TEST(JsonPathGet, PathWithoutSegmentsGivesTheStartNodeItself) {
    JsonNode doc = Doc();
    // All of these split into no segments, so the walk ends where it began.
    for (const char* path : {"", "$", "[]", "$.."}) {
        EXPECT_EQ(JsonPath::get(doc, path), doc) << path;
    }
    EXPECT_EQ(JsonPath::get(nullptr, ""), nullptr);
    EXPECT_EQ(JsonPath::get(nullptr, "a"), nullptr);
    EXPECT_FALSE(JsonPath::contains(nullptr, ""));
}

TEST(JsonPathGet, GettersYieldTheNodesOfTheTreeItself) {
    JsonNode doc = Doc();
    JsonNode inner = JsonPath::getDictionary(doc, "a.b");
    ASSERT_NE(inner, nullptr);
    // Writing through the node returned and reading back from the root shows that the getter made
    // no copy.
    inner->asObject().set("c", JsonValue::Int(6));
    EXPECT_EQ(JsonPath::getInt(doc, "a.b.c", 0), 6);
    JsonNode list = JsonPath::getList(doc, "Thing");
    EXPECT_EQ(list, doc->asObject().get("Thing"));
}

TEST(JsonPathGet, ReportsTheLastMemberStep) {
    JsonNode doc = Doc();
    JsonNode thing2 = doc->asObject().get("Thing")->asArray()[2];
    // The out-parameters start with leftover values so that the checks show the call overwriting
    // them.
    JsonNode parent = JsonValue::Int(99);
    std::optional<std::string> key = "stale";

    // Index steps do not count as member steps. After Thing, [2], list and [3], the last member
    // step is "list", taken from the object at Thing[2].
    EXPECT_TRUE(
        JsonEquals(JsonPath::get(doc, "Thing[2].list[3]", parent, key), JsonValue::Long(4)));
    EXPECT_EQ(parent, thing2);
    EXPECT_EQ(key, "list");

    // A walk failing part-way keeps the last successful member step.
    EXPECT_EQ(JsonPath::get(doc, "Thing[2].list[9].z", parent, key), nullptr);
    EXPECT_EQ(parent, thing2);
    EXPECT_EQ(key, "list");

    // An absent key is not a successful step.
    EXPECT_EQ(JsonPath::get(doc, "a.nope", parent, key), nullptr);
    EXPECT_EQ(parent, doc);
    EXPECT_EQ(key, "a");

    // Without a member step both outputs are cleared, so nothing from the previous call remains.
    EXPECT_EQ(JsonPath::get(doc, "", parent, key), doc);
    EXPECT_EQ(parent, nullptr);
    EXPECT_FALSE(key.has_value());

    // The start node may be the same variable as the out-parameter.
    JsonNode same = Doc();
    // The start node is passed both as input and as the parent output. The walk has to hold on to
    // it before clearing the outputs, or it would start from null.
    EXPECT_TRUE(JsonEquals(JsonPath::get(same, "a.b.c", same, key), JsonValue::Long(5)));
    EXPECT_EQ(key, "c");
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->asObject().hasKey("c"));
}

TEST(JsonPathSet, StoresIntoExistingLevelsOnly) {
    JsonNode doc = Doc();
    JsonNode value = JsonValue::String("v");

    EXPECT_TRUE(JsonPath::set(doc, "a.b.new", value));
    EXPECT_EQ(JsonPath::get(doc, "a.b.new"), value);  // stored, not copied
    // A new key is appended behind the existing ones, whereas storing to an existing key keeps its
    // place.
    const JsonObject& b = JsonPath::getDictionary(doc, "a.b")->asObject();
    EXPECT_EQ(b.at(b.size() - 1).first, "new");

    EXPECT_TRUE(JsonPath::set(doc, "s", JsonValue::Int(1)));
    EXPECT_EQ(doc->asObject().at(2).first, "s");  // replaced in place

    EXPECT_TRUE(JsonPath::set(doc, "Thing[1]", value));
    EXPECT_EQ(JsonPath::get(doc, "Thing.1"), value);

    const size_t members = doc->asObject().size();
    // Storing never creates a missing level and never lengthens an array: Thing has three
    // elements, so index 3 is refused rather than appended. The size checks after the loop make
    // sure that a refused path left nothing half built.
    for (const char* path : {"", "$", "absent.b", "n.b", "s.b", "Thing[3]", "Thing[-1]", "Thing[x]",
                             "Thing[5].Uid", "a.b.c.d"}) {
        EXPECT_FALSE(JsonPath::set(doc, path, value)) << path;
    }
    EXPECT_EQ(doc->asObject().size(), members);
    EXPECT_FALSE(doc->asObject().hasKey("absent"));
    EXPECT_EQ(JsonPath::getList(doc, "Thing")->asArray().size(), 3u);
    EXPECT_FALSE(JsonPath::set(nullptr, "a", value));
}

// set keeps the key with a null value and does not remove it. The getters still answer with their
// default, so only hasKey can tell this from an absent key.
TEST(JsonPathSet, StoredNullReadsAsAbsent) {
    JsonNode doc = Doc();
    ASSERT_TRUE(JsonPath::set(doc, "k", nullptr));
    EXPECT_TRUE(doc->asObject().hasKey("k"));
    EXPECT_FALSE(JsonPath::contains(doc, "k"));
    EXPECT_EQ(JsonPath::getInt(doc, "k", 7), 7);
    EXPECT_EQ(JsonPath::getString(doc, "k", "d"), "d");
    EXPECT_EQ(JsonPath::getDictionary(doc, "k", doc), doc);
    EXPECT_FALSE(JsonPath::getBool(doc, "k", false));
}

// These getters do not convert: the number 5 read as a string gives the default and not "5". An
// empty object or list is still of the right kind and is returned as it is.
TEST(JsonPathTyped, GettersGiveTheDefaultForOtherKinds) {
    JsonNode doc = ParseJson(R"({"n": 5, "s": "str", "o": {}, "l": []})");
    JsonNode fallback = JsonValue::Object();
    EXPECT_EQ(JsonPath::getString(doc, "n", "d"), "d");
    EXPECT_EQ(JsonPath::getString(doc, "s", "d"), "str");
    EXPECT_EQ(JsonPath::getString(doc, "missing"), "");
    EXPECT_EQ(JsonPath::getDictionary(doc, "l", fallback), fallback);
    EXPECT_EQ(JsonPath::getDictionary(doc, "l"), nullptr);
    EXPECT_EQ(JsonPath::getList(doc, "o"), nullptr);
    EXPECT_EQ(JsonPath::getList(doc, "l"), doc->asObject().get("l"));
    EXPECT_EQ(JsonPath::getTyped(doc, "s", JsonValue::Kind::String, nullptr),
              doc->asObject().get("s"));
    EXPECT_EQ(JsonPath::getTyped(doc, "n", JsonValue::Kind::String, nullptr), nullptr);
}

TEST(JsonPathConvert, IntFromEveryKind) {
    struct Case {
        JsonNode node;
        int32_t expected;
    };
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The default is 7, so a 7 means the value was refused. 64-bit integers keep their low 32
    // bits, which turns 2^32 + 1 into 1 and 2^31 into the minimum. Floating-point values drop the
    // fraction and are clamped to the range, with NaN giving 0. Text must be one whole decimal
    // integer within range, apart from surrounding white space, so "2147483648" is refused instead
    // of wrapped or clamped.
    const Case cases[] = {
        {nullptr, 7},
        {JsonValue::Bool(true), 7},
        {JsonValue::Int(-5), -5},
        {JsonValue::Long(4294967297LL), 1},
        {JsonValue::Long(-1), -1},
        {JsonValue::Long(2147483648LL), std::numeric_limits<int32_t>::min()},
        {JsonValue::Double(2.9), 2},
        {JsonValue::Double(-2.9), -2},
        {JsonValue::Float(-0.5f), 0},
        {JsonValue::Double(3e9), std::numeric_limits<int32_t>::max()},
        {JsonValue::Double(-3e9), std::numeric_limits<int32_t>::min()},
        {JsonValue::Double(2147483647.9), std::numeric_limits<int32_t>::max()},
        {JsonValue::Double(-2147483648.9), std::numeric_limits<int32_t>::min()},
        {JsonValue::Double(inf), std::numeric_limits<int32_t>::max()},
        {JsonValue::Float(nanF), 0},
        {JsonValue::Float(3e9f), std::numeric_limits<int32_t>::max()},
        {JsonValue::String("12"), 12},
        {JsonValue::String(" \t-12\n"), -12},
        {JsonValue::String("+0012"), 12},
        {JsonValue::String("2147483647"), 2147483647},
        {JsonValue::String("-2147483648"), std::numeric_limits<int32_t>::min()},
        {JsonValue::String("2147483648"), 7},
        {JsonValue::String("12.0"), 7},
        {JsonValue::String("1,000"), 7},
        {JsonValue::String("--1"), 7},
        {JsonValue::String("- 1"), 7},
        {JsonValue::String("0x10"), 7},
        {JsonValue::String(""), 7},
        {JsonValue::String("+"), 7},
        {JsonValue::String("1 2"), 7},
        {JsonValue::Array(), 7},
        {JsonValue::Object(), 7},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(JsonPath::objectToInt(cases[k].node, 7), cases[k].expected) << "case " << k;
    }
}

TEST(JsonPathConvert, LongFromEveryKind) {
    struct Case {
        JsonNode node;
        int64_t expected;
    };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // The same rules with 64-bit limits. 1e19 lies above the maximum of about 9.22e18 and is
    // clamped, while text one above the maximum is refused and gives the default of -1.
    const Case cases[] = {
        {nullptr, -1},
        {JsonValue::Bool(false), -1},
        {JsonValue::Int(-5), -5},
        {JsonValue::Long(4294967297LL), 4294967297LL},
        {JsonValue::Double(-2.9), -2},
        {JsonValue::Double(1e19), kMax},
        {JsonValue::Double(-1e19), kMin},
        {JsonValue::Double(-9223372036854775808.0), kMin},
        {JsonValue::Double(std::nan("")), 0},
        {JsonValue::Float(1e30f), kMax},
        {JsonValue::String("9223372036854775807"), kMax},
        {JsonValue::String("-9223372036854775808"), kMin},
        {JsonValue::String("9223372036854775808"), -1},
        {JsonValue::String("99999999999999999999999"), -1},
        {JsonValue::String(" 4294967297 "), 4294967297LL},
        {JsonValue::String("1e3"), -1},
        {JsonValue::Array(), -1},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(JsonPath::objectToLong(cases[k].node, -1), cases[k].expected) << "case " << k;
    }
    // A 32-bit default widens to a 64-bit result.
    EXPECT_EQ(JsonPath::getLong(JsonValue::Object(), "missing", -1), int64_t{-1});
}

TEST(JsonPathConvert, FloatFromEveryKind) {
    struct Case {
        JsonNode node;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. Commas after a
    // leading digit are dropped up to the decimal point: "1,5" reads as 15, not 1.5, while ",5"
    // and "1.5,0" are refused. Text too large for a float becomes an infinity and text too small
    // becomes 0, unlike the integer readers, which refuse text out of range.
    const Case cases[] = {
        {nullptr, -1.0f},
        {JsonValue::Bool(true), -1.0f},
        {JsonValue::Int(16777217), 16777216.0f},
        {JsonValue::Long(1LL << 40), 1099511627776.0f},
        {JsonValue::Float(0.1f), 0.1f},
        {JsonValue::Double(0.1), 0.1f},
        {JsonValue::Double(1e300), inf},
        {JsonValue::String("1e3"), 1000.0f},
        {JsonValue::String(" -1.5E-1 "), -0.15f},
        {JsonValue::String("+.5"), 0.5f},
        {JsonValue::String("5."), 5.0f},
        {JsonValue::String("1,234.5"), 1234.5f},
        {JsonValue::String("1,2,3"), 123.0f},
        {JsonValue::String("0.1"), 0.1f},
        {JsonValue::String("16777217"), 16777216.0f},
        {JsonValue::String("1e39"), inf},
        {JsonValue::String("-1e400"), -inf},
        {JsonValue::String("1e-50"), 0.0f},
        {JsonValue::String("0e999999999999"), 0.0f},
        {JsonValue::String("Infinity"), inf},
        {JsonValue::String("-inf"), -inf},
        {JsonValue::String(",5"), -1.0f},
        {JsonValue::String("1.2.3"), -1.0f},
        {JsonValue::String("1.5,0"), -1.0f},
        {JsonValue::String("1e"), -1.0f},
        {JsonValue::String("e5"), -1.0f},
        {JsonValue::String("."), -1.0f},
        {JsonValue::String("1,5"), 15.0f},
        {JsonValue::String("0x1p3"), -1.0f},
        {JsonValue::String("1 e3"), -1.0f},
        {JsonValue::String(""), -1.0f},
        {JsonValue::String("abc"), -1.0f},
        {JsonValue::Object(), -1.0f},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(JsonPath::objectToFloat(cases[k].node, -1.0f), cases[k].expected) << "case " << k;
    }
    // NaN compares unequal to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(JsonPath::objectToFloat(JsonValue::String("NaN"), 0.0f)));
}

TEST(JsonPathConvert, FloatTextIgnoresTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because later setlocale calls may overwrite the text that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // The French locale is tried only if the German one is not installed. Both write a decimal
    // comma, which would show up in any conversion that follows the locale.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    const float read = JsonPath::objectToFloat(JsonValue::String("1.5"), 0.0f);
    const std::string written = NumberText(1.5);
    // The locale belongs to the whole process, so it is put back before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(read, 1.5f);
    EXPECT_EQ(written, "1.5");
}

TEST(JsonPathConvert, BoolAcceptsOnlyBooleansStringsAndNull) {
    EXPECT_TRUE(JsonPath::objectToBool(nullptr, true));
    EXPECT_TRUE(JsonPath::objectToBool(JsonValue::Bool(true), false));
    EXPECT_FALSE(JsonPath::objectToBool(JsonValue::Bool(false), true));
    EXPECT_TRUE(JsonPath::objectToBool(JsonValue::String("true"), false));
    // Only the exact text "true" is true. Other text gives false and not the default, which is
    // true here to make that visible.
    for (const char* text : {"True", "TRUE", " true", "1", ""}) {
        EXPECT_FALSE(JsonPath::objectToBool(JsonValue::String(text), true)) << text;
    }
    // Numbers are not read as 0 or 1: they throw, as do arrays and objects, so a caller cannot
    // count on the default for them.
    for (const JsonNode& node : {JsonValue::Int(1), JsonValue::Long(1), JsonValue::Float(1.0f),
                                 JsonValue::Double(1.0), JsonValue::Array(), JsonValue::Object()}) {
        EXPECT_THROW(JsonPath::objectToBool(node, false), InvalidConversionError);
    }
    JsonNode doc = ParseJson(R"({"t": true, "one": 1, "s": "True"})");
    EXPECT_TRUE(JsonPath::getBool(doc, "t", false));
    EXPECT_FALSE(JsonPath::getBool(doc, "s", true));
    EXPECT_TRUE(JsonPath::getBool(doc, "missing", true));
    // Written out instead of EXPECT_THROW so that the message can be checked. It speaks of a
    // 64-bit integer because the parser stores the plain 1 at that width.
    try {
        JsonPath::getBool(doc, "one", false);
        ADD_FAILURE() << "1 read as a boolean";
    } catch (const InvalidConversionError& e) {
        EXPECT_STREQ(e.what(), "cannot read a 64-bit integer as a boolean");
    }
}

TEST(JsonPathVector, FillsComponentsFromLeadingElements) {
    JsonNode doc = ParseJson(R"({
        "one": [1], "mixed": [1, "x", 3, 4], "empty": [], "obj": {"x": 1},
        "long": [1, 2, 3, 4, 5], "strs": ["2.5", true, null, [1]]
    })");
    const Vector3 d(7, 8, 9);
    // A missing element keeps the default's component, so [1] over (7, 8, 9) gives (1, 8, 9). An
    // element that is present but unreadable becomes 0 instead: "x" gives 0 and not 8. Elements
    // beyond the vector's size are ignored.
    EXPECT_EQ(JsonPath::getVector3(doc, "one", d), Vector3(1, 8, 9));
    EXPECT_EQ(JsonPath::getVector3(doc, "mixed", d), Vector3(1, 0, 3));
    EXPECT_EQ(JsonPath::getVector3(doc, "empty", d), d);
    EXPECT_EQ(JsonPath::getVector3(doc, "obj", d), d);
    EXPECT_EQ(JsonPath::getVector3(doc, "missing", d), d);
    EXPECT_EQ(JsonPath::getVector2(doc, "long", Vector2(0, 0)), Vector2(1, 2));
    EXPECT_EQ(JsonPath::getVector4(doc, "long", Vector4(0)), Vector4(1, 2, 3, 4));
    EXPECT_EQ(JsonPath::getVector4(doc, "strs", Vector4(9)), Vector4(2.5f, 0, 0, 0));
    EXPECT_EQ(JsonPath::getVector4(doc, "one", Vector4(9)), Vector4(1, 9, 9, 9));
}

TEST(JsonPathColor, ChannelsAreIntegersOver255) {
    struct Case {
        const char* json;
        Color expected;
    };
    // Channels start at 1, so anything but an array gives opaque white and a missing alpha stays
    // 1. Each element is read as an integer first, which turns 0.5 into 0, and is then divided by
    // 255: "51" gives 0.2 and 102 gives 0.4. Nothing is clamped, so 510 gives 2.0 and -255 gives
    // -1.0.
    const Case cases[] = {
        {"[255, 0, 0]", {1, 0, 0, 1}},
        {"[]", {1, 1, 1, 1}},
        {"\"red\"", {1, 1, 1, 1}},
        {"{\"r\": 0}", {1, 1, 1, 1}},
        {"null", {1, 1, 1, 1}},
        {"[510, 0.5, \"51\", 102]", {2.0f, 0, 0.2f, 0.4f}},
        {"[-255, true]", {-1.0f, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonPath::objectToColor(ParseJson(c.json)), c.expected) << c.json;
    }
    // A fifth element throws, whereas the vector getters ignore extra ones.
    EXPECT_THROW(JsonPath::objectToColor(ParseJson("[1, 2, 3, 4, 5]")), IndexOutOfRangeError);
}
