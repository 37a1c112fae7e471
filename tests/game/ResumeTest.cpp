// A level left unfinished is kept in the settings and replayed onto the same
// generated room; a level that ends leaves nothing to resume.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "GameTestSupport.h"
#include "game/LevelResume.h"
#include "game/ResumeRecord.h"
#include "json/JsonPath.h"
#include "room/GetableScript.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/ThingScript.h"

namespace {

constexpr int kLevel = 3;
constexpr int kSeed = 4242;

class ResumeTest : public GameFixture {
  protected:
    // A generated room of level 3 (seed 4242), started.
    void StartLevel() {
        game->gameLevel = kLevel;
        // The seed is set for this one SetupRoomAll and then put back to -1, the same value a
        // resumed game shows once its room is built.
        game->genRoomSeed = kSeed;
        game->SetupRoomAll();
        game->genRoomSeed = -1;
        game->GameStart();
        ASSERT_TRUE(game->keylockarr.has_value());
    }

    // Opens the settings file anew on each call, so it also works while no scene is open. No
    // record and a record that FromJson refuses both come back as nullopt.
    std::optional<ResumeRecord> OnDisk() const {
        const std::string text =
            engine::SettingsStore(dir_ / "settings.json").GetString(ResumeRecord::kSettingsKey, "");
        if (text.empty()) {
            return std::nullopt;
        }
        return ResumeRecord::FromJson(text, nullptr);
    }

    // The first lock of the room with a target that opens, by uid order.
    LockScript* FirstLock() const {
        for (const auto& [uid, t] : *game->keylockarr) {
            if (t && t->locks && t->locks->target) {
                return t->locks;
            }
        }
        return nullptr;
    }
    // A key lying in the room (not a gem): one of `lock`'s keys, or with
    // `ofLock` false one that serves another lock.
    GetableScript* FirstKey(const LockScript* lock = nullptr, bool ofLock = false) const {
        // Stays empty without a lock, so the default arguments accept a key of any lock, while
        // `ofLock` true without a lock can find nothing.
        std::set<int32_t> keys;
        if (lock) {
            Kesto::Util::JsonNode list = Kesto::Util::JsonPath::getList(
                (*game->keylockarr)[0]->raw, "LockKeys." + std::to_string(lock->Uid) + ".keys");
            for (const auto& k : list ? list->asArray() : Kesto::Util::JsonArray{}) {
                keys.insert(Kesto::Util::JsonPath::objectToInt(k, -1));
            }
        }
        for (const auto& [uid, t] : *game->keylockarr) {
            // The uid test skips the room itself. With lock keys {12, 15}, uid 12 counts 1 and
            // passes only for `ofLock` true, while uid 13 counts 0 and passes only for false.
            if (uid > 0 && t && t->getable && !t->getable->isGet &&
                keys.count(uid) == (ofLock ? 1u : 0u) &&
                !Kesto::Util::JsonPath::getBool(t->getable->getable->raw, "IsGem", false)) {
                return t->getable;
            }
        }
        return nullptr;
    }
    // What still lies in the room to be taken.
    std::multiset<std::string> ItemsInRoom() const {
        // Names rather than pointers, so that lists taken before and after a rebuild of the room
        // can be compared; a multiset, because several items may share a name.
        std::multiset<std::string> out;
        for (GetableScript* g :
             (*game->keylockarr)[0]->gameObject().GetComponentsInChildren<GetableScript>(true)) {
            if (!g->isGet) {
                out.insert(g->gameObject().name());
            }
        }
        return out;
    }
    // Walks the slot bar slot by slot and each stack in its own order, so comparing two results
    // also compares where the items lie, not just which are held.
    std::vector<int32_t> HeldNumbers() const {
        std::vector<int32_t> out;
        for (const auto& slot : game->items) {
            for (GetableScript* g : slot) {
                out.push_back(LevelResume::ThingNumber(g->thing));
            }
        }
        return out;
    }
};

TEST_F(ResumeTest, ALockOpenedAndAnItemTakenAreOnDiskTheNextFrameAndSurviveAQuit) {
    StartLevel();
    EXPECT_FALSE(OnDisk()) << "nothing happened yet";
    GetableScript* key = FirstKey();
    LockScript* lock = FirstLock();
    ASSERT_NE(key, nullptr);
    ASSERT_NE(lock, nullptr);

    ASSERT_TRUE(key->DoGet(false));
    // Taking the key does not have to write the record at once: the test grants one frame before
    // it looks at the disk.
    Frames(1);
    std::optional<ResumeRecord> r = OnDisk();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->level, kLevel);
    EXPECT_EQ(r->seed, kSeed);
    EXPECT_EQ(r->held, HeldNumbers());
    EXPECT_THAT(r->taken, ::testing::Contains(LevelResume::ThingNumber(key->thing)));

