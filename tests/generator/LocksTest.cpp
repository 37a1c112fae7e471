/*
 * Checks the chain of locks and keys that MakeLockAndKeys builds in front of a goal. A test loads
 * a catalogue, runs one seeded chain through RunChain, then reads the finished room tree. Locks
 * are put in order by Uid and joined to their keys through the context's Uids table, so table and
 * tree must agree. The catalogue is shared by the whole generator and has to be loaded before a
 * chain is run. What depends on chance is checked over several seeds.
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

using gentest::Chain;
using gentest::GeneratorTest;
using gentest::JsonNode;
using gentest::JsonPath;
using gentest::LocksOf;
using gentest::RunChain;
using gentest::Str;
using gentest::ThingsOf;
using gentest::WithThings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives -1 for a thing without a Uid, so only things that have one may be used to index Uids after
// the cast to size_t.
int32_t Uid(const JsonNode& thing) {
    return JsonPath::getInt(thing, "Uid", -1);
}

// The key records of a lock, through its "LockKeys" entry.
std::vector<JsonNode> KeysOf(const Chain& chain, const JsonNode& lock) {
    std::map<int32_t, JsonNode> byUid;
    for (const JsonNode& thing : ThingsOf(chain.room)) {
        if (JsonPath::contains(thing, "Uid")) {
            byUid[Uid(thing)] = thing;
        }
    }
    std::vector<JsonNode> keys;
    // A lock's slot in Uids holds an object whose keys member lists uids, while a room, goal or
    // item key has a plain string there, so the argument must be a lock.
    JsonNode list = chain.ctx->Uids[static_cast<size_t>(Uid(lock))]->asObject().get("keys");
    for (const JsonNode& uid : list->asArray()) {
        // The list order is kept, so index 0 is the lock's first key, whose container the next
        // lock closes. A uid missing from the tree would give a null node.
        keys.push_back(byUid[uid->asInt32()]);
    }
    return keys;
}

// Locks in chain order: the goal's first, then each lock that closes the
// container of the previous lock's first key.
std::vector<JsonNode> ChainOrder(const Chain& chain) {
    std::vector<JsonNode> locks = LocksOf(chain.room);
    // Uids are handed out as the chain grows, so a lower one means a lock closer to the goal.
    // LocksOf alone gives tree order, which depends on where the containers stand.
    std::sort(locks.begin(), locks.end(),
              [](const JsonNode& a, const JsonNode& b) { return Uid(a) < Uid(b); });
    return locks;
}

// SetUp only reads the fixture text, so a test has to call Load or LoadWith before it runs a
// chain.
class LocksTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        base = gentest::ReadFixture("chain.json");
    }
    void LoadWith(std::string_view members) { Load(WithThings(base, members)); }
    std::string base;
};

TEST_F(LocksTest, ProgressRunsThroughEachLockOfTheChain) {
    Load(base);
    Chain chain = RunChain(3, 3);
    ASSERT_TRUE(chain.finished) << AllLog();
    // A lock reports at 0.1, 0.5 and 0.9 of its own share. With 3 locks the second gives 1.1 / 3,
    // 1.5 / 3 and 1.9 / 3, and the closing 1.0 makes ten values. The comparison is exact, so the
    // same float arithmetic is needed here as in the generator.
    std::vector<float> expected;
    for (int count = 0; count < 3; ++count) {
        for (float part : {0.1f, 0.5f, 0.9f}) {
            expected.push_back((static_cast<float>(count) + part) / 3.0f);
        }
    }
    expected.push_back(1.0f);
    EXPECT_EQ(chain.values, expected);

    // A goal without locks is only placed.
    Chain none = RunChain(3, 0);
    EXPECT_THAT(none.values, ElementsAre(1.0f));
    EXPECT_TRUE(LocksOf(none.room).empty());
    EXPECT_TRUE(JsonPath::getBool(ThingsOf(none.room, "Exit").at(0), "Goal", false));
}

TEST_F(LocksTest, EachLockClosesTheNearestLockableHolderOfTheLastKey) {
    Load(base);
    for (int32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Chain chain = RunChain(seed * 7919, 4);
        ASSERT_TRUE(chain.finished) << AllLog();
        std::vector<JsonNode> locks = ChainOrder(chain);
        ASSERT_EQ(locks.size(), 4u);
        JsonNode exit = ThingsOf(chain.room, "Exit").at(0);
        EXPECT_EQ(chain.ctx->ParentOf(locks[0]), chain.ctx->ParentOf(exit)) << "the frame";
        // From the second lock on, the lock before fixes the place: take its first key, climb to
        // the nearest holder that can be locked, and expect the new lock there.
        for (size_t j = 1; j < locks.size(); ++j) {
            JsonNode key = KeysOf(chain, locks[j - 1]).at(0);
            EXPECT_EQ(chain.ctx->ParentOf(locks[j]), chain.ctx->GetLockableInParent(key));
        }
        // Locked containers are sealed: the lock's owner offers no slots.
        for (const JsonNode& lock : locks) {
            EXPECT_EQ(chain.ctx->EntryStack.Find(chain.ctx->ParentOf(lock).get()), nullptr);
        }
    }
}

TEST_F(LocksTest, TheLeastUsedLockKindIsChosenAndItemKeysCarryThePosition) {
    Load(base);
    for (int32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 104729));
        Chain chain = RunChain(seed * 104729, 3);
        ASSERT_TRUE(chain.finished) << AllLog();
        std::vector<JsonNode> locks = ChainOrder(chain);
        ASSERT_EQ(locks.size(), 3u);
        // The first lock uses up one kind once, so the unused kind must win the second time. The
        // third lock is not compared, because PadLock and Latch are then level.
        EXPECT_NE(Str(locks[0], "Thing"), Str(locks[1], "Thing")) << "seed " << seed;
        for (size_t j = 0; j < locks.size(); ++j) {
            // The number is the lock's place in the chain: a PadLock at index 0 has the code
            // Spanner0 and a key of that name, and a Latch at index 1 has Pin1.
            std::string key = Str(locks[j], "Thing") == "PadLock" ? "Spanner" : "Pin";
            EXPECT_EQ(Str(locks[j], "CodeType"), "Item");
            EXPECT_EQ(Str(locks[j], "UnlockCode"), key + std::to_string(j));
            std::vector<JsonNode> keys = KeysOf(chain, locks[j]);
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(Str(keys[0], "Thing"), key);
            EXPECT_EQ(Str(keys[0], "Name"), key + std::to_string(j));
        }
    }
}

TEST_F(LocksTest, LocksAndTheirKeysShareAColourThatStepsPerKeyKind) {
    Load(base);
    const std::vector<std::string> palette{"Red", "Blue", "Green", "Yellow"};
    Chain chain = RunChain(77, 6);
    ASSERT_TRUE(chain.finished) << AllLog();
    // Palette positions are collected per lock kind. Each kind here takes one kind of key, so this
    // is the same as stepping per key kind.
    std::map<std::string, std::vector<size_t>> steps;
    for (const JsonNode& lock : ChainOrder(chain)) {
        std::string colour = Str(lock, "Color");
        for (const JsonNode& key : KeysOf(chain, lock)) {
            EXPECT_EQ(Str(key, "Color"), colour);
        }
        auto at = std::find(palette.begin(), palette.end(), colour);
        ASSERT_NE(at, palette.end());
        steps[Str(lock, "Thing")].push_back(static_cast<size_t>(at - palette.begin()));
    }
    for (const auto& [kind, indexes] : steps) {
        for (size_t i = 1; i < indexes.size(); ++i) {
            // The step wraps, so Yellow at 3 is followed by Red at (3 + 1) % 4 = 0. The first
            // colour of a kind is left open.
            EXPECT_EQ(indexes[i], (indexes[i - 1] + 1) % 4) << kind;
        }
    }
    EXPECT_EQ(chain.ctx->UsedKeyCount("Spanner") + chain.ctx->UsedKeyCount("Pin"), 6);
}

TEST_F(LocksTest, LockKeysTableIndexesEveryUid) {
    Load(base);
    Chain chain = RunChain(5, 3);
    ASSERT_TRUE(chain.finished);
    ASSERT_EQ(chain.ctx->Uids.size(), static_cast<size_t>(chain.ctx->uidCount));
    // RunChain writes slot 0 itself, so this shows that building the chain leaves it alone.
    EXPECT_EQ(chain.ctx->Uids[0]->asString(), "Room");
    EXPECT_EQ(chain.ctx->Uids[1]->asString(), "Exit");
    for (const JsonNode& lock : ChainOrder(chain)) {
        JsonNode entry = chain.ctx->Uids[static_cast<size_t>(Uid(lock))];
        // A lock's code joins its kind and its unlock code, as in PadLock:Spanner0. An item key's
        // entry stops after the colon.
        EXPECT_EQ(Str(entry, "code"), Str(lock, "Thing") + ":" + Str(lock, "UnlockCode"));
        for (const JsonNode& key : KeysOf(chain, lock)) {
            EXPECT_EQ(chain.ctx->Uids[static_cast<size_t>(Uid(key))]->asString(),
                      Str(key, "Thing") + ":");
        }
    }
}

TEST_F(LocksTest, PlainNumberLocksShowTheirCodeOnOneCard) {
    // The digit in Number4 does not set the code length. SlotNum does, so the Latch gets three
    // characters and the PadLock four.
    LoadWith(
        R"("PadLock": {"Unlocks": ["Number"], "SlotNum": 4}, "Latch": {"Unlocks": ["Number4"], "SlotNum": 3})");
    for (int32_t seed = 0; seed < 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Chain chain = RunChain(seed, 3, 0.5f);
        ASSERT_TRUE(chain.finished) << AllLog();
        for (const JsonNode& lock : ChainOrder(chain)) {
            std::vector<JsonNode> keys = KeysOf(chain, lock);
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(Str(keys[0], "Thing"), "String");
            EXPECT_EQ(Str(keys[0], "String"), Str(lock, "UnlockCode"));
            EXPECT_EQ(Str(lock, "UnlockCode").size(), Str(lock, "Thing") == "PadLock" ? 4u : 3u);
            EXPECT_THAT(Str(lock, "CodeType"), HasSubstr("Number"));
        }
    }
}

TEST_F(LocksTest, PuzzleLocksHideTheCodeOnSeveralCards) {
    LoadWith(
        R"("PadLock": {"Unlocks": ["Number"], "SlotNum": 3}, "Latch": {"Unlocks": ["Number"], "SlotNum": 3})");
    std::set<size_t> counts;
    for (int32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Chain chain = RunChain(seed * 7919, 3, 1.0f);
        ASSERT_TRUE(chain.finished) << AllLog();
        for (const JsonNode& lock : ChainOrder(chain)) {
            std::vector<JsonNode> keys = KeysOf(chain, lock);
            counts.insert(keys.size());
            // Even at level 1.0 a lock may have a single card, so the puzzle text is looked for
            // only when there are more.
            if (keys.size() > 1) {
                EXPECT_THAT(Str(keys[0], "String"), HasSubstr("=???"));
            }
        }
    }
    // The exact set asks for two things: no lock has more than three cards, and 1, 2 and 3 all
    // turn up within the 20 seeds.
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3}));
}

TEST_F(LocksTest, GlyphLocksMapTheirCodeThroughTheAlphabet) {
    LoadWith(
        R"("PadLock": {"Unlocks": ["Code"], "SlotNum": 3}, "Latch": {"Unlocks": ["Code"], "SlotNum": 3})");
    std::set<std::string> fonts;
    for (int32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Chain chain = RunChain(seed * 7919, 2);
        ASSERT_TRUE(chain.finished) << AllLog();
        for (const JsonNode& lock : ChainOrder(chain)) {
            JsonNode key = KeysOf(chain, lock).at(0);
            std::string font = Str(lock, "Font");
            fonts.insert(font);
            // The font decides the rest: Pict means a Picture and letters from A to H, otherwise
            // the key is a String card with digits. Lock and key must agree on font and code, or
            // the card would not show what the lock asks for.
            EXPECT_EQ(Str(key, "Thing"), font == "Pict" ? "Picture" : "String");
            EXPECT_EQ(Str(key, "Font"), font);
            EXPECT_EQ(Str(key, "String"), Str(lock, "UnlockCode"));
            EXPECT_EQ(Str(lock, "CodeSet"), font == "Pict" ? "ABCDEFGH" : "0123456789");
            for (char glyph : Str(lock, "UnlockCode")) {
                EXPECT_NE(Str(lock, "CodeSet").find(glyph), std::string::npos);
            }
        }
    }
    EXPECT_EQ(fonts, (std::set<std::string>{"", "Pict"}));
}

TEST_F(LocksTest, SliderAndColourLocksShowTheirCodeOnTheHintParts) {
    LoadWith(
        R"("PadLock": {"Unlocks": ["Slider"], "SlotNum": 2}, "Latch": {"Unlocks": ["Color"], "SlotNum": 2})");
    for (int32_t seed = 0; seed < 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Chain chain = RunChain(seed * 7919, 3);
        ASSERT_TRUE(chain.finished) << AllLog();
        for (const JsonNode& lock : ChainOrder(chain)) {
            JsonNode key = KeysOf(chain, lock).at(0);
            std::string code = Str(lock, "UnlockCode");
            ASSERT_EQ(code.size(), 2u);
            // The key holds the code as a whole and also shows it part by part. With the code 31,
            // a Slide's first part has the shape Notch3 and its second Notch1.
            EXPECT_EQ(Str(key, "Code"), code);
            if (Str(lock, "Thing") == "PadLock") {
                EXPECT_EQ(Str(key, "Thing"), "Slide");
                EXPECT_EQ(Str(key, "Parts[0].Shape"), std::string("Notch") + code[0]);
                EXPECT_EQ(Str(key, "Parts[1].Shape"), std::string("Notch") + code[1]);
            } else {
                EXPECT_EQ(Str(key, "Thing"), "Dots");
                JsonNode shown = JsonPath::get(lock, "CodeColor");
                ASSERT_EQ(shown->asArray().size(), 6u);
                // Here a digit is an index into the lock's CodeColor list. With the code 20 the
                // first dot has the colour at index 2 and the second the one at index 0, so a
                // digit must be below 6.
                for (size_t d = 0; d < 2; ++d) {
                    EXPECT_EQ(Str(key, "Parts[" + std::to_string(d) + "].Color"),
                              shown->asArray()[static_cast<size_t>(code[d] - '0')]->asString());
                }
            }
        }
    }
}

TEST_F(LocksTest, MarkLocksHaveSlotNumKeysTheFirstOfThemPrimary) {
    LoadWith(
        R"("PadLock": {"Unlocks": ["MarkStar"], "SlotNum": 3}, "Latch": {"Unlocks": ["MarkStar"], "SlotNum": 3})");
    for (int32_t seed = 0; seed < 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Chain chain = RunChain(seed * 7919, 1);
        ASSERT_TRUE(chain.finished) << AllLog();
        JsonNode lock = ChainOrder(chain).at(0);
        EXPECT_EQ(Str(lock, "UnlockCode"), "MarkStar0");
        EXPECT_EQ(Str(lock, "Slot"), "StarSlot");
        std::vector<JsonNode> keys = KeysOf(chain, lock);
        // SlotNum counts keys here, not characters as it does for number locks. All of them carry
        // the lock's UnlockCode as their name.
        ASSERT_EQ(keys.size(), 3u);
        for (const JsonNode& key : keys) {
            EXPECT_EQ(Str(key, "Name"), "MarkStar0");
        }
        // Even on the last lock of the chain the first mark is closed in.
        JsonNode container = chain.ctx->GetLockableInParent(keys[0]);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(chain.ctx->EntryStack.Find(container.get()), nullptr);
    }
}

TEST_F(LocksTest, AKeyThatFitsNowhereEndsTheChainEarly) {
    // The frame's lock opens with a spanner, and spanners only go on shelves.
    LoadWith(R"("Frame": {"Important": true, "MaxCount": 1, "Size": [1, 1, 1],
                "Locks": [{"Things": ["PadLock"]}], "Entrys": [{"Thing": "Exit"}]},
                "Crate": {"Size": [1, 1, 1], "Locks": [{"Things": ["Latch"]}], "Entrys": [{"Things": ["Pin"]}]},
                "Shelf": {"Size": [1, 1, 1], "Entrys": [{"Things": ["Spanner"], "Outside": true}]})");
    Chain chain = RunChain(1, 2);
    // RunChain calls a chain finished only if its last value is 1.0. A full run of two locks would
    // give 2 * 3 + 1 = 7 values.
    EXPECT_FALSE(chain.finished);
    ASSERT_EQ(chain.values.size(), 2u) << "stops after the first lock";
    EXPECT_THAT(AllLog(), HasSubstr("fatal error : Spanner\n** MakeKeyList失敗！PadLock\n"));
}

TEST_F(LocksTest, SealingAPartSealsItsWholeGroup) {
    LoadWith(R"("Cupboard": {"Size": [1, 1, 1], "Parts": [
                   {"Thing": "Door", "Group": 1}, {"Thing": "Door", "Group": 1}, {"Thing": "Door", "Group": 2}]},
                "Door": {"Entrys": [{"Things": ["Coin"]}]},
                "Wall": {"Entrys": [{"Things": ["Cupboard", "Frame", "Crate", "Shelf"], "Size": [24, 1, 1], "Step": [1, 1, 1]}]})");
    Generater2::Context ctx(4, 0.1f);
    JsonNode room = ctx.MakeThing("Room", nullptr, nullptr);
    JsonNode cupboard = ctx.MakeEntryFromEntrySlot("Cupboard", false);
    ASSERT_NE(cupboard, nullptr);
    const auto& doors = cupboard->asObject().get("Parts")->asArray();
    // Sealing the second door also takes the first off the entry stack, since both are in Group 1.
    // The third is in Group 2 and stays open.
    ctx.RemoveEntryAndPartsStackWithGroup(doors[1]);
    EXPECT_EQ(ctx.EntryStack.Find(doors[0].get()), nullptr);
    EXPECT_EQ(ctx.EntryStack.Find(doors[1].get()), nullptr);
    EXPECT_NE(ctx.EntryStack.Find(doors[2].get()), nullptr);
    // Sealing single doors leaves the parts stack alone, so all three are still found. Sealing the
    // cupboard clears them and also closes the door that was still open.
    EXPECT_EQ(ctx.FindPartsStack("Door", cupboard).size(), 3u) << "the cupboard itself is open";
    ctx.RemoveEntryAndPartsStackWithGroup(cupboard);
    EXPECT_TRUE(ctx.FindPartsStack("Door", cupboard).empty());
    EXPECT_EQ(ctx.EntryStack.Find(doors[2].get()), nullptr);
}

}  // namespace
