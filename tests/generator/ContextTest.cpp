/*
 * Pins down how the generator places things: what a new Context draws from its random stream,
 * which cells of a slot a thing may take, and when a slot stops being on offer. A typical test
 * builds a Context on the slots.json fixture, makes a Room, picks one of its parts and inserts
 * into that part's slot. EntryStack, looked up by the owner's node address, holds the slots still
 * open. Where draws matter, a second generator repeats the expected calls and its state is
 * compared, so an extra or reordered draw shows up. Messages are checked through the shared
 * Generater2::logstr, which tests clear before the step they examine.
 */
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
using gentest::Str;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Context = Generater2::Context;
using EntrySlot = Generater2::EntrySlot;

class ContextTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        LoadFixture("slots.json");
    }

    // The room's part of that kind.
    static JsonNode Part(const JsonNode& room, std::string_view kind) {
        // Parts are searched in order and the first match wins; a kind the room lacks gives null.
        for (const JsonNode& part : room->asObject().get("Parts")->asArray()) {
            if (Str(part, "Thing") == kind) {
                return part;
            }
        }
        return nullptr;
    }
    static EntrySlot* OnlySlot(Context& ctx, const JsonNode& owner) {
        // Gives null both when the owner has no open slot and when it has several, so a changed
        // fixture is noticed instead of the wrong slot being used.
        std::vector<EntrySlot*>* slots = ctx.EntryStack.Find(owner.get());
        return slots && slots->size() == 1 ? slots->front() : nullptr;
    }
};

TEST_F(ContextTest, ConstructionDrawsPaletteThenShufflesThenLevel) {
    const int32_t seed = 4242;
    Context ctx(seed, -1.0f);

    // Repeats the constructor's draws in the same order: palette, then glyph shuffle, then level.
    // As the palette is taken modulo 3, a draw of 2 turned by 2 gives palette 1.
    RandomizerXorshift expected(seed);
    // The draw is made; the level and seed turn it.
    const int32_t palette = (expected.Range(0, 3) + Generater2::DecorSeed(-100, seed)) % 3;
    std::vector<std::string> glyphs{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    // Runs from the last index down to 1, which makes eleven draws for twelve letters. Only the
    // first six letters are used, but all eleven draws must happen or the level drawn next would
    // differ.
    for (int32_t i = 11; i >= 1; --i) {
        std::swap(glyphs[static_cast<size_t>(i)],
                  glyphs[static_cast<size_t>(expected.Range(0, i))]);
    }
    std::string shuffled;
    for (size_t i = 0; i < 6; ++i) {
        shuffled += glyphs[i];
    }
    // The sum is done in double and narrowed once at the end, because the result is compared
    // exactly. A Value of 0 gives 0.25 and a Value of 0.5 gives 0.5.
    float level = static_cast<float>(expected.Value() * 0.5 + 0.25);

    EXPECT_EQ(ctx.seed, seed);
    EXPECT_EQ(ctx.ColorSet, Generater2::Master()->colorSets[static_cast<size_t>(palette)]);
    EXPECT_THAT(ctx.ColorCount, ElementsAre(std::pair<const std::string, int32_t>("Locks", 0)));
    EXPECT_THAT(ctx.CodeSet, ElementsAre("0123456789", shuffled, "あいうえおか"));
    // Each of the six kana takes three bytes in UTF-8, so splitting by bytes would give 18 glyphs.
    EXPECT_EQ(ctx.CodeGlyphs[2].size(), 6u) << "characters, not bytes";
    EXPECT_EQ(ctx.normalizeLevel, level);
    EXPECT_EQ(ctx.random.w, expected.w) << "nothing else was drawn";
    // Every kind with an "Unlocks" member, in name order.
    std::vector<std::string> locks;
    for (const auto& [name, used] : ctx.UsedLock) {
        locks.push_back(name);
        EXPECT_EQ(used, 0);
    }
    EXPECT_THAT(locks, ElementsAre("KeyLock", "Unused"));
    // The log shows the level as passed in, -1, and not the one drawn in its place.
    EXPECT_EQ(Generater2::logstr, "Level:-1\nRandomSeed:4242\n");
}

TEST_F(ContextTest, ANonNegativeLevelIsTheDifficultyAndANegativeSeedIsDrawn) {
    Context ctx(9, 0.37f);
    EXPECT_EQ(ctx.normalizeLevel, 0.37f);
    // The arguments do not fix a drawn seed, so only its range is checked, over several tries.
    for (int i = 0; i < 20; ++i) {
        Context drawn(-5, 0.1f);
        EXPECT_GE(drawn.seed, 0);
        EXPECT_LE(drawn.seed, 65535);
    }
    // The lines of the first Context are still there after twenty more were built: a Context adds
    // to the log and does not clear it.
    EXPECT_THAT(Generater2::logstr, HasSubstr("Level:0.37\nRandomSeed:9\n"));
}

TEST_F(ContextTest, GridSlotsListTheirFreeCellsInsideThePadding) {
    Context ctx(1, 0.1f);
    JsonNode room = ctx.MakeThing("Room", nullptr, nullptr);
    EntrySlot* tray = OnlySlot(ctx, Part(room, "Tray"));
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->xn, 4);
    EXPECT_EQ(tray->yn, 2);
    EXPECT_EQ(tray->zn, 2);
    // Sixteen cells, in runs of four along x. The padding takes x = 0 and x = 3, which leaves two
    // cells per run: 1 and 2, 5 and 6, 9 and 10, 13 and 14.
    EXPECT_THAT(*tray->spaces, ElementsAre(1, 2, 5, 6, 9, 10, 13, 14));
    EXPECT_EQ(OnlySlot(ctx, Part(room, "Board"))->spaces->size(), 16u);
    // The cup's slots have no grid, so there is no cell list at all, which is different from an
    // empty one.
    EXPECT_FALSE(ctx.EntryStack.Find(Part(room, "Cup").get())->front()->spaces.has_value());
}

