/*
 * Checks how MakeReverseEntry produces a thing by first finding or making something that can hold
 * it, inside a room that SetUp builds for each test. SetUp loads reverse.json, seeds a context,
 * makes the room and then clears the log, since that text is global and several tests compare it
 * exactly. Draws are checked by stepping a copy of the context's generator by hand and comparing
 * its state with the context's afterwards.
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
using gentest::Str;
using gentest::ThingsOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using Context = Generater2::Context;

class ReverseEntryTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        LoadFixture("reverse.json");
        ctx = std::make_unique<Context>(12, 0.1f);
        room = ctx->MakeThing("Room", nullptr, nullptr);
        Generater2::LogClear();
    }
    std::unique_ptr<Context> ctx;
    JsonNode room;
};

TEST_F(ReverseEntryTest, AKindNobodyHoldsStopsWithoutDrawing) {
    RandomizerXorshift before = ctx->random;
    // With true as the second argument the direct slot attempt is skipped at this point, so only
    // the Stop line is logged. The call with false below logs the failed slot search first.
    EXPECT_EQ(ctx->MakeReverseEntry("Loner", true, 0), nullptr);
    EXPECT_EQ(Generater2::logstr, "MakeReverseEntry Stop : rentrys == null : Loner\n");
    EXPECT_EQ(ctx->random.w, before.w);
    Generater2::LogClear();
    EXPECT_EQ(ctx->MakeReverseEntry("Loner", false, 0), nullptr);
    EXPECT_EQ(Generater2::logstr,
              "MakeEntryFromEntrySlot 失敗 : FindEntrySlot Empty : Loner\n"
              "MakeReverseEntry Stop : rentrys == null : Loner\n");
    Generater2::LogClear();
    EXPECT_EQ(ctx->MakeReverseEntry("Nowhere", false, 0), nullptr);
    EXPECT_EQ(Generater2::logstr, "Fatal Error:Nowhere\n");
}

TEST_F(ReverseEntryTest, APrimaryKeyHeldOnlyOutsideGetsOneDirectAttemptAtTheEnd) {
    RandomizerXorshift expected = ctx->random;
    EXPECT_EQ(ctx->MakeReverseEntry("Coin", true, 0), nullptr);
    // Range excludes its upper bound, so this can only give 0, yet it still advances the state and
    // has to be replayed.
    expected.Range(0, 1);  // the top-level draw, always 0
    EXPECT_EQ(ctx->random.w, expected.w) << "no candidates, nothing else drawn";
    EXPECT_EQ(Generater2::logstr, "MakeEntryFromEntrySlot 失敗 : FindEntrySlot Empty : Coin\n");
    // Not a primary key: the shelf is made to hold it.
    JsonNode coin = ctx->MakeReverseEntry("Coin", false, 0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(ctx->DumpParent(coin), "Coin>Shelf>Wall>Room>");
}

// D0 starts at depth 0, which puts D10 at depth 10, the last one accepted. The E chain needs E11
// at depth 11 and is refused there. A holder is made only once its own holder exists, so the
// refusal leaves no E10 in the room.
TEST_F(ReverseEntryTest, HoldersAreMadeElevenLevelsDeepAndNoDeeper) {
    JsonNode d0 = ctx->MakeReverseEntry("D0", false, 0);
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(ctx->DumpParent(d0), "D0>D1>D2>D3>D4>D5>D6>D7>D8>D9>D10>Wall>Room>");
    Generater2::LogClear();
    EXPECT_EQ(ctx->MakeReverseEntry("E0", false, 0), nullptr);
    EXPECT_THAT(Generater2::logstr, HasSubstr("再帰が深すぎる！ MakeReverseEntry:E11 depth:11\n"));
    EXPECT_THAT(Generater2::logstr, EndsWith("*** E0 の生成失敗 : 1\n"));
    EXPECT_TRUE(ThingsOf(room, "E10").empty());
}

// The failed call returns null but does not undo the holder it made. Tiny stays in the room,
// flagged and listed, so a caller has to expect leftovers after a null result.
TEST_F(ReverseEntryTest, AHolderThatCannotTakeTheThingStaysAndIsMarkedDirty) {
    EXPECT_EQ(ctx->MakeReverseEntry("Big", false, 0), nullptr);
    std::vector<JsonNode> tiny = ThingsOf(room, "Tiny");
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_TRUE(JsonPath::getBool(tiny[0], "Dirty", false));
    ASSERT_EQ(ctx->DirtyList.size(), 1u);
    EXPECT_EQ(ctx->DirtyList[0], tiny[0]);
    EXPECT_THAT(Generater2::logstr, HasSubstr("ThingInfo.ReType.Entrys:Big:Tiny\n"));
    // A second try makes another holder but lists each root once.
    ctx->MakeReverseEntry("Big", false, 0);
    EXPECT_EQ(ctx->DirtyList.size(), 2u);
}

TEST_F(ReverseEntryTest, CandidatesAreShuffledThenTriedFromADrawnStart) {
    for (int32_t seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Context local(seed * 7919, 0.1f);
        local.MakeThing("Room", nullptr, nullptr);
        Generater2::LogClear();
        RandomizerXorshift expected = local.random;
        // The direct attempt finds no slot and draws nothing; two candidates
        // always swap; then the start.
        expected.Range(0, 1);
        // The forced swap puts Door2 at index 0 and Door1 at index 1, so a start of 0 tries Door2
        // first and a start of 1 tries Door1.
        int32_t b = expected.Range(0, 2);
        std::string first = b == 0 ? "Door2" : "Door1";

        JsonNode knob = local.MakeReverseEntry("Knob", false, 0);
        ASSERT_NE(knob, nullptr);
        EXPECT_THAT(Generater2::logstr,
                    HasSubstr("Knob を作るため " + first + " を作れるか試してみる try:0\n"));
        EXPECT_EQ(Str(knob, "Thing"), "Knob");
        // A door made with a handle instead offers no knob: the next
        // candidate is made.
        std::string holder = Str(local.ParentOf(knob), "Thing");
        // Only a start at Door1 can get here: the next try wraps from index 1 to index 0, which is
        // Door2.
        if (holder != first) {
            EXPECT_THAT(Generater2::logstr, HasSubstr("try:1\n"));
            EXPECT_EQ(Str(local.ParentOf(knob), "Thing"), "Door2");
        }
        EXPECT_THAT(Generater2::logstr, HasSubstr("Knob は " + holder + " のパーツとして生成\n"));
    }
}

// The slot search and the holder route both run and fail, and the Safe made on the way is kept.
TEST_F(ReverseEntryTest, AForcedLockKindIsReportedAndNotMade) {
    EXPECT_EQ(ctx->MakeReverseEntry("KeyLock", false, 0), nullptr);
    EXPECT_THAT(Generater2::logstr,
                HasSubstr("本来来ないはず？、Debug用強制Thing作成でのみ来る？？:KeyLock\n"
                          "MakeEntryFromEntrySlot 失敗 : FindEntrySlot Empty : KeyLock\n"
                          "？？？:KeyLock\n？？:KeyLock\n"));
    EXPECT_THAT(Generater2::logstr, EndsWith("*** KeyLock の生成失敗 : 1\n"));
    EXPECT_EQ(ThingsOf(room, "Safe").size(), 1u) << "the holder stays";
}

}  // namespace
