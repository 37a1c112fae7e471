#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include "generator/Randomizer.h"

namespace {

using gentest::GeneratorTest;

// Reference outputs of xorshift-128 after the four warm-up steps, computed
// outside this code base.
TEST(RandomizerXorshiftTest, SeedsGiveTheReferenceSequence) {
    struct Case {
        int32_t seed;
        std::vector<uint32_t> outputs;
    };
    for (const Case& c : {Case{0, {462149014u, 3311619487u, 2679179225u}},
                          Case{-1, {3834326414u, 979611039u, 1615783897u}}}) {
        RandomizerXorshift random(c.seed);
        for (uint32_t expected : c.outputs) {
            // A step's output is the new w.
            random.Value();
            EXPECT_EQ(random.w, expected) << "seed " << c.seed;
        }
    }
    RandomizerXorshift random(12345);
    std::vector<int32_t> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(random.Range(0, 100));
    }
    EXPECT_EQ(draws, (std::vector<int32_t>{19, 19, 20, 44, 69}));
}

TEST(RandomizerXorshiftTest, StateBeforeWarmUpHoldsTheSeed) {
    // The seed -1 is w = 4294967295 before warm-up; four steps later the
    // state matches a source that ran the same steps from that state.
    RandomizerXorshift a(-1);
    RandomizerXorshift b(0);
    b.x = 123456789u;
    b.y = 362436069u;
    b.z = 521288629u;
    b.w = 4294967295u;
    for (int i = 0; i < 4; ++i) {
        b.Value();
    }
    EXPECT_EQ(std::vector<uint32_t>({a.x, a.y, a.z, a.w}),
              std::vector<uint32_t>({b.x, b.y, b.z, b.w}));
}

TEST(RandomizerXorshiftTest, EmptyRangesDoNotStep) {
    RandomizerXorshift random(7);
    RandomizerXorshift untouched(7);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 3), 5);
    EXPECT_EQ(random.w, untouched.w);
    // Range(0, 1) is always 0 but still steps.
    EXPECT_EQ(random.Range(0, 1), 0);
    untouched.Value();
    EXPECT_EQ(random.w, untouched.w);
    EXPECT_EQ(random.x, untouched.x);
}

TEST(RandomizerXorshiftTest, DoublesStayBelowTheirUpperBound) {
    RandomizerXorshift random(99);
    for (int i = 0; i < 100000; ++i) {
        double v = random.Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        double r = random.Range(2.0, 3.0);
        ASSERT_GE(r, 2.0);
        ASSERT_LT(r, 3.0);
    }
}

TEST(RandomizerLinearTest, FollowsTheCongruentialStep) {
    RandomizerLinear random(42);
    EXPECT_EQ(random.Range(0, 10), 5);
    EXPECT_EQ(random.Range(0, 10), 5);
    EXPECT_EQ(random.Range(0, 10), 4);
    RandomizerLinear again(42);
    EXPECT_DOUBLE_EQ(again.Value(), 1250496027 / 2147483647.1);
    // No special case for an empty range: the span is simply zero.
    EXPECT_EQ(again.Range(3, 3), 3);
}

TEST(RandomizerTest, SeededSourcesRepeatAndStayInRange) {
    Randomizer a(5);
    Randomizer b(5);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = a.Range(-3, 4);
        ASSERT_EQ(v, b.Range(-3, 4));
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        double d = a.Value();
        ASSERT_EQ(d, b.Value());
        ASSERT_LT(d, 1.0);
    }
    // The first draws of a seed are fixed by the Mersenne twister itself,
    // not by a library's distribution.
    std::mt19937 reference(5);
    Randomizer c(5);
    EXPECT_EQ(c.Range(0, 1 << 30), static_cast<int32_t>(reference() % (1u << 30)));
}

class ShuffleTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        Load(gentest::CatalogueText(""));
    }
};

// Sattolo's shuffle: the result is one cycle, so nothing stays in place.
TEST_F(ShuffleTest, EveryElementLeavesItsPlace) {
    std::set<std::string> outcomes;
    // Small neighbouring seeds share their first low bits; spread them out.
    for (int32_t seed = 0; seed < 200 * 104729; seed += 104729) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Generater2::Context ctx(seed, 0.1f);
        std::vector<std::string> list{"a", "b", "c"};
        ctx.ListShuffle(list);
        outcomes.insert(list[0] + list[1] + list[2]);

        std::vector<int> many{0, 1, 2, 3, 4, 5, 6};
        ctx.ArrayShuffle(many);
        // Following the permutation from 0 visits every element once.
        int at = 0;
        for (int step = 1; step < 7; ++step) {
            at = many[static_cast<size_t>(at)];
            ASSERT_NE(at, 0) << "cycle shorter than the list, seed " << seed;
        }
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"bca", "cab"}));
}

TEST_F(ShuffleTest, DrawsOncePerElementButTheFirst) {
    Generater2::Context ctx(3, 0.1f);
    RandomizerXorshift expected = ctx.random;

    std::vector<int> one{1};
    std::vector<int> none;
    ctx.ListShuffle(one);
    EXPECT_EQ(&ctx.ArrayShuffle(none), &none);
    EXPECT_EQ(ctx.random.w, expected.w) << "empty and single lists draw nothing";

    std::vector<int> two{1, 2};
    ctx.ListShuffle(two);
    EXPECT_EQ(two, (std::vector<int>{2, 1}));
    expected.Range(0, 1);
    EXPECT_EQ(ctx.random.w, expected.w);

    std::vector<int> four{1, 2, 3, 4};
    ctx.ListShuffle(four);
    for (int32_t i = 3; i >= 1; --i) {
        expected.Range(0, i);
    }
    EXPECT_EQ(ctx.random.w, expected.w);
}

}  // namespace