TEST_F(ContextTest, ThePlacementRuleKeepsAKindOnTheFirstRowAndLayer) {
    std::set<std::string> positions;
    // The cell is picked at random, so the rule is tried with forty seeds; the factor spreads them
    // out.
    for (int32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Context ctx(seed * 7919, 0.1f);
        JsonNode tray = Part(ctx.MakeThing("Room", nullptr, nullptr), "Tray");
        EntrySlot* slot = OnlySlot(ctx, tray);
        JsonNode brick = slot->InsertEntry("Brick");
        ASSERT_NE(brick, nullptr);
        // Cells 1 and 2 are the only pair on y = 0, z = 0; the brick is
        // centred on them, which is the middle of the slot.
        EXPECT_FALSE(brick->asObject().hasKey("Pos")) << JsonPath::objectToJson(brick);
        // A brick covers two cells, and both leave the free list together.
        EXPECT_THAT(*slot->spaces, ElementsAre(5, 6, 9, 10, 13, 14));
        EXPECT_EQ(tray->asObject().get("Entrys")->asArray().back(), brick);
    }
}

TEST_F(ContextTest, AFailedPlacementTriesOncePerFreeCellAndChangesNothing) {
    Context ctx(77, 0.1f);
    JsonNode tray = Part(ctx.MakeThing("Room", nullptr, nullptr), "Tray");
    EntrySlot* slot = OnlySlot(ctx, tray);
    ASSERT_NE(slot->InsertEntry("Brick"), nullptr);
    std::vector<int32_t> before = *slot->spaces;
    // A copy of the generator's state before the attempt, to be advanced by hand and compared
    // afterwards.
    RandomizerXorshift expected = ctx.random;
    int32_t iids = ctx.iidCount;

    EXPECT_EQ(slot->InsertEntry("Brick"), nullptr);
    EXPECT_EQ(*slot->spaces, before);
    EXPECT_EQ(ctx.iidCount, iids) << "nothing was made";
    // Six cells are free after the first brick, so the failed attempt makes six draws. The range
    // stays at six throughout, since a rejected cell is not taken off the list.
    for (size_t i = 0; i < before.size(); ++i) {
        expected.Range(0, static_cast<int32_t>(before.size()));
    }
    EXPECT_EQ(ctx.random.w, expected.w);
    EXPECT_EQ(ctx.random.x, expected.x);
}