    lock->OnUnlock();
    Frames(1);
    r = OnDisk();
    ASSERT_TRUE(r);
    EXPECT_THAT(r->opened, ::testing::ElementsAre(lock->Uid));

    // The window closes: the clock as it stands goes with the rest.
    game->time = 123.5f;
    game->hintItem = 1;
    game->starNum = 2;
    game->timeItem = 5;
    // Nothing is taken or opened after the counters were changed, and the frame that handles this
    // event is the only one run before they are read back.
    engine::InputEvent quit;
    quit.type = engine::InputEvent::Type::Quit;
    engine_->InjectInput(quit);
    Frames(1);
    r = OnDisk();
    ASSERT_TRUE(r);
    // The clock may still move during the quit frame. One frame is 1/60 s, about 0.017, which the
    // tolerance of 0.1 covers.
    EXPECT_NEAR(r->time, 123.5f, 0.1f);
    EXPECT_EQ(r->hintItem, 1);
    EXPECT_EQ(r->stars, 2);
    EXPECT_EQ(r->timeItem, 5);
    // Whatever the teardown does after the quit, the record stays.
    game->SetupRoomClear();
    CloseScene();
    EXPECT_TRUE(OnDisk());
}

TEST_F(ResumeTest, ARestoreReproducesTheOpenedLocksHeldItemsAndClock) {
    StartLevel();
    LockScript* lock = FirstLock();
    ASSERT_NE(lock, nullptr);
    // Two keys with different fates: this one belongs to the lock and is used up by it, the other
    // serves another lock and must still be held after the restore.
    GetableScript* used = FirstKey(lock, true);
    GetableScript* kept = FirstKey(lock, false);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(kept, nullptr);
    // The uid is kept because the lock object goes with its scene; the rebuilt room has a new
    // object under the same uid.
    const int32_t lockUid = lock->Uid;
    ASSERT_TRUE(used->DoGet(false));
    ASSERT_TRUE(kept->DoGet(false));
    lock->OnUnlock();  // deletes the used key from the slot bar
    Frames(30);
    const std::multiset<std::string> inRoom = ItemsInRoom();
    // Set after the last frame before the scene closes. No frame runs after the restore either, so
    // the clock can be compared with exactly 200 below.
    game->time = 200;
    game->hintItem = 2;
    game->starNum = 1;
    const std::vector<int32_t> held = HeldNumbers();
    // With nothing held, the later comparison of held items would pass without showing anything.
    ASSERT_FALSE(held.empty());
    const ResumeRecord before = LevelResume::Capture(*game);
    CloseScene();  // killed: the teardown keeps the clock

    OpenScene();
    engine::LogCapture log;
    // The order matters: Arm puts the stored level and seed on the controller, SetupRoomAll builds
    // the room from them, and GameStart replays the record onto that room.
    ASSERT_TRUE(LevelResume::Arm(*game));
    EXPECT_EQ(game->gameLevel, kLevel);
    EXPECT_EQ(game->genRoomSeed, kSeed);
    game->SetupRoomAll();
    EXPECT_EQ(game->genRoomSeed, -1) << "the stored seed served the resumed room only";
    // Drops the sounds made so far, so the check for silence below covers GameStart alone.
    engine_->headless().audio.Clear();
    game->GameStart();
    EXPECT_TRUE(log.Contains("resumed"));

    LockScript* again = (*game->keylockarr)[lockUid]->locks;
    EXPECT_TRUE(again->unlock);
    EXPECT_TRUE(again->target->IsOpen());
    EXPECT_FALSE(OpenableScript::IsBussy()) << "opened without its animation";
    EXPECT_EQ(game->keylockarrbit[static_cast<size_t>(lockUid)], GameScript::KeyLockStates::Unlock);
    EXPECT_EQ(HeldNumbers(), held);
    EXPECT_EQ(ItemsInRoom(), inRoom) << "the used key is gone, not back in its place";
    EXPECT_EQ(game->time, 200);
    EXPECT_EQ(game->hintItem, 2);
    EXPECT_EQ(game->GetStarCount(), 1);
    EXPECT_TRUE(engine_->headless().audio.names().empty()) << "the replay is silent";
    // Captured again from the resumed level: the same lists must come out, so a second
    // interruption would store the same progress as the first.
    ResumeRecord after = LevelResume::Capture(*game);
    EXPECT_EQ(after.opened, before.opened);
    EXPECT_EQ(after.held, before.held);
    EXPECT_EQ(after.taken, before.taken);
    EXPECT_EQ(after.room, before.room);
}

