/*
 * Checks the puzzle and code builders at two levels. The static GeneraterMath functions get
 * scripted draws, so exact texts and requested ranges can be compared; the Context methods mostly
 * run on real seeds, where only properties such as length and repeats are fixed. ScriptedRandom
 * takes the place of the generator and Letters supplies variable names, and both keep a record
 * that tests read after the call. The Context tests share a fixture that loads a catalogue before
 * a Context is built.
 */
#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include "generator/GeneraterMath.h"

namespace {

using gentest::GeneratorTest;
using gentest::JsonNode;
using ::testing::ElementsAre;
using Context = Generater2::Context;

// Hands out scripted draws and records the ranges asked for.
class ScriptedRandom : public IRandomizer {
  public:
    std::deque<int32_t> ints;
    std::deque<double> doubles;
    std::vector<std::pair<int32_t, int32_t>> intRanges;

    int32_t Range(int32_t min, int32_t max) override {
        intRanges.emplace_back(min, max);
        // An empty range gives min and takes nothing from the script, so such a draw shows only in
        // intRanges.
        if (max <= min) {
            return min;
        }
        // The script must hold a value for each draw that gets here, since front() on an empty
        // deque is undefined.
        int32_t v = ints.front();
        ints.pop_front();
        EXPECT_GE(v, min);
        EXPECT_LT(v, max);
        return v;
    }
    double Range(double min, double max) override {
        double v = doubles.front();
        doubles.pop_front();
        EXPECT_GE(v, min);
        EXPECT_LT(v, max);
        return v;
    }
    double Value() override { return Range(0.0, 1.0); }
};

// Counts its calls in next, which lets a test prove that no variable was named. Tests wrap it in a
// lambda that captures by reference, because a copied functor would advance a counter of its own.
class Letters {
  public:
    std::string operator()() { return std::string(1, static_cast<char>('A' + next++)); }
    int next = 0;
};

TEST(GeneraterMathTest, PuzzleBranchesFollowTheDrawnDifficulty) {
    struct Case {
        const char* label;
        std::vector<int32_t> ints;
        double x;
        int32_t digits;
        std::vector<std::string> expected;
    };
    // The code digits and the extra operands both come from ints. In the addition row 4 and 2 make
    // 42 and 10 is the first term, leaving A=32. In the subtraction row 7 is added to give 49. In
    // the last row 10 - 4 - 4 leaves the constant 2.
    const std::vector<Case> cases = {
        {"plain", {4, 2}, 0.5, 2, {"42", "42"}},
        {"addition", {4, 2, 10}, 0.6, 2, {"42", "10+A=??", "A=32"}},
        {"subtraction", {4, 2, 7}, 0.75, 2, {"42", "49-A=??", "A=7"}},
        // 999 leaves no room below 1000: b is drawn from an empty range.
        {"subtraction at the top", {9, 9, 9}, 0.8, 3, {"999", "999-A=???", "A=0"}},
        {"two variables", {1, 0, 4, 4}, 0.95, 2, {"10", "A+B+2=??", "A=4", "B=4"}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.ints.assign(c.ints.begin(), c.ints.end());
        random.doubles = {c.x};
        Letters letters;
        std::vector<std::string> texts =
            GeneraterMath::MakeMath(random, c.digits, 1.0, [&] { return letters(); });
        EXPECT_EQ(texts, c.expected) << c.label;
        // A leftover value would mean that the branch made fewer draws than its script expects.
        EXPECT_TRUE(random.ints.empty()) << c.label;
        // The leading digit is never 0.
        EXPECT_EQ(random.intRanges[0], std::make_pair(1, 10)) << c.label;
    }
}

TEST(GeneraterMathTest, TwoVariablePuzzlesDrawFromHalfTheCode) {
    ScriptedRandom random;
    random.ints = {1, 0, 0, 0};
    random.doubles = {0.99};
    Letters letters;
    std::vector<std::string> texts =
        GeneraterMath::MakeMath(random, 2, 1.0, [&] { return letters(); });
    // For the code 10 each variable is drawn below 10 / 2 = 5, so two values of at most 4 leave a
    // constant of at least 2.
    EXPECT_THAT(random.intRanges, ElementsAre(std::make_pair(1, 10), std::make_pair(0, 10),
                                              std::make_pair(0, 5), std::make_pair(0, 5)));
    EXPECT_EQ(texts[1], "A+B+10=??");
}

TEST(GeneraterMathTest, PlainCodesUpToHalfTheLevelAndRealPuzzlesAbove) {
    RandomizerXorshift random(17);
    Letters letters;
    for (int i = 0; i < 200; ++i) {
        std::vector<std::string> low =
            GeneraterMath::MakeMath(random, 4, 0.5, [&] { return letters(); });
        ASSERT_EQ(low.size(), 2u);
        ASSERT_EQ(low[0], low[1]);
        ASSERT_NE(low[0][0], '0');
    }
    EXPECT_EQ(letters.next, 0);
    std::set<size_t> sizes;
    for (int i = 0; i < 200; ++i) {
        std::vector<std::string> texts =
            GeneraterMath::MakeMath(random, 3, 1.0, [&] { return letters(); });
        sizes.insert(texts.size());
        if (texts.size() == 3 && texts[1].find('-') != std::string::npos) {
            // The minuend a + b still has at most three digits.
            ASSERT_LE(std::stoi(texts[1]), 999);
        }
    }
    EXPECT_EQ(sizes, (std::set<size_t>{2, 3, 4}));
}

TEST(GeneraterMathTest, DecimalCodesSkipTheFirstCharacterFirst) {
    ScriptedRandom random;
    // The first draw starts at index 1, which rules out x, while the second may be 0. Indexes 1, 0
    // and 2 therefore spell yxz. With the last argument true, index 0 is allowed at once.
    random.ints = {1, 0, 2};
    EXPECT_EQ(GeneraterMath::MakeRandomCode(random, 3, "xyz", false), "yxz");
    EXPECT_EQ(random.intRanges[0], std::make_pair(1, 3));
    random.ints = {0};
    EXPECT_EQ(GeneraterMath::MakeRandomCode(random, 1, "xyz", true), "x");
}

class ContextCodesTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        Load(gentest::CatalogueText(""));
    }
};