TEST_F(ContextTest, AGridSlotStaysUntilItsLastCellIsTaken) {
    Context ctx(5, 0.1f);
    JsonNode tray = Part(ctx.MakeThing("Room", nullptr, nullptr), "Tray");
    EntrySlot* slot = OnlySlot(ctx, tray);
    std::set<std::string> spots;
    // The padding leaves eight cells, one for each pebble. The owner is looked up before every
    // insertion, so it has to stay listed even with a single cell left.
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(ctx.EntryStack.Find(tray.get()), nullptr) << "after " << i;
        JsonNode pebble = slot->InsertEntry("Pebble");
        ASSERT_NE(pebble, nullptr);
        spots.insert(JsonPath::objectToJson(pebble->asObject().get("Pos")));
    }
    EXPECT_EQ(ctx.EntryStack.Find(tray.get()), nullptr);
    EXPECT_EQ(spots.size(), 8u) << "every pebble has its own cell";
    // Cell (1, 0, 0) of a slot one metre wide: centred at -0.5 + 1.5 * 0.25.
    EXPECT_EQ(spots.count(R"([-0.125,0,0])"), 1u);
    // The x value is that of cell 2, from -0.5 + 2.5 * 0.25 = 0.125.
    EXPECT_EQ(spots.count(R"([0.125,0.25,0.25])"), 1u);
}

TEST_F(ContextTest, AStartBeforeTheFirstCellIsNeverUsed) {
    // "Full" fills a whole row; its rule "3" asks for a start before the
    // last possible one, which would be cell -1 and wrap into the row below.
    for (int32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 104729));
        Context ctx(seed * 104729, 0.1f);
        JsonNode board = Part(ctx.MakeThing("Room", nullptr, nullptr), "Board");
        EntrySlot* slot = OnlySlot(ctx, board);
        // The refusal has to hold for every seed, and it must leave all sixteen cells free.
        EXPECT_EQ(slot->InsertEntry("Full"), nullptr);
        EXPECT_EQ(slot->spaces->size(), 16u);
    }
}

TEST_F(ContextTest, SingleSlotsCheckTheSizeAndAreUsedOnce) {
    Context ctx(3, 0.1f);
    JsonNode cup = Part(ctx.MakeThing("Room", nullptr, nullptr), "Cup");
    // A copy of the list, because a successful insertion takes the used slot out of the stack's
    // own list and would shift the second one.
    std::vector<EntrySlot*> slots = *ctx.EntryStack.Find(cup.get());
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->InsertEntry("Big"), nullptr) << "larger than the slot";
    // A refused thing does not use up the slot: the pebble goes into the same one next.
    EXPECT_EQ(ctx.EntryStack.Find(cup.get())->size(), 2u);
    EXPECT_NE(slots[0]->InsertEntry("Pebble"), nullptr);
    EXPECT_EQ(ctx.EntryStack.Find(cup.get())->size(), 1u);
    EXPECT_NE(slots[1]->InsertEntry("Big"), nullptr) << "a slot without a size takes anything";
    EXPECT_EQ(ctx.EntryStack.Find(cup.get()), nullptr);
    EXPECT_EQ(cup->asObject().get("Entrys")->asArray().size(), 2u);
}

