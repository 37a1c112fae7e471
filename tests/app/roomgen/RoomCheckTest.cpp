/*
 * Tests CheckRoom from both sides: a generated room must pass, and a room with a planted fault
 * must be reported with the matching problem. One level 10 room is generated for the suite and
 * kept as JSON text; each test and each fault case parses that text again, so an edit never
 * reaches the next case. Faults are planted by changing the room tree or its lock table directly,
 * mostly through the helpers of RoomTestSupport.h.
 */
#include "app/roomgen/RoomCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "json/JsonReader.h"

using namespace room_test;
using Kesto::Util::JsonValue;
using testing::HasSubstr;

namespace {

// The thing a lock keeps shut: the piece it is mounted on, or itself.
JsonNode ContainerOf(const JsonNode& room, int lockUid) {
    // A lock held in a "Locks" array closes the piece that owns the array, so its parent is the
    // container. Any other lock, such as a door with its own dial, is itself the record that holds
    // things.
    Placed lock = ByUid(room, lockUid);
    return lock.member == "Locks" ? lock.parent : lock.record;
}

class RoomCheckTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        LoadGameCatalogue();
        JsonNode room = Generater2::MakeRoomDictionary(10, 3);
        // A failed generation leaves this empty instead of stopping here; SetUp then fails each
        // test with the generator's last error.
        base_ = room ? JsonPath::objectToJson(room) : "";
    }

    // A copy of the sound room that shares nothing with it.
    static JsonNode FreshRoom() { return Kesto::Util::ParseJson(base_, "room"); }

    void SetUp() override {
        ASSERT_FALSE(base_.empty()) << Generater2::LastError();
        room_ = FreshRoom();
    }

    static std::string Problems(const RoomCheck& check) {
        std::string text;
        for (const std::string& p : check.problems) {
            text += p + "\n";
        }
        return text;
    }

    static std::string base_;
    JsonNode room_;
};

std::string RoomCheckTest::base_;

TEST_F(RoomCheckTest, AGeneratedRoomPasses) {
    RoomCheck check = CheckRoom(room_);
    EXPECT_TRUE(check.Ok()) << Problems(check);
    EXPECT_EQ(check.facts.locks, 11);
    EXPECT_EQ(check.facts.wallEntries.size(), 4u);
    EXPECT_EQ(check.facts.kinds["Exit"], 1);
    // One lock may take several keys, so keys can outnumber locks but not fall below them.
    EXPECT_GE(check.facts.keys, check.facts.locks);
}

// Each case plants one fault into a copy of a sound room.
TEST_F(RoomCheckTest, FindsPlantedFaults) {
    struct Case {
        const char* name;
        std::function<void(const JsonNode& room)> plant;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"key behind its own lock",
         [](const JsonNode& room) {
             // LockUids lists the exit's lock first, so index 1 is the lock made right after it.
             int lock = LockUids(room)[1];
             Placed key = ByUid(room, KeyUids(room, lock)[0]);
             // Detach erases every entry equal to the record, so it has to run before AddEntry.
             // The other way round, a key that goes back into the same list would vanish from the
             // room.
             Detach(key);
             AddEntry(ContainerOf(room, lock), key.record);
         },
         "is hidden behind its own lock"},
        {"key of the first lock to open behind the exit's lock",
         [](const JsonNode& room) {
             // Locks are made from the exit backwards: back() is the first to open and front() is
             // the exit's, the last to open.
             std::vector<int> locks = LockUids(room);
             Placed key = ByUid(room, KeyUids(room, locks.back())[0]);
             Detach(key);
             AddEntry(ContainerOf(room, locks.front()), key.record);
         },
         "still shut when it is needed"},
        {"furniture with the first lock to open moved behind the exit's lock",
         [](const JsonNode& room) {
             std::vector<Placed> all = AllPlaced(room);
             // A Placed knows only its direct parent. This map leads from a parent record to its
             // own Placed, so the loop below can climb further up.
             std::map<const JsonValue*, Placed> byRecord;
             for (const Placed& p : all) {
                 byRecord[p.record.get()] = p;
             }
             Placed p = ByUid(room, LockUids(room).back());
             // Climbs until the parent is a wall, which leaves p as the whole piece on the wall
             // with the lock somewhere inside. It relies on the lock being below a "Wall" record.
             while (JsonPath::getString(p.parent, "Thing") != "Wall") {
                 p = byRecord[p.parent.get()];
             }
             Detach(p);
             p.record->asObject().set("Outside", JsonValue::Bool(false));
             AddEntry(ContainerOf(room, LockUids(room).front()), p.record);
         },
         "cannot be reached before"},
        {"a dial lock box nobody gave a code",
         [](const JsonNode& room) {
             // The box goes into the tree without a row in "LockKeys", so its lid has no code. The
             // message names the lid by its Iid, 9001.
             AddEntry(ByKind(room, "Wall").record,
                      Kesto::Util::ParseJson(R"({"Thing": "LockBox", "Iid": 9000,
                          "Pos": [100, 0, 0],
                          "Parts": [{"Thing": "LockBoxLid", "Iid": 9001}]})"));
         },
         "LockBoxLid #9001 was given no code and can never open"},
        {"an empty wall",
         [](const JsonNode& room) {
             JsonNode wall = JsonPath::getList(room, "Parts")->asArray()[0];
             wall->asObject().set("Entrys", JsonValue::Array());
         },
         "wall 0 holds nothing"},
        {"two things in one place",
         [](const JsonNode& room) {
             JsonNode wall = ByKind(room, "Wall").record;
             // The copy keeps the position of the first entry, so both claim the same place.
             JsonNode first = JsonPath::getList(wall, "Entrys")->asArray()[0];
             AddEntry(wall, JsonPath::copyObject(first));
         },
         "overlap in Wall"},
        {"a kind the catalogue lacks",
         [](const JsonNode& room) {
             ByKind(room, "Dynamite")
                 .record->asObject()
                 .set("Thing", JsonValue::String("Spaceship"));
         },
         "no kind \"Spaceship\""},
        {"an exit that is not the goal",
         [](const JsonNode& room) {
             ByKind(room, "Exit").record->asObject().set("Goal", JsonValue::Bool(false));
         },
         "is not the goal"},
        {"a room without its lock table",
         [](const JsonNode& room) { room->asObject().set("LockKeys", JsonValue::String("")); },
         "no \"LockKeys\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room_ = FreshRoom();
        c.plant(room_);
        RoomCheck check = CheckRoom(room_);
        // One fault can cause further problems, so the expected text only has to appear somewhere
        // in the list.
        EXPECT_THAT(Problems(check), HasSubstr(c.expected));
    }
}

TEST_F(RoomCheckTest, RejectsWhatIsNoRoom) {
    for (const char* text : {R"({"Thing": "Wall"})", "[]"}) {
        SCOPED_TRACE(text);
        RoomCheck check = CheckRoom(Kesto::Util::ParseJson(text));
        // Exactly one problem: the check stops at a wrong root and does not go on to list what
        // else is absent.
        ASSERT_EQ(check.problems.size(), 1u);
        EXPECT_THAT(check.problems[0], HasSubstr("not a \"Room\" record"));
    }
    EXPECT_FALSE(CheckRoom(nullptr).Ok());
}

}  // namespace
