/*
 * Covers copying, merging and joining of JSON trees, looking both at the resulting text and at
 * which nodes the result shares with its inputs. Sharing matters because nodes are mutable: a
 * change made through a shared node is seen in both trees. The merge functions change their
 * destination in place, and the cases include a destination that overlaps the source.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "json/JsonPath.h"
#include "json/JsonReader.h"

using namespace Kesto::Util;

namespace {

// Compares trees by content, member order included.
std::string Json(const JsonNode& node) {
    return JsonPath::objectToJson(node);
}

// Returns the node in the tree itself, so comparing two results with EXPECT_EQ or EXPECT_NE tests
// identity and not content.
JsonNode At(const JsonNode& node, std::string_view path) {
    return JsonPath::get(node, path);
}

}  // namespace

// The copy descends through objects but stops at arrays, which get a new list filled with the same
// element nodes. A change below an array therefore reaches the source too.
TEST(JsonPathCopy, ObjectsAreDeepArraysShallowScalarsShared) {
    JsonNode src = ParseJson(R"({"nested": {"v": 1}, "list": [{"v": 1}, [2]], "s": "x"})");
    JsonNode copy = JsonPath::copyObject(src);
    EXPECT_EQ(Json(copy), Json(src));

    EXPECT_NE(copy, src);
    EXPECT_NE(At(copy, "nested"), At(src, "nested"));
    EXPECT_NE(At(copy, "list"), At(src, "list"));
    EXPECT_EQ(At(copy, "list[0]"), At(src, "list[0]"));
    EXPECT_EQ(At(copy, "list[1]"), At(src, "list[1]"));
    EXPECT_EQ(At(copy, "s"), At(src, "s"));

    // Through the copy: a nested object is independent, an object inside an
    // array is the same node.
    JsonPath::set(copy, "nested.v", JsonValue::Int(2));
    JsonPath::set(copy, "list[0].v", JsonValue::Int(2));
    EXPECT_EQ(JsonPath::getInt(src, "nested.v", 0), 1);
    EXPECT_EQ(JsonPath::getInt(src, "list[0].v", 0), 2);
    // Growing the copied list leaves the source list alone.
    At(copy, "list")->asArray().push_back(JsonValue::Int(3));
    EXPECT_EQ(At(src, "list")->asArray().size(), 2u);

    EXPECT_EQ(JsonPath::copyObject(nullptr), nullptr);
    JsonNode scalar = JsonValue::Double(1.5);
    EXPECT_EQ(JsonPath::copyObject(scalar), scalar);
}

TEST(JsonPathMerge, MergesObjectsByMemberAndArraysByPosition) {
    struct Case {
        const char* dst;
        const char* src;
        const char* expected;
    };
    // Objects merge member by member and keep the destination's order. Arrays go by position: [7]
    // over [1,2,3] changes only the first element, and the longer tail stays. An object inside an
    // array is replaced whole, so its y is lost, and where the kinds differ the source wins, null
    // included.
    const Case cases[] = {
        {R"({"A":[9]})", R"({"A":[1,2,3]})", R"({"A":[1,2,3]})"},
        {R"({"A":[1,2,3]})", R"({"A":[7]})", R"({"A":[7,2,3]})"},
        {R"({"A":5,"B":0})", R"({"A":{"x":1}})", R"({"A":{"x":1},"B":0})"},
        {R"({"A":{"x":1}})", R"({"A":null})", R"({"A":null})"},
        {R"({"A":null})", R"({"A":[1]})", R"({"A":[1]})"},
        {R"({"A":{"x":1}})", R"({"A":[1]})", R"({"A":[1]})"},
        {R"({"A":[1]})", R"({"A":{"x":1}})", R"({"A":{"x":1}})"},
        {R"({"A":0})", R"({"B":1})", R"({"A":0,"B":1})"},
        {R"({"B":1,"A":0})", R"({"A":2})", R"({"B":1,"A":2})"},
        {R"({"A":{"x":1,"y":2}})", R"({"A":{"y":3,"z":4}})", R"({"A":{"x":1,"y":3,"z":4}})"},
        {R"({"A":[{"x":1,"y":2}]})", R"({"A":[{"x":5}]})", R"({"A":[{"x":5}]})"},
        {R"({})", R"({})", R"({})"},
    };
    for (const Case& c : cases) {
        JsonNode dst = ParseJson(c.dst);
        JsonPath::margeDictionary(dst, ParseJson(c.src));
        EXPECT_EQ(Json(dst), c.expected) << c.dst << " <- " << c.src;
    }
}

TEST(JsonPathMerge, SharesScalarsAndArrayElementsOnly) {
    JsonNode src = ParseJson(R"({"o": {"s": "x"}, "l": [{"v": 1}, [2]], "s": "y"})");
    JsonNode dst = JsonValue::Object();
    // Merging into an empty object still builds new containers instead of adopting those of the
    // source, so later edits to dst's objects and lists do not reach src.
    JsonPath::margeDictionary(dst, src);
    EXPECT_NE(At(dst, "o"), At(src, "o"));
    EXPECT_EQ(At(dst, "o.s"), At(src, "o.s"));
    EXPECT_EQ(At(dst, "s"), At(src, "s"));
    EXPECT_NE(At(dst, "l"), At(src, "l"));
    // Elements arrive through copyObject: objects rebuilt, inner arrays new
    // but holding the same nodes.
    EXPECT_NE(At(dst, "l[0]"), At(src, "l[0]"));
    EXPECT_NE(At(dst, "l[1]"), At(src, "l[1]"));
    EXPECT_EQ(At(dst, "l[1][0]"), At(src, "l[1][0]"));

    // dst keeps its own object node when one is there.
    JsonNode dst2 = ParseJson(R"({"o": {"t": 1}})");
    JsonNode o = At(dst2, "o");
    JsonPath::margeDictionary(dst2, src);
    EXPECT_EQ(At(dst2, "o"), o);
    // Changed through the handle taken before the merge, so other holders of that node see the
    // merged members as well.
    EXPECT_EQ(Json(o), R"({"t":1,"s":"x"})");
}

// Only margeDictionary accepts a null destination and then does nothing; margeList rejects null on
// either side.
TEST(JsonPathMerge, NullDestinationIsANoOpAndBadArgumentsThrow) {
    JsonNode src = ParseJson(R"({"a": 1})");
    EXPECT_NO_THROW(JsonPath::margeDictionary(nullptr, src));
    EXPECT_THROW(JsonPath::margeDictionary(JsonValue::Object(), nullptr), std::invalid_argument);
    EXPECT_THROW(JsonPath::margeDictionary(JsonValue::Int(1), src), std::invalid_argument);
    EXPECT_THROW(JsonPath::margeList(nullptr, JsonValue::Array()), std::invalid_argument);
    EXPECT_THROW(JsonPath::margeList(JsonValue::Array(), nullptr), std::invalid_argument);
}

// Each source position already exists in the destination, so elements are overwritten and none is
// appended while the same list is being read.
TEST(JsonPathMerge, MergingAnArrayIntoItselfKeepsItsLength) {
    JsonNode list = ParseJson("[1, [2], {\"a\": 3}]");
    JsonPath::margeList(list, list);
    EXPECT_EQ(Json(list), R"([1,[2],{"a":3}])");
    JsonNode doc = ParseJson(R"({"a": {"b": 1}, "l": [1]})");
    JsonPath::margeDictionary(doc, doc);
    EXPECT_EQ(Json(doc), R"({"a":{"b":1},"l":[1]})");
}

TEST(JsonPathMerge, SourceMayBeAMemberTheMergeReplaces) {
    // "A" of dst is the source object itself and is replaced by the merge.
    JsonNode dst = ParseJson(R"({"A": {"A": 1, "B": 2}})");
    // The first member merged overwrites dst's "A", which held the source. The source must outlive
    // that step, or its "B" could no longer be read.
    JsonPath::margeDictionary(dst, dst->asObject().valueAt(0));
    EXPECT_EQ(Json(dst), R"({"A":1,"B":2})");
}

TEST(JsonPathMergeWithAlias, RenamedMembersAreStoredAtTheirPath) {
    struct Case {
        const char* dst;
        const char* src;
        const char* alias;
        const char* expected;
    };
    // An alias gives the path where a source member goes. Missing levels are not created, so
    // without "inner" the value is dropped. Renamed members are stored after the plain ones: k
    // comes first in the source, yet b ends up behind m.
    const Case cases[] = {
        {R"({"inner":{}})", R"({"k":3})", R"({"k":"inner.x"})", R"({"inner":{"x":3}})"},
        {R"({})", R"({"k":3})", R"({"k":"inner.x"})", R"({})"},
        {R"({"a":0})", R"({"k":3,"m":{"n":1}})", R"({"k":"b"})", R"({"a":0,"m":{"n":1},"b":3})"},
        // The renamed value is stored over what is there, not merged into it.
        {R"({"t":{"x":1}})", R"({"k":{"y":2}})", R"({"k":"t"})", R"({"t":{"y":2}})"},
        // A number names the member of that text; a null alias is no alias.
        {R"({"l":[0,0]})", R"({"k":9})", R"({"k":5})", R"({"l":[0,0],"5":9})"},
        {R"({})", R"({"k":9})", R"({"k":null})", R"({"k":9})"},
        {R"({"a":1})", R"({"a":2})", "null", R"({"a":2})"},
    };
    for (const Case& c : cases) {
        JsonNode dst = ParseJson(c.dst);
        JsonPath::margeDictionaryWithAlias(dst, ParseJson(c.src), ParseJson(c.alias));
        EXPECT_EQ(Json(dst), c.expected) << c.src << " via " << c.alias;
    }

    JsonNode src = ParseJson(R"({"k": {"y": 2}})");
    JsonNode dst = ParseJson(R"({"t": 0})");
    JsonPath::margeDictionaryWithAlias(dst, src, ParseJson(R"({"k": "t"})"));
    EXPECT_EQ(At(dst, "t"), At(src, "k"));  // the node itself, not a copy
    EXPECT_NO_THROW(JsonPath::margeDictionaryWithAlias(nullptr, src, JsonValue::Object()));
}

// Joining changes the first argument and returns it, so a caller who still needs the old content
// has to copy it beforehand. With only one side present that very node comes back, not a copy.
TEST(JsonPathJoin, ReturnsTheFirstChangedOrTheSecondItself) {
    JsonNode a = ParseJson(R"({"a": 1})");
    JsonNode b = ParseJson(R"({"b": 2})");
    EXPECT_EQ(JsonPath::joinDictionary(nullptr, b), b);
    EXPECT_EQ(Json(b), R"({"b":2})");
    EXPECT_EQ(JsonPath::joinDictionary(a, nullptr), a);
    EXPECT_EQ(JsonPath::joinDictionary(nullptr, nullptr), nullptr);
    EXPECT_EQ(JsonPath::joinDictionary(a, b), a);
    EXPECT_EQ(Json(a), R"({"a":1,"b":2})");
}
