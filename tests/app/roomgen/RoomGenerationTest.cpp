// Rooms generated from the game's catalogue: every level and free play,
// solvable, every wall used, and the whole catalogue in play across rooms.
// A larger sweep is a command away: roomgen --level L --seed S --count N --check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "RoomTestSupport.h"
#include "app/roomgen/RoomCheck.h"
#include "generator/Catalogue.h"
#include "generator/Randomizer.h"
#include "generator/ThingInfo.h"

using namespace room_test;

namespace {

// Generates rooms from the game's own catalogue and hands each to CheckRoom. The catalogue is
// loaded once for the suite, before the first call of MakeRoomDictionary.
class RoomGenerationTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { LoadGameCatalogue(); }

    // Each problem starts on a new line, so the list stands below the text gtest prints before it.
    static std::string Problems(const RoomCheck& check) {
        std::string text;
        for (const std::string& p : check.problems) {
            text += "\n  " + p;
        }
        return text;
    }
};

TEST_F(RoomGenerationTest, EveryLevelAndFreePlayGiveSolvableRooms) {
    // GoalLevel wants a randomizer, but this is not the one the rooms are made with. The
    // comparison below therefore holds only while the goal for levels 1 to 100 does not depend on
    // what is drawn.
    RandomizerXorshift unused(0);
    for (int level = 0; level <= 100; ++level) {
        // Three seeds far apart for each level: level 10 takes 11, 1130 and 70071. Over 101 levels
        // that makes 303 rooms.
        for (int seed : {level + 1, 1000 + 13 * level, 70001 + 7 * level}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            JsonNode room = Generater2::MakeRoomDictionary(level, seed);
            ASSERT_TRUE(room) << Generater2::LastError();
            RoomCheck check = CheckRoom(room);
            EXPECT_TRUE(check.Ok()) << Problems(check);
            if (level == 0) {
                // Free play draws its lock count.
                EXPECT_GE(check.facts.locks, 10);
                EXPECT_LE(check.facts.locks, 14);
            } else {
                EXPECT_EQ(check.facts.locks, Generater2::GoalLevel(level, unused));
            }
        }
    }
}

TEST_F(RoomGenerationTest, FiftyRoomsFromLevelThirtyUseEveryLockKeyAndHint) {
    std::map<std::string, int> lockKinds;
    std::map<std::string, int> keyKinds;
    std::map<std::string, int> kinds;
    std::set<std::string> mechanisms;
    for (int seed = 1; seed <= 50; ++seed) {
        // Spreads the rooms over levels 30 to 100: seed 1 gives level 67 and seed 2 gives 33. As
        // 71 is prime, the 50 seeds land on 50 different levels.
        int level = 30 + (seed * 37) % 71;
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        JsonNode room = Generater2::MakeRoomDictionary(level, seed);
        ASSERT_TRUE(room) << Generater2::LastError();
        RoomCheck check = CheckRoom(room);
        ASSERT_TRUE(check.Ok()) << Problems(check);
        for (const auto& [k, n] : check.facts.lockKinds) {
            lockKinds[k] += n;
        }
        for (const auto& [k, n] : check.facts.keyKinds) {
            keyKinds[k] += n;
        }
        for (const auto& [k, n] : check.facts.kinds) {
            kinds[k] += n;
        }
        for (const auto& [codeType, n] : check.facts.codeTypes) {
            // A code type that starts with none of the words counts as an item lock, the same rule
            // the catalogue test uses for key names.
            std::string m = "Item";
            for (const char* word : {"Number", "Code", "Slider", "Color", "Mark"}) {
                if (codeType.starts_with(word)) {
                    m = word;
                }
            }
            mechanisms.insert(m);
        }
    }
    EXPECT_THAT(mechanisms,
                testing::UnorderedElementsAre("Number", "Code", "Slider", "Color", "Mark", "Item"));
    const Generater2::Catalogue& master = *Generater2::Master();
    for (const auto& [name, kind] : master.things) {
        if (!kind.unlocks) {
            continue;
        }
        // Indexing the map adds a zero for a kind that was never seen, so a missing kind fails
        // here with its name.
        EXPECT_GT(lockKinds[name], 0) << "lock kind " << name;
        for (const std::string& key : *kind.unlocks) {
            EXPECT_GT(keyKinds[key], 0) << "key kind " << key;
        }
    }
    std::vector<std::string> hints = {"String", "Picture", "PictureDummy"};
    // Colour and slider hints are read from the catalogue, so a hint added there must also turn up
    // in these fifty rooms. If it is too rare for that, this test fails although each room is
    // solvable.
    hints.insert(hints.end(), master.colorHints.begin(), master.colorHints.end());
    hints.insert(hints.end(), master.sliderHints.begin(), master.sliderHints.end());
    for (const char* item : {"Gem", "Crystal", "Hourglass", "Dynamite"}) {
        hints.push_back(item);
    }
    for (const std::string& name : hints) {
        EXPECT_GT(kinds[name], 0) << name;
    }
}

}  // namespace