TEST_F(ResumeTest, EveryWayALevelEndsLeavesNoOffer) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; the
        // controller is passed in, as every case runs on a newly opened scene.
        void (*end)(GameScript&);
    };
    const Case cases[] = {
        {"exit", [](GameScript& g) { g.GameEvent(nullptr, "Exit"); }},
        {"game over", [](GameScript& g) { g.StartOver(); }},
        {"left from the pause menu", [](GameScript& g) { g.SetupRoomClear(); }},
    };
    for (const Case& c : cases) {
        StartLevel();
        game->time = 50;
        // Taking a key puts a record on disk. Without one there, its absence after the level ends
        // would prove nothing.
        ASSERT_TRUE(FirstKey()->DoGet(false));
        Frames(1);
        ASSERT_TRUE(OnDisk()) << c.name;
        c.end(*game);
        EXPECT_FALSE(OnDisk()) << c.name;
        CloseScene();  // and a teardown afterwards writes nothing back
        EXPECT_FALSE(OnDisk()) << c.name;
        OpenScene();
    }
}

TEST_F(ResumeTest, ACorruptOrStaleRecordIsDroppedWithAWarning) {
    StartLevel();
    // A record captured from a real level, so that each variant made from it is wrong in one field
    // only and is refused for that field.
    ResumeRecord good = LevelResume::Capture(*game);
    CloseScene();
    ResumeRecord unknownLock = good;
    unknownLock.opened = {9999};
    ResumeRecord otherRoom = good;
    otherRoom.room = "1-0000000000000000";
    ResumeRecord unknownItem = good;
    unknownItem.held = {-1};
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"Level\":"},
        {"a list", "[1,2]"},
        {"wrong kinds", "{\"Version\":1,\"Level\":\"3\"}"},
        {"another version", "{\"Version\":7}"},
        {"no such level",
         [&] {
             ResumeRecord r = good;
             r.level = 500;
             return r.ToJson();
         }()},
        {"an unknown lock", unknownLock.ToJson()},
        {"another room", otherRoom.ToJson()},
        {"an unknown item", unknownItem.ToJson()},
    };
    for (const auto& [name, text] : cases) {
        // Written while no engine is running; OpenScene then starts one on a file that already
        // holds the bad text.
        engine::SettingsStore(dir_ / "settings.json").SetString(ResumeRecord::kSettingsKey, text);
        OpenScene();
        engine::LogCapture log;
        // Either outcome is accepted. Arm may refuse the text at once, or let the room be built,
        // and then the level must start with a full clock and empty slots. The warning and the
        // removal from disk are required both ways.
        if (LevelResume::Arm(*game)) {
            game->SetupRoomAll();
            game->GameStart();
            EXPECT_EQ(game->time, game->maxTime) << name << ": the level starts afresh";
            EXPECT_TRUE(HeldNumbers().empty()) << name;
        }
        EXPECT_TRUE(log.Contains("settings \"Resume\"")) << name;
        EXPECT_FALSE(OnDisk()) << name;
        CloseScene();
    }
    OpenScene();
}