TEST_F(ContextTest, LimitPosRules) {
    struct Case {
        int32_t flag, val, maxval, expected;
    };
    // Flag 1 gives 0 and flag 4 the maximum. Flag 2 keeps the value between 1 and maximum - 1, the
    // upper bound winning when the maximum is 1. Flag 3 applies only that upper bound and flag 6
    // only the lower one. Flag 5 goes to the nearer end, so with maximum 5 a 2 becomes 0 and a 3
    // becomes 5, but 6 stays as it is. Flags 0, 7 and 9 change nothing.
    for (const Case& c : std::vector<Case>{{1, 3, 5, 0},
                                           {2, 0, 5, 1},
                                           {2, 3, 5, 3},
                                           {2, 5, 5, 4},
                                           {2, 0, 1, 0},
                                           {3, 2, 5, 2},
                                           {3, 5, 5, 4},
                                           {4, 1, 5, 5},
                                           {5, 3, 5, 5},
                                           {5, 2, 5, 0},
                                           {5, 0, 5, 0},
                                           {5, 6, 5, 6},
                                           {6, 0, 5, 1},
                                           {6, 3, 5, 3},
                                           {7, 3, 5, 3},
                                           {0, 3, 5, 3},
                                           {9, 2, 5, 2}}) {
        EXPECT_EQ(EntrySlot::limitPos(c.flag, c.val, c.maxval), c.expected)
            << c.flag << " " << c.val << " " << c.maxval;
    }
}

TEST_F(ContextTest, UsedUpCountsRefuseSlotPlacement) {
    Context ctx(11, 0.1f);
    ctx.MakeThing("Room", nullptr, nullptr);
    // The first placement uses up the count of this kind, so the same call right after it must be
    // refused.
    ASSERT_NE(ctx.MakeEntryFromEntrySlot("Solo", false), nullptr);
    Generater2::LogClear();
    EXPECT_EQ(ctx.MakeEntryFromEntrySlot("Solo", false), nullptr);
    EXPECT_EQ(Generater2::logstr,
              "IsThingCountReady:Solo:0\nMakeEntryFromEntrySlot 失敗 : MaxCount: Solo\n");
    Generater2::LogClear();
    // This refusal has another cause, no slot that takes the kind. Both return null, so only the
    // log tells them apart.
    EXPECT_EQ(ctx.MakeEntryFromEntrySlot("Nothing", false), nullptr);
    EXPECT_EQ(Generater2::logstr, "MakeEntryFromEntrySlot 失敗 : FindEntrySlot Empty : Nothing\n");
}

// Builds a small tree for the tests below: the room's wall holds a safe, a pouch and a shelf, and
// a second pouch lies inside the safe. The tests expect found slots in the order these things were
// made, so that order in SetUp matters.
class RoomTreeTest : public ContextTest {
  protected:
    void SetUp() override {
        // Loads the fixture, which has to be in place before the Context is built.
        ContextTest::SetUp();
        ctx = std::make_unique<Context>(21, 0.1f);
        room = ctx->MakeThing("Room", nullptr, nullptr);
        wall = Part(room, "Wall");
        safe = ctx->MakeEntryFromEntrySlotWithObject("Safe", false, wall);
        innerPouch = ctx->MakeEntryFromEntrySlotWithObject("Pouch", false, safe);
        outerPouch = ctx->MakeEntryFromEntrySlotWithObject("Pouch", false, wall);
        shelf = ctx->MakeEntryFromEntrySlotWithObject("Shelf", false, wall);
        ASSERT_TRUE(safe && innerPouch && outerPouch && shelf);
    }
    std::vector<JsonNode> Owners(const std::vector<EntrySlot*>& slots) {
        std::vector<JsonNode> owners;
        for (EntrySlot* slot : slots) {
            // A slot's `raw` is the node of the thing that owns it, which lets results be compared
            // with the nodes kept by SetUp.
            owners.push_back(slot->raw);
        }
        return owners;
    }
    std::unique_ptr<Context> ctx;
    JsonNode room, wall, safe, innerPouch, outerPouch, shelf;
};

