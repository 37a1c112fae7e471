/*
 * Checks how the generator treats things outside the lock chain: it drops needless ones, fills a
 * room with dummies and finds the wall with the fewest entries. Being needed comes down to a uid
 * somewhere below a thing, so the pruning tests call SetUid to steer the outcome. Results are read
 * from the room tree, the parent links and the log text.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"

namespace {

using gentest::GeneratorTest;
using gentest::JsonNode;
using gentest::JsonPath;
using gentest::JsonValue;
using gentest::ThingsOf;
using gentest::WithThings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Context = Generater2::Context;

class PruningTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        LoadFixture("chain.json");
        ctx = std::make_unique<Context>(6, 0.1f);
        room = ctx->MakeThing("Room", nullptr, nullptr);
        wall = room->asObject().get("Parts")->asArray()[0];
    }
    // A dirty thing is recorded twice, by a mark on the record and by an entry in DirtyList.
    // Pruning empties the list but leaves the mark on what it keeps.
    JsonNode Dirty(std::string_view kind) {
        JsonNode thing = ctx->MakeEntryFromEntrySlotWithObject(kind, false, wall);
        thing->asObject().set("Dirty", JsonValue::Bool(true));
        ctx->DirtyList.push_back(thing);
        return thing;
    }
    std::unique_ptr<Context> ctx;
    JsonNode room;
    JsonNode wall;
};

TEST_F(PruningTest, DirtyHoldersOfChainThingsStayAndTheOthersAreDetached) {
    JsonNode keeper = Dirty("Crate");
    JsonNode spanner = ctx->MakeEntryFromEntrySlotWithObject("Spanner", true, keeper);
    ctx->SetUid(spanner);
    // Only a lock device of its own has a uid: that does not make it needed.
    JsonNode empty = Dirty("Crate");
    // The device is made from the Crate kind's first lock slot, then listed under Locks so that a
    // walk down from the crate can meet its uid.
    JsonNode device =
        ctx->MakeThing("PadLock", &(*Generater2::Master()->Find("Crate")->locks)[0], empty);
    empty->asObject().set("Locks", JsonValue::Array({device}));
    ctx->SetUid(device);
    JsonNode shelf = Dirty("Shelf");

    Generater2::LogClear();
    ctx->RemoveUnnecessaryThings();
    EXPECT_EQ(Generater2::logstr,
              "Duty But UnUnnecessary Thing : Crate\n"
              "Remove Unnecessary Thing : Crate\n"
              "Remove Unnecessary Thing : Shelf\n");
    // Detaching has two sides, checked here and below: the thing leaves the wall's Entrys and
    // loses its parent link.
    EXPECT_THAT(wall->asObject().get("Entrys")->asArray(), ElementsAre(keeper));
    EXPECT_TRUE(JsonPath::getBool(keeper, "Dirty", false)) << "a kept one keeps its mark";
    EXPECT_EQ(ctx->ParentOf(empty), nullptr);
    EXPECT_EQ(ctx->ParentOf(keeper), wall);
    EXPECT_TRUE(ctx->DirtyList.empty());
}

TEST_F(PruningTest, NeedIsFoundAtAnyDepthOfEntriesAndParts) {
    JsonNode shelf = ctx->MakeEntryFromEntrySlotWithObject("Shelf", false, wall);
    JsonNode slide = ctx->MakeEntryFromEntrySlotWithObject("Slide", false, shelf);
    // Despite its name, CheckUnnecessary returns true when a thing is needed. A uid on the slide's
    // second part turns the answer from false to true for the shelf, and the room above it is
    // needed too.
    EXPECT_FALSE(ctx->CheckUnnecessary(shelf));
    ctx->SetUid(slide->asObject().get("Parts")->asArray()[1]);
    EXPECT_TRUE(ctx->CheckUnnecessary(shelf));
    EXPECT_TRUE(ctx->CheckUnnecessary(room));
}

TEST_F(PruningTest, DummiesThatFitNowhereLeaveTheRoomUnchanged) {
    // Without wall slots nothing holds crates or shelves, so coins have no
    // holder to be made in.
    Load(WithThings(gentest::ReadFixture("chain.json"), R"("Wall": {})"));
    EXPECT_THAT(Generater2::Master()->dummyList, ElementsAre("Coin"));
    Context bare(6, 0.1f);
    JsonNode bareRoom = bare.MakeThing("Room", nullptr, nullptr);
    std::string before = JsonPath::objectToJson(bareRoom);
    int32_t iids = bare.iidCount;
    Generater2::LogClear();
    bare.MakeDummyObjects(10);
    EXPECT_EQ(JsonPath::objectToJson(bareRoom), before);
    // A try that fails must not use up an id either.
    EXPECT_EQ(bare.iidCount, iids);
    size_t tries = 0;
    // Searching on from at + 1 moves past the match just found. Ten matches for ten dummies show
    // that a failed try neither ends the run nor is repeated.
    for (size_t at = Generater2::logstr.find("Dummy生成を試す\n"); at != std::string::npos;
         at = Generater2::logstr.find("Dummy生成を試す\n", at + 1)) {
        ++tries;
    }
    EXPECT_EQ(tries, 10u);
}

TEST_F(PruningTest, DummiesFillTheRoomThroughTheirHolders) {
    ctx->MakeDummyObjects(10);
    // The room and its wall, then at least one thing per dummy.
    EXPECT_GE(ThingsOf(room).size(), 2u + 10u);
    EXPECT_TRUE(ThingsOf(room, "Exit").empty()) << "important kinds are no dummies";
}

TEST_F(PruningTest, TheWallCheckFindsTheEmptiestWall) {
    auto roomWith = [](std::vector<int> counts, bool withOther) {
        JsonNode room = JsonValue::Object();
        JsonNode parts = JsonValue::Array();
        for (int count : counts) {
            JsonNode wall = JsonValue::Object();
            wall->asObject().set("Thing", JsonValue::String("Wall"));
            // A negative count gives a wall without an Entrys member, while 0 gives an empty
            // array. Both must count as no entries.
            if (count >= 0) {
                JsonNode entrys = JsonValue::Array();
                for (int i = 0; i < count; ++i) {
                    entrys->asArray().push_back(JsonValue::Object());
                }
                wall->asObject().set("Entrys", entrys);
            }
            parts->asArray().push_back(wall);
        }
        // The floor has no Entrys, so taking it for a wall would turn the expected 1 for the walls
        // 2, 3, 5 and 1 into 0.
        if (withOther) {
            JsonNode floor = JsonValue::Object();
            floor->asObject().set("Thing", JsonValue::String("Floor"));
            parts->asArray().push_back(floor);
        }
        room->asObject().set("Parts", parts);
        return room;
    };
    struct Case {
        std::vector<int> counts;
        int32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {{2, 0, 5, 1}, 0}, {{2, 3, 5, 1}, 1}, {{4, -1, 5}, 0}, {{7}, 7}, {{}, 10000}}) {
        Generater2::roomdic = roomWith(c.counts, true);
        EXPECT_EQ(Generater2::GetMinimamWallEntrys(), c.expected) << c.counts.size();
    }
    // With no room at all the answer is the same 10000 as for a room without walls. The reset also
    // keeps the last test room from staying in the shared roomdic.
    Generater2::roomdic = nullptr;
    EXPECT_EQ(Generater2::GetMinimamWallEntrys(), 10000);
}

}  // namespace