TEST_F(ResumeTest, ItemsSetIntoAMarkLockGoBackIntoItsSlots) {
    // Pieces of one kind stack in the slot bar: one held beside one set into
    // the lock must not come back in both places.
    struct Case {
        const char* name;
        // The first `placed` pieces are set into the lock and the next `held` ones stay in the
        // slot bar. Each case adds up to two, the number of pieces collected below.
        size_t placed, held;
    };
    const Case cases[] = {
        {"two set into the lock", 2, 0},
        {"one set into the lock, one of its kind held", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->gameLevel = 20;
        game->genRoomSeed = 1;  // a room with three-slot mark locks
        game->SetupRoomAll();
        game->genRoomSeed = -1;
        game->GameStart();
        LockScript* mark = nullptr;
        for (const auto& [uid, t] : *game->keylockarr) {
            // At least three slots are required so that two pieces cannot fill the lock: it has to
            // be still locked after the restore.
            if (!mark && t && t->locks && t->locks->Type == LockScript::LockType::Mark &&
                t->locks->Slots.size() >= 3) {
                mark = t->locks;
            }
        }
        ASSERT_NE(mark, nullptr);
        const int32_t markUid = mark->Uid;
        std::vector<GetableScript*> pieces;
        for (GetableScript* g :
             (*game->keylockarr)[0]->gameObject().GetComponentsInChildren<GetableScript>(true)) {
            // A piece fits this lock when its object name equals the lock's UnlockCode.
            if (g->gameObject().name() == mark->UnlockCode && pieces.size() < 2) {
                pieces.push_back(g);
            }
        }
        ASSERT_EQ(pieces.size(), 2u);
        // Slot numbers are copied because they stay valid for the rebuilt lock, while the anchors
        // belong to the scene about to be closed.
        std::vector<int> slots;
        for (const auto& [slot, anchor] : mark->Slots) {
            slots.push_back(slot);
        }
        for (size_t i = 0; i < c.placed + c.held; ++i) {
            ASSERT_TRUE(pieces[i]->DoGet(false));
            // In the case of one placed and one held, piece 0 is taken and set into slots[0], and
            // piece 1 is taken and left in the slot bar.
            if (i < c.placed) {
                mark->OnSwitch(slots[i], pieces[i]);
            }
        }
        Frames(1);
        ASSERT_TRUE(OnDisk());
        const ResumeRecord before = *OnDisk();
        EXPECT_EQ(before.placed.size(), c.placed);
        EXPECT_EQ(before.held.size(), c.held);
        const std::multiset<std::string> inRoom = ItemsInRoom();
        CloseScene();

        OpenScene();
        ASSERT_TRUE(LevelResume::Arm(*game));
        game->SetupRoomAll();
        game->GameStart();
        LockScript* again = (*game->keylockarr)[markUid]->locks;
        EXPECT_FALSE(again->unlock);
        ASSERT_EQ(again->SlotsEntry.size(), c.placed);
        for (size_t i = 0; i < c.placed; ++i) {
            GetableScript* g = again->SlotsEntry[slots[i]].get();
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->gameObject().name(), again->UnlockCode);
            // Being listed in SlotsEntry is not enough: the piece must also hang under the anchor
            // of its own slot in the rebuilt room.
            EXPECT_TRUE(g->transform().IsChildOf(&again->Slots[slots[i]]->transform()));
        }
        EXPECT_EQ(HeldNumbers(), before.held) << "set into the lock, not back in the slot bar";
        EXPECT_EQ(ItemsInRoom(), inRoom);
        const ResumeRecord after = LevelResume::Capture(*game);
        EXPECT_EQ(after.placed, before.placed);
        EXPECT_EQ(after.held, before.held);
        CloseScene();
        // The settings still belong to the same directory, but the next case does not call Arm
        // before building its room, so it starts from level 20 and seed 1 again.
        OpenScene();
    }
}

TEST(ResumeRecordTest, TextRoundTrip) {
    ResumeRecord r;
    r.level = 12;
    r.seed = 99;
    r.room = "120-00ff";
    r.time = 301.25f;
    r.elapsed = 17.5f;
    r.hintItem = 4;
    r.timeItem = 2;
    r.stars = 3;
    // The lists are unsorted and `held` repeats 41, so the text must keep both order and
    // duplicates. The fractions .25 and .5 are exact in binary, which lets the floats be compared
    // for equality.
    r.opened = {5, 2};
    r.held = {40, 41, 41};
    r.placed = {{7, 1, 60}};
    r.taken = {40, 41, 60, 3};
    std::string error;
    EXPECT_EQ(ResumeRecord::FromJson(r.ToJson(), &error), r) << error;
    // Every other member has an acceptable kind of value, so the refusal must come from the
    // negative time, and the error has to name that member.
    const std::string negativeTime =
        "{\"Version\":1,\"Level\":1,\"Seed\":1,\"Room\":\"\","
        "\"Time\":-4,\"Elapsed\":0,\"HintItem\":0,\"TimeItem\":0,"
        "\"Stars\":0,\"Opened\":[],\"Held\":[],\"Placed\":[],"
        "\"Taken\":[]}";
    EXPECT_FALSE(ResumeRecord::FromJson(negativeTime, &error));
    EXPECT_THAT(error, ::testing::HasSubstr("\"Time\""));
}

}  // namespace
