/*
 * Pins down what making a thing from the things.json kinds does: which random draws it takes and
 * in what order, which members the node gets and in what sequence, and what the context records
 * about it. Several tests replay the expected draws on a copy of the context's generator, so an
 * extra, missing or reordered draw shows up as a different final state. The last two tests cover
 * the Euler angle conversions that the rotation checks depend on.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include "generator/EulerAngles.h"

namespace {

using gentest::GeneratorTest;
using gentest::JsonNode;
using gentest::JsonPath;
using gentest::Str;
using Kesto::Util::Quaternion;
using Kesto::Util::Vector3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Context = Generater2::Context;

// Gives the member names in stored order, so that ElementsAre checks the sequence as well as the
// set. The node must be an object.
std::vector<std::string> Keys(const JsonNode& node) {
    std::vector<std::string> keys;
    for (const auto& member : node->asObject()) {
        keys.push_back(member.first);
    }
    return keys;
}

// The default of -999 on each axis keeps a missing member from passing as a zero vector.
Vector3 Vec(const JsonNode& node, std::string_view key) {
    return JsonPath::getVector3(node, key, Vector3(-999.0f));
}

class ThingsTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        LoadFixture("things.json");
    }
    // Gives one entry of the Room kind, so a test can make a single part with that entry's
    // placement and without the draws of the other parts. The reference points into the master
    // data loaded by SetUp.
    const Generater2::ThingInfo::Entry& RoomPart(size_t i) {
        return (*Generater2::Master()->Find("Room")->parts)[i];
    }
};

TEST_F(ThingsTest, MakingTheRoomDrawsPartByPartDepthFirst) {
    Context ctx(321, 0.1f);
    // Copied before anything is made, so that both generators start from the same state.
    RandomizerXorshift r = ctx.random;
    JsonNode room = ctx.MakeThing("Room", nullptr, nullptr);
    ASSERT_NE(room, nullptr);

    std::string first = r.Range(0, 2) == 0 ? "Chair" : "Stool";
    Vector3 d;
    // The range is the full width, centred on zero: a drawn value of 0.75 gives 2.5 degrees for X,
    // 7.5 for Y and 5 for Z. Separate statements fix the X, Y, Z order of the draws, which
    // constructor arguments would leave unspecified.
    d.x = 10.0f * (static_cast<float>(r.Value()) - 0.5f);
    d.y = 30.0f * (static_cast<float>(r.Value()) - 0.5f);
    d.z = 20.0f * (static_cast<float>(r.Value()) - 0.5f);
    // A choice with one candidate still takes a draw, so the calls whose result is ignored are
    // needed to keep the two generators in step.
    r.Range(0, 1);                                                // its first leg
    std::string second = r.Range(0, 2) == 0 ? "Leg" : "Cushion";  // its second part
    r.Range(0, 1);                                                // the lamp
    r.Range(0, 1);                                                // the rug
    r.Range(0, 1);                                                // the plant
    r.Range(0, 1);                                                // the spinner
    float spin = 90.0f * (static_cast<float>(r.Value()) - 0.5f);
    r.Range(0, 1);  // the second plant
    EXPECT_EQ(ctx.random.w, r.w);
    EXPECT_EQ(ctx.random.x, r.x);

    const auto& parts = room->asObject().get("Parts")->asArray();
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(Str(parts[0], "Thing"), first);
    EXPECT_EQ(Str(parts[0], "Parts[1].Thing"), second);
    // The stored rotation has passed through a quaternion, which brings each angle into 0 to 360,
    // so a turn of -5 is not stored as -5. The expectation has to take the same round trip.
    Vector3 rot = QuaternionToEuler(EulerToQuaternion(d));
    EXPECT_EQ(Vec(parts[0], "Rot"), rot);
    // The entry's rotation stands on the left of the product, so the random spin is about the
    // thing's own Y axis.
    EXPECT_NEAR(Vec(parts[4], "Rot").y,
                QuaternionToEuler(EulerToQuaternion(Vector3(30, 45, 0)) *
                                  EulerToQuaternion(Vector3(0, spin, 0)))
                    .y,
                1e-4);
    // Instance ids follow the order of making: a thing before its parts.
    EXPECT_EQ(JsonPath::getInt(room, "Iid", -1), 0);
    EXPECT_EQ(JsonPath::getInt(parts[0], "Iid", -1), 1);
    EXPECT_EQ(JsonPath::getInt(parts[0], "Parts[0].Iid", -1), 2);
    // The room takes 0, the seat 1 and the seat's two parts 2 and 3, which leaves 4 for the lamp.
    EXPECT_EQ(JsonPath::getInt(parts[1], "Iid", -1), 4);
}

// Members are written only when they apply, and their order is part of the result. A rotation
// without a random range skips the quaternion round trip, which is why 370 and -10 survive instead
// of turning into 10 and 350.
TEST_F(ThingsTest, PlacementMembersInOrder) {
    Context ctx(8, 0.1f);
    JsonNode room = ctx.MakeThing("Room", nullptr, nullptr);
    const auto& parts = room->asObject().get("Parts")->asArray();
    EXPECT_THAT(Keys(room), ElementsAre("Thing", "Iid", "Parts"));
    EXPECT_THAT(Keys(parts[0]), ElementsAre("Thing", "Iid", "Event", "Rot", "Color", "Parts"));
    EXPECT_EQ(Str(parts[0], "Event"), "Sit");

    // "ConstPos" [0, 0, 0] is written even though it is zero, and "ConstRot"
    // replaces the random turn.
    EXPECT_THAT(Keys(parts[1]), ElementsAre("Thing", "Iid", "Pos", "Rot"));
    EXPECT_EQ(Vec(parts[1], "Pos"), Vector3(0));
    EXPECT_EQ(Vec(parts[1], "Rot"), Vector3(10, 20, 30));

    // The kind's offset is scaled by the entry's scale.
    EXPECT_THAT(Keys(parts[2]),
                ElementsAre("Thing", "Iid", "Scl", "Pos", "Name", "Under", "Outside", "Group"));
    EXPECT_EQ(Vec(parts[2], "Scl"), Vector3(2, 1, 2));
    EXPECT_EQ(Vec(parts[2], "Pos"), Vector3(1, 0.5f, 2));
    EXPECT_EQ(Str(parts[2], "Name"), "Carpet");
    EXPECT_TRUE(JsonPath::getBool(parts[2], "Under", false));
    EXPECT_EQ(JsonPath::getInt(parts[2], "Group", 0), 3);

    // No position, rotation or colour (its colour list is empty).
    EXPECT_THAT(Keys(parts[3]), ElementsAre("Thing", "Iid"));
    // A fixed rotation without a random range is written as given.
    EXPECT_EQ(Vec(parts[5], "Rot"), Vector3(0, 370, -10));
    // The context keeps the same Parts array as the node, looked up by the node's raw pointer.
    EXPECT_EQ(parts[0]->asObject().get("Parts"), ctx.PartsStack.at(parts[0].get()));
    EXPECT_EQ(ctx.ParentOf(parts[0]), room);
    EXPECT_EQ(ctx.ParentOf(JsonPath::get(parts[0], "Parts.0")), parts[0]);
}

// The draw counted for the lamp in the room test belongs to choosing the kind. Making the kind
// directly leaves that out, so the generator must not move at all.
TEST_F(ThingsTest, AConstantRotationNeverDraws) {
    Context ctx(8, 0.1f);
    RandomizerXorshift before = ctx.random;
    JsonNode lamp = ctx.MakeThing("Lamp", &RoomPart(1), nullptr);
    EXPECT_EQ(ctx.random.w, before.w);
    EXPECT_EQ(Vec(lamp, "Rot"), Vector3(10, 20, 30));
}

TEST_F(ThingsTest, ARandomRangeTurnsAboutTheOwnAxisAfterTheEntryRotation) {
    Context ctx(8, 0.1f);
    for (int i = 0; i < 50; ++i) {
        // The generator runs on between rounds, so each round tests a different spin, and the copy
        // has to be taken anew each time.
        RandomizerXorshift expected = ctx.random;
        JsonNode spinner = ctx.MakeThing("Spinner", &RoomPart(4), nullptr);
        expected.Value();
        ASSERT_EQ(ctx.random.w, expected.w) << "exactly one draw";

        Vector3 rot = Vec(spinner, "Rot");
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(rot[axis], 0.0f);
            EXPECT_LT(rot[axis], 360.0f);
        }
        // The result is the entry rotation times the spin, so multiplying by the inverse of the
        // entry rotation from the left leaves the spin alone.
        Quaternion turn =
            glm::inverse(EulerToQuaternion(Vector3(30, 45, 0))) * EulerToQuaternion(rot);
        // A quaternion and its negation are the same orientation. Choosing the one with a
        // non-negative w keeps the angle computed below within -180 to 180, where a small negative
        // spin could otherwise read as nearly 360.
        if (turn.w < 0) {
            turn = -turn;
        }
        // With no X or Z part, the remaining turn is purely about Y.
        EXPECT_NEAR(turn.x, 0.0f, 1e-4f);
        EXPECT_NEAR(turn.z, 0.0f, 1e-4f);
        // For a turn about Y, y is the sine and w the cosine of half the angle, hence the
        // doubling. The range of 90 is the full width, so the spin stays within 45 either way.
        float angle = glm::degrees(2.0f * std::atan2(turn.y, turn.w));
        EXPECT_LT(std::abs(angle), 45.0f);
    }
}

// The count per colour type picks the palette position and wraps: counts 0, 1 and 2 over two
// colours give Oak, Pine and Oak. The count itself keeps rising.
TEST_F(ThingsTest, ColourTypesTakeThePaletteInTurn) {
    Context ctx(8, 0.1f);
    std::vector<std::string> colours;
    for (int i = 0; i < 3; ++i) {
        colours.push_back(Str(ctx.MakeThing("Leg", nullptr, nullptr), "Color"));
    }
    EXPECT_THAT(colours, ElementsAre("Oak", "Pine", "Oak"));
    EXPECT_EQ(ctx.ColorCount["Wood"], 3);
}

// The remaining count may go below zero: after two chairs it stands at -1 and both were made. A
// caller that wants the limit respected has to ask IsThingCountReady.
TEST_F(ThingsTest, InstanceLimitsAreCountedButNeverRefused) {
    Context ctx(8, 0.1f);
    EXPECT_NE(ctx.MakeThing("Chair", nullptr, nullptr), nullptr);
    EXPECT_NE(ctx.MakeThing("Chair", nullptr, nullptr), nullptr);
    EXPECT_EQ(ctx.ThingsMaxCount.at("Chair"), -1);
    EXPECT_FALSE(ctx.IsThingCountReady("Chair"));
    EXPECT_TRUE(ctx.IsThingCountReady("Leg"));
}

// The kind is looked up before an instance id is handed out, so a failed call leaves no gap in the
// ids.
TEST_F(ThingsTest, UnknownKindsAreLoggedAndNotMade) {
    Context ctx(8, 0.1f);
    Generater2::LogClear();
    EXPECT_EQ(ctx.MakeThing("Nope", nullptr, nullptr), nullptr);
    EXPECT_EQ(Generater2::logstr, "Fatal Error : Nope\n");
    EXPECT_EQ(ctx.iidCount, 0);
}

// A uid is an index into Uids. Giving a node a second uid empties its old slot instead of erasing
// it, because erasing would shift the nodes behind it away from their uids.
TEST_F(ThingsTest, UidsCountUpAndLeavePlaceholders) {
    Context ctx(8, 0.1f);
    JsonNode a = ctx.MakeThing("Leg", nullptr, nullptr);
    JsonNode b = ctx.MakeThing("Leg", nullptr, nullptr);
    EXPECT_EQ(ctx.SetUid(a), 0);
    EXPECT_EQ(ctx.SetUid(b), 1);
    EXPECT_EQ(ctx.SetUid(a), 2);
    EXPECT_EQ(JsonPath::getInt(a, "Uid", -1), 2) << "only the newer uid stays";
    ASSERT_EQ(ctx.Uids.size(), 3u);
    EXPECT_EQ(ctx.Uids[0], nullptr);
}

TEST_F(ThingsTest, PartsAreFoundByKindUntilSealed) {
    Context ctx(8, 0.1f);
    JsonNode chair = ctx.MakeThing("Chair", nullptr, nullptr);
    std::vector<JsonNode> legs = ctx.FindPartsStack("Leg", chair);
    const auto& parts = chair->asObject().get("Parts")->asArray();
    ASSERT_GE(legs.size(), 1u);
    EXPECT_EQ(legs[0], parts[0]);
    // The second part is drawn and may be a Leg or a Cushion, so the expected number is read from
    // the chair that was made.
    EXPECT_EQ(legs.size(), Str(parts[1], "Thing") == "Leg" ? 2u : 1u);
    EXPECT_TRUE(ctx.FindPartsStack("Cushion", JsonPath::get(chair, "Parts.0")).empty())
        << "a leg has no parts";
    ctx.RemoveEntryAndPartsStack(chair);
    EXPECT_TRUE(ctx.FindPartsStack("Leg", chair).empty());
}

TEST_F(ThingsTest, PictureDummiesShowAnInnerGlyph) {
    std::set<std::string> shown;
    for (int32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Context ctx(seed * 7919, 0.1f);
        RandomizerXorshift r = ctx.random;
        JsonNode card = ctx.MakeThing("PictureDummy", nullptr, nullptr);
        EXPECT_EQ(Str(card, "Font"), "Pict");
        shown.insert(Str(card, "String"));
        // Range(1, 2) can only give 1 but still takes a draw, so a card costs three draws whatever
        // glyph it shows.
        r.Range(1, 2);
        r.Range(0, 2);
        r.Range(0, 4);
        ASSERT_EQ(ctx.random.w, r.w);
    }
    // Compared after all the seeds, so that each of the three glyphs has to turn up and no other
    // may.
    EXPECT_EQ(shown, (std::set<std::string>{"B", "C", "D"}));
}

TEST(EulerAnglesTest, AppliesZThenXThenY) {
    auto rotate = [](Vector3 euler, Vector3 v) { return EulerToQuaternion(euler) * v; };
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-5f; };
    // Turning right about +Y takes forward (+Z) to the right (+X); a positive
    // X turn pitches forward down.
    EXPECT_TRUE(near(rotate(Vector3(0, 90, 0), Vector3(0, 0, 1)), Vector3(1, 0, 0)));
    EXPECT_TRUE(near(rotate(Vector3(90, 0, 0), Vector3(0, 0, 1)), Vector3(0, -1, 0)));
    EXPECT_TRUE(near(rotate(Vector3(0, 0, 90), Vector3(1, 0, 0)), Vector3(0, 1, 0)));
    // Z first, then X, then Y.
    EXPECT_TRUE(near(rotate(Vector3(90, 90, 0), Vector3(1, 0, 0)), Vector3(0, 0, -1)));
    // The Z turn takes +X to +Y, and the X turn then takes +Y to +Z. With X applied first, the
    // vector would lie on the turning axis, stay put and end at +Y.
    EXPECT_TRUE(near(rotate(Vector3(90, 0, 90), Vector3(1, 0, 0)), Vector3(0, 0, 1)));
}

TEST(EulerAnglesTest, ReadingBackGivesTheSameOrientationInRange) {
    RandomizerXorshift random(5);
    for (int i = 0; i < 500; ++i) {
        Vector3 euler(static_cast<float>(random.Range(-720.0, 720.0)),
                      static_cast<float>(random.Range(-720.0, 720.0)),
                      static_cast<float>(random.Range(-720.0, 720.0)));
        // At 90 degrees about X many Y and Z pairs describe the same orientation, so the angles
        // read back may differ from those put in. This hits ten of the 500 rounds, starting with
        // the first.
        if (i % 50 == 0) {
            euler.x = 90.0f;  // straight down: the Y and Z turns merge
        }
        Vector3 back = QuaternionToEuler(EulerToQuaternion(euler));
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(back[axis], 0.0f);
            ASSERT_LT(back[axis], 360.0f);
        }
        // Orientations are compared instead of angles. The absolute value is needed because a
        // quaternion and its negation mean the same turn, with a dot product of -1.
        float dot = std::abs(glm::dot(EulerToQuaternion(euler), EulerToQuaternion(back)));
        ASSERT_NEAR(dot, 1.0f, 1e-4f) << euler.x << " " << euler.y << " " << euler.z;
    }
    // With X well inside -90 to 90 the angles are unique up to full turns, so they can be compared
    // directly: -10 comes back as 350 and 370 as 10.
    Vector3 back = QuaternionToEuler(EulerToQuaternion(Vector3(-10, 370, 45)));
    EXPECT_LT(glm::length(back - Vector3(350, 10, 45)), 1e-3f);
}

}  // namespace
