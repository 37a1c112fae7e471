// Two hundred levels in one process: after the first round of the level
// cycle, nothing a session keeps may grow from level to level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "SoakRun.h"

namespace {

template <class F>
size_t MaxOf(const std::vector<SoakSample>& s, size_t from, size_t to, F field) {
    size_t m = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        m = std::max(m, field(s[i]));
    }
    return m;
}

TEST(Soak, TwoHundredLevelsInOneProcessAccumulateNothing) {
    const std::vector<SoakSample> samples = RunSoak(SoakLevels(200));
    ASSERT_EQ(samples.size(), 200u) << "the game scene did not open";
    int escaped = 0;
    int left = 0;
    for (const SoakSample& s : samples) {
        EXPECT_NE(s.result, "did not start")
            << "level " << s.played.level << " seed " << s.played.seed;
        escaped += s.escaped ? 1 : 0;
        left += s.result == "left" ? 1 : 0;
    }
    std::printf("%zu levels: %d escaped, %d left after twenty seconds, the others given up\n",
                samples.size(), escaped, left);

    // One round of the cycle (ten levels) loads what the levels use.
    const size_t warm = 10;
    const SoakSample& base = samples[warm - 1];
    for (size_t i = warm; i < samples.size(); ++i) {
        const SoakSample& s = samples[i];
        EXPECT_EQ(s.objects, base.objects) << "after level " << i + 1;
        EXPECT_LE(s.openFiles, base.openFiles) << "after level " << i + 1;
    }
    auto resources = [](const SoakSample& s) { return s.resources; };
    auto heap = [](const SoakSample& s) { return s.heapBytes; };
    // Later rooms may use a kind the first ones did not, but the cache must
    // level off rather than grow with the number of levels.
    EXPECT_LE(MaxOf(samples, 100, 200, resources), MaxOf(samples, warm, 100, resources) + 5);
    // The heap holds the last room and its log; a tenth over the first half's
    // peak is room for that, not for anything kept per level.
    const size_t early = MaxOf(samples, warm, 100, heap);
    EXPECT_LE(MaxOf(samples, 100, 200, heap), early + early / 10);
}

}  // namespace
