/*
 * Runs whole room generations through the driver and checks the finished dictionary, the progress
 * values, the log and the error text. Drive resumes the progress routine until it ends, while
 * MakeRoomDictionary returns the room directly; either way the result is in the global roomdic,
 * which the fixture clears before each test. An attempt whose chain can't be completed is repeated
 * with the next seed, up to a limit, but a room with an unfilled wall is given up at once. The
 * debug form falls back to a bare room when it gets no full room with the requested kind.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"

namespace {

using gentest::GeneratorTest;
using gentest::JsonNode;
using gentest::JsonPath;
using gentest::LocksOf;
using gentest::RunChain;
using gentest::Str;
using gentest::ThingsOf;
using gentest::WithThings;
using ::testing::HasSubstr;

TEST(GoalLevelTest, LocksGrowWithTheLevel) {
    RandomizerXorshift random(1);
    struct Case {
        int32_t level, locks;
    };
    // A positive level fixes the count without a draw, which the comparison with the saved
    // generator proves. The count tops out at 25, the result for 100, 150 and 100000 alike.
    for (const Case& c : std::vector<Case>{{1, 2},
                                           {3, 4},
                                           {4, 5},
                                           {5, 8},
                                           {10, 11},
                                           {20, 16},
                                           {50, 23},
                                           {100, 25},
                                           {150, 25},
                                           {100000, 25}}) {
        RandomizerXorshift before = random;
        EXPECT_EQ(Generater2::GoalLevel(c.level, random), c.locks) << c.level;
        EXPECT_EQ(random.w, before.w);
    }
    std::set<int32_t> drawn;
    for (int i = 0; i < 200; ++i) {
        // Zero and negative levels both ask for a drawn count, and 200 draws are enough to expect
        // all five values.
        drawn.insert(Generater2::GoalLevel(i % 2 == 0 ? 0 : -3, random));
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{10, 11, 12, 13, 14}));
}

class DriverTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        // roomdic is global, so without the reset a room from an earlier test could pass for this
        // one's result.
        Generater2::roomdic = nullptr;
    }
    // Runs the routine to its end; the values it yielded.
    static std::vector<float> Drive(int32_t level, int32_t seed) {
        // Creating the routine runs nothing. Next() resumes it up to the following yield, and
        // Value() is read only after Next() has returned true.
        ProgressRoutine routine = Generater2::MakeRoomDictionaryAsunc(level, seed);
        std::vector<float> values;
        while (routine.Next()) {
            values.push_back(routine.Value());
        }
        return values;
    }
    static size_t LockCount(const JsonNode& room) {
        size_t locks = 0;
        // LockKeys is indexed by uid. Locks are stored as objects with a code and keys, while
        // other things are plain strings, so counting objects counts locks.
        for (const JsonNode& entry : room->asObject().get("LockKeys")->asArray()) {
            locks += entry && entry->isObject() ? 1 : 0;
        }
        return locks;
    }
    // chain.json with every kind important: no dummies, so an attempt is
    // exactly the room and the chain.
    std::string Undecorated() {
        return WithThings(gentest::ReadFixture("chain.json"),
                          R"("Crate": {"Size": [1, 1, 1], "Important": true,
                                       "Locks": [{"Things": ["PadLock", "Latch"]}],
                                       "Entrys": [{"Things": ["Loose"]}, {"Things": ["Loose"]}]},
                             "Shelf": {"Size": [1, 1, 1], "Important": true,
                                       "Entrys": [{"Things": ["Loose"], "Outside": true}]},
                             "Coin": {"Important": true})");
    }
};

TEST_F(DriverTest, TheChainLengthFollowsTheLevel) {
    LoadFixture("room.json");
    JsonNode room = Generater2::MakeRoomDictionary(3, 11);
    ASSERT_NE(room, nullptr) << Generater2::LastError();
    // GoalLevel gives 4 for level 3. The count is taken twice, from the LockKeys list and from the
    // things in the room, so a lock missing from either shows.
    EXPECT_EQ(LockCount(room), 4u);
    EXPECT_EQ(LocksOf(room).size(), 4u);
    std::set<size_t> drawn;
    for (int32_t seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        room = Generater2::MakeRoomDictionary(0, seed * 7919);
        ASSERT_NE(room, nullptr);
        drawn.insert(LockCount(room));
    }
    EXPECT_GE(*drawn.begin(), 10u);
    EXPECT_LE(*drawn.rbegin(), 14u);
    EXPECT_GT(drawn.size(), 1u);
    room = Generater2::MakeRoomDictionary(100, 2);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(LockCount(room), 25u);
}

TEST_F(DriverTest, TheRoomDictionaryHoldsTheRoomWideMembers) {
    LoadFixture("room.json");
    JsonNode room = Generater2::MakeRoomDictionary(10, 42);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room, Generater2::roomdic);
    EXPECT_EQ(Str(room, "Thing"), "Room");
    EXPECT_EQ(JsonPath::getInt(room, "Uid", -1), 0);
    // The defaults of -1 make a missing member fail these checks. Seed 42 itself is expected, so
    // the first attempt has to succeed.
    EXPECT_EQ(JsonPath::getInt(room, "Seed", -1), 42);
    float ambient = JsonPath::getFloat(room, "Ambient", -1);
    float intensity = JsonPath::getFloat(room, "Intensity", -1);
    EXPECT_GE(intensity, 0.3f);
    EXPECT_LT(intensity, 0.5f);
    // The two share a total of 1: an intensity of 0.4 goes with an ambient of 0.6.
    EXPECT_FLOAT_EQ(ambient + intensity, 1.0f);
    EXPECT_GE(Generater2::GetMinimamWallEntrys(), 1);

    // "LockKeys" has one entry per uid; a lock's entry lists its keys.
    std::map<int32_t, JsonNode> byUid;
    for (const JsonNode& thing : ThingsOf(room)) {
        if (JsonPath::contains(thing, "Uid")) {
            EXPECT_TRUE(byUid.emplace(JsonPath::getInt(thing, "Uid", -1), thing).second);
        }
    }
    JsonNode lockKeys = room->asObject().get("LockKeys");
    ASSERT_EQ(lockKeys->asArray().size(), byUid.size());
    EXPECT_EQ(Str(room, "LockKeys.0"), "Room");
    size_t keyCount = 0;
    for (const auto& [uid, thing] : byUid) {
        std::string path = "LockKeys." + std::to_string(uid);
        // CodeType marks a thing as a lock here. Its entry must repeat its kind and code, and each
        // uid in its keys must lead to a thing whose own entry is the plain string form.
        if (JsonPath::contains(thing, "CodeType")) {
            EXPECT_EQ(Str(room, path + ".code"),
                      Str(thing, "Thing") + ":" + Str(thing, "UnlockCode") + Str(thing, "String"));
            JsonNode keys = JsonPath::get(room, path + ".keys");
            ASSERT_NE(keys, nullptr);
            for (const JsonNode& key : keys->asArray()) {
                const JsonNode& record = byUid.at(key->asInt32());
                EXPECT_EQ(
                    Str(room, "LockKeys." + std::to_string(key->asInt32())),
                    Str(record, "Thing") + ":" + Str(record, "UnlockCode") + Str(record, "String"));
                ++keyCount;
            }
        } else if (JsonPath::getBool(thing, "Goal", false)) {
            EXPECT_EQ(Str(room, path), "Exit");
        }
    }
    // Each uid belongs to the room, the goal, a lock or a key, so 11 locks with 11 keys would make
    // 24. A key listed under two locks would be counted twice and break the sum.
    EXPECT_EQ(keyCount + LockCount(room) + 2, byUid.size()) << "room, goal, locks and keys";

    // Key kinds count the locks that used them; a lock kind is listed when
    // every one of its key kinds was used.
    JsonNode usedKey = room->asObject().get("UsedKey");
    int32_t uses = 0;
    for (const auto& [kind, count] : usedKey->asObject()) {
        uses += count->asInt32();
    }
    EXPECT_EQ(uses, static_cast<int32_t>(LockCount(room)));
    JsonNode usedLock = room->asObject().get("UsedLock");
    for (const auto& [name, kind] : Generater2::Master()->things) {
        if (!kind.unlocks || kind.unlocks->empty()) {
            continue;
        }
        // The starting value only has to exceed a real count, and it is replaced because the list
        // isn't empty. For key kinds used 3 and 0 times the least is 0, and the lock kind must be
        // absent from UsedLock.
        int32_t least = 1 << 30;
        for (const std::string& key : *kind.unlocks) {
            least = std::min(least, JsonPath::getInt(usedKey, key, 0));
        }
        EXPECT_EQ(JsonPath::getInt(usedLock, name, 0), least) << name;
        EXPECT_EQ(usedLock->asObject().hasKey(name), least > 0) << name;
    }
}

TEST_F(DriverTest, ASeedGivesTheSameRoomEveryTime) {
    LoadFixture("room.json");
    std::string first = JsonPath::objectToJson(Generater2::MakeRoomDictionary(50, 123));
    // Another generation in between and a fresh load of the catalogue show that the result depends
    // on level and seed, not on leftover state.
    Generater2::MakeRoomDictionary(7, 5);
    LoadFixture("room.json");
    std::string again = JsonPath::objectToJson(Generater2::MakeRoomDictionary(50, 123));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, JsonPath::objectToJson(Generater2::MakeRoomDictionary(50, 124)));
}

TEST_F(DriverTest, AFailedAttemptIsRetriedWithTheNextSeed) {
    // Half the exits go into a frame whose lock needs a key that fits
    // nowhere.
    Load(WithThings(Undecorated(), R"(
        "Frame2": {"Class": "Frame", "Locks": [{"Thing": "DeadLock"}]},
        "DeadLock": {"Unlocks": ["Ghost"]}, "Ghost": {},
        "Wall": {"Entrys": [{"Things": ["Crate", "Frame", "Frame2", "Shelf"], "Size": [24, 1, 1], "Step": [1, 1, 1]}]})"));
    int32_t failing = -1;
    // Looks for a seed whose chain fails while the next one finishes. Level 1 means two locks, so
    // RunChain is asked for 2 as well.
    for (int32_t seed = 0; seed < 100 && failing < 0; ++seed) {
        if (!RunChain(seed, 2, 0.01f).finished && RunChain(seed + 1, 2, 0.01f).finished) {
            failing = seed;
        }
    }
    ASSERT_GE(failing, 0);
    Generater2::LogClear();
    // Drops the output of the search above, so the text checked below comes from the driver run
    // alone.
    written.clear();
    JsonNode room = Generater2::MakeRoomDictionary(1, failing);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(JsonPath::getInt(room, "Seed", -1), failing + 1);
    // What the failed attempt had not yet written out is dropped, with the
    // line that reports the failure.
    size_t last = written.rfind("RandomSeed:");
    // Cutting at the line end compares the whole number, so seed 12 can't pass for seed 1.
    EXPECT_EQ(written.substr(last, written.find('\n', last) - last),
              "RandomSeed:" + std::to_string(failing + 1));
    EXPECT_EQ(written.find("room 生成失敗"), std::string::npos);
    EXPECT_EQ(written.find("** MakeKeyList失敗！"), std::string::npos);
}

TEST_F(DriverTest, ProgressEndsWithOneValueOfOneAfterTheWallsAreFilled) {
    LoadFixture("room.json");
    // One flag is for rooms that needed extra things on a bare wall, the other for rooms that
    // didn't. Seeds are tried until both have been seen.
    bool filled = false;
    bool direct = false;
    for (int32_t seed = 0; seed < 40 && !(filled && direct); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<float> values = Drive(1, seed);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), 1.0f);
        EXPECT_EQ(std::count(values.begin(), values.end(), 1.0f), 1);
        EXPECT_GE(Generater2::GetMinimamWallEntrys(), 1);
        // Each 0.99 stands for one filling step. A run with three of them has 6 + 3 + 1 = 10
        // values.
        size_t fills = static_cast<size_t>(std::count(values.begin(), values.end(), 0.99f));
        // 2 locks: six chain values, then the fills, then 1.
        ASSERT_EQ(values.size(), 7u + fills);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        (fills > 0 ? filled : direct) = true;
    }
    EXPECT_TRUE(filled && direct);
}

TEST_F(DriverTest, ARoomWhoseWallsCannotBeFilledIsGivenUp) {
    // Four walls, no dummies, and a chain of two locks: one wall stays bare.
    Load(WithThings(Undecorated(), R"("Room": {"Parts": [{"Thing": "Wall"}, {"Thing": "Wall"},
                                                         {"Thing": "Wall"}, {"Thing": "Wall"}]})"));
    // The fill limit is used up exactly once, so no second seed was tried: another attempt would
    // have added its own 0.99 values.
    std::vector<float> values = Drive(1, 3);
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.99f), Generater2::kMaxWallDummies);
    // The closing 1 is withheld when no room results, so the end of the routine alone doesn't mean
    // success.
    EXPECT_EQ(std::count(values.begin(), values.end(), 1.0f), 0);
    EXPECT_EQ(Generater2::roomdic, nullptr);
    EXPECT_THAT(Generater2::LastError(),
                HasSubstr("gave up at level 1, seed 3: a wall stayed empty after 300 dummies"));
    EXPECT_EQ(Generater2::MakeRoomDictionary(1, 3), nullptr);
}

TEST_F(DriverTest, RetriesAreBoundedAndTheFailureIsReported) {
    // Nothing holds the exit.
    Load(gentest::CatalogueText(R"("Room": {"Parts": [{"Thing": "Wall"}]}, "Wall": {})"));
    // The attempts fail before their first progress value, so the list stays empty. Starting at 7,
    // a thousand attempts end at seed 1006.
    std::vector<float> values = Drive(5, 7);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(Generater2::roomdic, nullptr);
    EXPECT_EQ(Generater2::LastError(),
              "Room generation gave up at level 5: 1000 attempts failed, seeds 7 to 1006");
    EXPECT_THAT(written, HasSubstr(Generater2::LastError()));
    EXPECT_EQ(Generater2::MakeRoomDictionary(5, 7), nullptr);
}

TEST_F(DriverTest, WithoutACatalogueGenerationStopsAtOnce) {
    EXPECT_FALSE(Generater2::LoadMaster("{", "broken"));
    EXPECT_EQ(Generater2::MakeRoomDictionary(3, 1), nullptr);
    EXPECT_THAT(Generater2::LastError(), HasSubstr("no catalogue is loaded"));
    EXPECT_EQ(Generater2::MakeDebugRoomDictionary("Exit", 3, 1), nullptr);
}

TEST_F(DriverTest, TheRoutineEndsAfterDeliveringTheRoom) {
    LoadFixture("room.json");
    ProgressRoutine routine = Generater2::MakeRoomDictionaryAsunc(2, 9);
    EXPECT_EQ(Generater2::roomdic, nullptr) << "nothing runs before the first resumption";
    float last = 0.0f;
    while (routine.Next()) {
        EXPECT_GE(routine.Value(), last);
        last = routine.Value();
        if (last < 1.0f) {
            // At each yield before the last the log must end on a complete line, so output shown
            // between steps isn't cut in the middle.
            EXPECT_TRUE(written.empty() || written.back() == '\n');
        }
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_TRUE(routine.Done());
    EXPECT_FALSE(routine.Next());
    EXPECT_NE(Generater2::roomdic, nullptr);
    EXPECT_EQ(JsonPath::getInt(Generater2::roomdic, "Seed", -1), 9);
}

TEST_F(DriverTest, TheDebugFormReturnsARoomWithTheKind) {
    LoadFixture("room.json");
    JsonNode room = Generater2::MakeDebugRoomDictionary("DoorFrame", 2, 4);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(JsonPath::contains(room, "Intensity"));
    EXPECT_EQ(room, Generater2::roomdic);
}

TEST_F(DriverTest, TheDebugFormFallsBackToABareRoom) {
    // No full room holds a plain card: the last lock opens with a spanner.
    Load(Undecorated());
    // Shows first that level 1 and seed 30 do give a room, so the fallback below is due to the
    // kind being absent and not to a failed generation.
    JsonNode full = Generater2::MakeRoomDictionary(1, 30);
    ASSERT_NE(full, nullptr);
    written.clear();
    JsonNode room = Generater2::MakeDebugRoomDictionary("String", 1, 30);
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room, Generater2::roomdic);
    EXPECT_FALSE(JsonPath::contains(room, "Intensity"));
    EXPECT_FALSE(JsonPath::contains(room, "LockKeys"));
    // A bare room has an ambient of 0.05 up to 0.25, well under the 0.5 or more that a full room
    // gets as 1 minus its intensity.
    float ambient = JsonPath::getFloat(room, "Ambient", -1);
    EXPECT_GE(ambient, 0.05f);
    EXPECT_LT(ambient, 0.25f);
    std::vector<JsonNode> cards = ThingsOf(room, "String");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(Str(cards[0], "String"), "XXXX");
    EXPECT_EQ(JsonPath::getInt(cards[0], "Uid", -1), 1);
    EXPECT_THAT(written, HasSubstr("Room生成成功：指定things生成失敗 String"));
}

TEST_F(DriverTest, TheDebugFormStopsRetryingWhenWholeGenerationsFail) {
    Load(gentest::CatalogueText(
        R"("Room": {"Parts": [{"Thing": "Wall"}]}, "Wall": {"Entrys": [{"Thing": "Poster"}]}, "Poster": {})"));
    JsonNode room = Generater2::MakeDebugRoomDictionary("Poster", 5, 7);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(ThingsOf(room, "Poster").size(), 1u);
    EXPECT_THAT(written, HasSubstr("Room生成失敗：再生成 7"));
    // A failed generation has already gone through a thousand seeds from 7 on, so starting again
    // at 8 would repeat nearly all of them. The bare room is built instead.
    EXPECT_EQ(written.find("Room生成失敗：再生成 8"), std::string::npos);
}

}  // namespace