TEST_F(ContextCodesTest, DigitCodesNeverStartWithZeroOrRepeat) {
    std::set<char> seen;
    for (int32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed * 7919));
        Context ctx(seed * 7919, 0.1f);
        std::string code = ctx.MakeRandomCode(4, 10, false);
        ASSERT_EQ(code.size(), 4u);
        ASSERT_NE(code[0], '0');
        for (size_t i = 1; i < code.size(); ++i) {
            ASSERT_NE(code[i], code[i - 1]) << code;
            // 9 only comes from the repeat rule, after an 8.
            if (code[i] == '9') {
                ASSERT_EQ(code[i - 1], '8') << code;
            }
        }
        ASSERT_NE(code[0], '9');
        seen.insert(code.begin(), code.end());
        // Of the two digits 0 and 1, zero is barred from the front, which leaves one answer.
        ASSERT_EQ(ctx.MakeRandomCode(1, 2, false), "1");
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(ContextCodesTest, ColourArrangementsUseEachOfTheFirstColoursOnce) {
    Context ctx(5, 0.1f);
    RandomizerXorshift expected = ctx.random;
    JsonNode none = ctx.MakeRandomColorSlot(0);
    EXPECT_TRUE(none->asArray().empty());
    EXPECT_EQ(ctx.random.w, expected.w) << "no draws";

    std::set<std::string> arrangements;
    for (int i = 0; i < 50; ++i) {
        JsonNode slot = ctx.MakeRandomColorSlot(4);
        std::vector<std::string> colours;
        for (const JsonNode& c : slot->asArray()) {
            colours.push_back(c->asString());
        }
        std::string joined;
        for (const std::string& c : colours) {
            joined += c + ",";
        }
        // Recorded before the sort below, which destroys the order that tells arrangements apart.
        arrangements.insert(joined);
        std::sort(colours.begin(), colours.end());
        ASSERT_THAT(colours, ElementsAre("Blue", "Green", "Red", "Yellow"));
    }
    EXPECT_GT(arrangements.size(), 10u);
    // Asking for more colours than there are shows all of them.
    EXPECT_EQ(ctx.MakeRandomColorSlot(9)->asArray().size(), 6u);
}

TEST_F(ContextCodesTest, SliderCodesRearrangeTwoRunsOfOneToFour) {
    Context ctx(5, 0.1f);
    for (int i = 0; i < 50; ++i) {
        std::string all = ctx.MakeRandomSlider(8);
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all, "11223344");
        std::string four = ctx.MakeRandomSlider(4);
        ASSERT_EQ(four.size(), 4u);
        for (char v : std::string("1234")) {
            // Four characters are taken from the eight, so a digit can be missing but can't exceed
            // its two copies.
            ASSERT_LE(std::count(four.begin(), four.end(), v), 2);
        }
    }
}

TEST_F(ContextCodesTest, VariableLettersRunThroughTheAlphabet) {
    Context ctx(5, 0.1f);
    std::string letters;
    for (int i = 0; i < 28; ++i) {
        letters += ctx.ValiableChar();
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZAB");
}

}  // namespace