TEST_F(RoomTreeTest, PrimaryKeysOnlyFindSlotsThatALockCanClose) {
    // The safe is lockable; the pouch inside it can be closed in with it;
    // the pouch on the wall and the shelf cannot.
    EXPECT_THAT(Owners(ctx->FindEntrySlot("Key", true)), ElementsAre(safe, innerPouch));
    EXPECT_THAT(Owners(ctx->FindEntrySlot("Key", false)),
                ElementsAre(safe, innerPouch, outerPouch, shelf));
}

TEST_F(RoomTreeTest, WalksUpTheTree) {
    EXPECT_EQ(ctx->GetLockableInParent(innerPouch), safe);
    EXPECT_EQ(ctx->GetLockableInParent(safe), safe);
    EXPECT_EQ(ctx->GetLockableInParent(outerPouch), nullptr);
    // The pouch is its own top: the search does not go on from it to the safe that holds it.
    EXPECT_EQ(ctx->GetRootThings(innerPouch), innerPouch);
    // A part is not placed through an entry: its top is sought above it,
    // and the room has none.
    EXPECT_EQ(ctx->GetRootThings(wall), nullptr);
    EXPECT_EQ(ctx->DumpParent(innerPouch), "Pouch>Safe>Wall>Room>");
    EXPECT_EQ(ctx->ParentOf(room), nullptr);

    // A thing that is already locked is reported but still returned.
    safe->asObject().set("Locks", Kesto::Util::JsonValue::Array());
    Generater2::LogClear();
    EXPECT_EQ(ctx->GetLockableInParent(innerPouch), safe);
    EXPECT_THAT(Generater2::logstr,
                HasSubstr("ロック済のEntryが候補になっている！！！Safe:{\"Thing\":\"Pouch\""));
    EXPECT_THAT(Generater2::logstr, HasSubstr(":Pouch>Safe>Wall>Room>\n"));
}

TEST_F(RoomTreeTest, PlacementIntoAGivenOwnerLogsWhyItFails) {
    Generater2::LogClear();
    // The room node has no slots of its own, they belong to its parts, so the lookup by owner
    // fails.
    EXPECT_EQ(ctx->MakeEntryFromEntrySlotWithObject("Key", false, room), nullptr);
    EXPECT_EQ(Generater2::logstr,
              "MakeEntryFromEntrySlotWithObject 失敗 : EntryStack.TryGetValue Failed : Key:0\n");
    Generater2::LogClear();
    JsonNode key = ctx->MakeEntryFromEntrySlotWithObject("Key", true, shelf);
    ASSERT_NE(key, nullptr) << "no lockability check for a given owner";
    // Earlier messages of the same call may come first, so the comparison starts at the success
    // line.
    EXPECT_EQ(Generater2::logstr.substr(Generater2::logstr.find("Key を")),
              "Key を Shelf の Entry として生成成功 [PrimaryKye]\n");
    // The key has just used the shelf's slot. Of the four slots that took a key before, three are
    // left, which is the count in the message.
    Generater2::LogClear();
    // Slots that do not take the kind are passed over.
    EXPECT_EQ(ctx->makeEntryFromEntryList("Safe", false, ctx->FindEntrySlot("Key", false)),
              nullptr);
    EXPECT_EQ(Generater2::logstr, "全 3 候補生成失敗\n");
}

TEST_F(RoomTreeTest, SealedOwnersLeaveTheSlotOrderIntact) {
    // Sealing works from the inside out: the log names the pouch before the safe that holds it.
    // The slots outside the safe stay open and keep their order.
    ctx->RemoveEntryAndPartsStack(safe);
    EXPECT_EQ(ctx->EntryStack.Find(safe.get()), nullptr);
    EXPECT_EQ(ctx->EntryStack.Find(innerPouch.get()), nullptr) << "what it holds is sealed too";
    EXPECT_THAT(Owners(ctx->FindEntrySlot("Key", false)), ElementsAre(outerPouch, shelf));
    EXPECT_THAT(Generater2::logstr,
                HasSubstr("RemoveEntry EntryStack:Pouch\nRemoveEntry EntryStack:Safe\n"));
}

}  // namespace
