/*
 * Checks how ObjectReader takes typed members out of a parsed object: a read yields the value, the
 * fallback for an absent member, or a JsonReadError that starts with the prefix given to the
 * constructor. The reader remembers which members were read, so RejectUnread and Unread make sense
 * only after the reads are done.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "json/JsonReader.h"
#include "json/ObjectReader.h"

using namespace Kesto::Util;

TEST(ObjectReader, ReadsGoodMembersAndFallsBackOnAbsentOnes) {
    ObjectReader r(ParseJson(R"({"n": 0.5, "i": 7, "s": "text", "b": true})"), "test:");
    // The arguments are the name, the fallback, and the lowest and highest value allowed.
    EXPECT_DOUBLE_EQ(r.Number("n", 0, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ(r.Number("i", 0, 0, 10), 7);  // an integer is a number
    EXPECT_EQ(r.Integer("i", 0, 0, 10), 7);
    EXPECT_EQ(r.String("s", ""), "text");
    EXPECT_TRUE(r.Bool("b", false));
    EXPECT_DOUBLE_EQ(r.Number("gone", 2.5, 0, 1), 2.5);  // the fallback is not range-checked
    EXPECT_EQ(r.String("gone", "x"), "x");
    // All four members were read above, so nothing is left to refuse; asking for the absent "gone"
    // does no harm.
    EXPECT_NO_THROW(r.RejectUnread());
}

// Each fault stops the read with a message naming the input and the member.
TEST(ObjectReader, FaultsNameTheInputAndTheMember) {
    struct Case {
        const char* json;
        std::function<void(ObjectReader&)> read;
        const char* message;
    };
    // A null member is present with the wrong type, so it is a fault and does not bring in the
    // fallback. 2.0 is no integer although its value is whole, because the kind follows the text.
    const Case cases[] = {
        {R"({"n": "1"})", [](ObjectReader& r) { r.Number("n", 0, 0, 1); },
         "test: member \"n\" is not a number"},
        {R"({"n": null})", [](ObjectReader& r) { r.Number("n", 0, 0, 1); },
         "test: member \"n\" is not a number"},
        {R"({"n": 1.5})", [](ObjectReader& r) { r.Number("n", 0, 0, 1); },
         "test: member \"n\" is out of range [0, 1]"},
        {R"({"i": 2.0})", [](ObjectReader& r) { r.Integer("i", 0, 0, 9); },
         "test: member \"i\" is not an integer"},
        {R"({"i": 10})", [](ObjectReader& r) { r.Integer("i", 0, 0, 9); },
         "test: member \"i\" is out of range [0, 9]"},
        {R"({})", [](ObjectReader& r) { r.RequiredNumber("n", 0, 1); }, "test: lacks \"n\""},
        {R"({})", [](ObjectReader& r) { r.RequiredString("s"); }, "test: lacks \"s\""},
        {R"({"s": 3})", [](ObjectReader& r) { r.String("s", ""); },
         "test: member \"s\" is not a string"},
        {R"({"b": 1})", [](ObjectReader& r) { r.Bool("b", false); },
         "test: member \"b\" is not true or false"},
        {R"({"n": 1, "nn": 2})",
         [](ObjectReader& r) {
             // The value 1 lies on the upper bound and passes, so the fault can only come from
             // RejectUnread.
             r.Number("n", 0, 0, 1);
             r.RejectUnread();
         },
         "test: has unknown member \"nn\""},
    };
    for (const Case& c : cases) {
        // Built outside the try, so that a fault in the constructor is not taken for the one the
        // case expects.
        ObjectReader r(ParseJson(c.json), "test:");
        try {
            c.read(r);
            ADD_FAILURE() << "no fault for " << c.json;
        } catch (const JsonReadError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.json;
        }
    }
}

TEST(ObjectReader, RefusesANonObjectAndNamesMembersWithTheGivenNoun) {
    EXPECT_THROW(ObjectReader(ParseJson("[1]"), "test:"), JsonReadError);
    EXPECT_THROW(ObjectReader(nullptr, "test:"), JsonReadError);
    ObjectReader r(ParseJson(R"({"size": "big", "unread": 1, "seen": 2})"), "T.json:2:", "field");
    // Counts "seen" as read without looking at its value, which keeps it out of Unread() below.
    r.MarkRead("seen");
    try {
        // The same check in separate steps: the node is fetched first, then judged under a given
        // name. The noun "field" replaces "member" in the message.
        r.NumberIn(r.Node("size"), r.Name("size"), 0, 1);
        ADD_FAILURE();
    } catch (const JsonReadError& e) {
        EXPECT_STREQ(e.what(), "T.json:2: field \"size\" is not a number");
    }
    // "size" is missing here although its read failed: a member counts as read once it was asked
    // for, whatever came of it.
    EXPECT_THAT(r.Unread(), testing::ElementsAre("unread"));
}
