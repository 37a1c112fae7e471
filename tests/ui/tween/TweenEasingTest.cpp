/*
 * Pins down the easing curves numerically: the constants they use, their values at chosen points,
 * and the conversion between enum members and their names. EasingValue takes raw progress and an
 * easing and returns the eased progress, while BounceOutValue is also called directly to look at
 * the joins between its pieces. The tests share no state and can run in any order.
 */
#include "ui/tween/TweenEasing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Kesto::UI {
namespace {

TEST(TweenEasing, ConstantsHaveTheirSinglePrecisionBits) {
    using namespace TweenEasingConstants;
    // Comparing bit patterns catches a change in the last place that a decimal comparison with a
    // tolerance would let through.
    EXPECT_EQ(std::bit_cast<uint32_t>(kBackS1), 0x3FD9CD60u);
    EXPECT_EQ(std::bit_cast<uint32_t>(kBackS1Plus1), 0x402CE6B0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(kBackS2), 0x402612FFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(kBackS2Plus1), 0x406612FFu);
    EXPECT_EQ(kBackS2, kBackS1 * 1.525f);
    EXPECT_EQ(kBounceEdge1, 0.36363637f);
    EXPECT_EQ(kBounceEdge2, 0.72727275f);
    EXPECT_EQ(kBounceEdge3, 0.90909094f);
    EXPECT_EQ(kBounceCentre2, 0.54545456f);
    EXPECT_EQ(kBounceCentre3, 0.8181818f);
    EXPECT_EQ(kBounceCentre4, 0.95454544f);
}

TEST(TweenEasing, EveryEasingStartsAtZeroAndEndsAtOne) {
    // The ten values 0 to 9 also index kTweenEasingNames, so a new easing needs both its name and
    // a larger bound here.
    for (int e = 0; e <= 9; ++e) {
        SCOPED_TRACE(kTweenEasingNames[static_cast<size_t>(e)]);
        EXPECT_EQ(EasingValue(0.0f, static_cast<TweenEasing>(e)), 0.0f);
        EXPECT_EQ(EasingValue(1.0f, static_cast<TweenEasing>(e)), 1.0f);
    }
}

TEST(TweenEasing, ValuesAtKeyPoints) {
    struct Case {
        TweenEasing easing;
        float k;
        float expected;
    };
    // The bounce rows are linked: BounceOut at 0.5 is 7.5625 * (0.5 - 6/11)^2 + 0.75 = 0.765625,
    // BounceIn mirrors it as 1 - 0.765625 = 0.234375, and BounceInOut at 0.25 is half of that,
    // 0.1171875. Customize and values outside the enum return k unchanged.
    const Case cases[] = {
        {TweenEasing::Linear, 0.3f, 0.3f},
        {TweenEasing::Linear, 1.7f, 1.7f},  // not clamped
        {TweenEasing::CubicIn, 0.5f, 0.125f},
        {TweenEasing::CubicOut, 0.5f, 0.875f},
        {TweenEasing::CubicInOut, 0.25f, 0.0625f},
        {TweenEasing::CubicInOut, 0.5f, 0.5f},
        {TweenEasing::CubicInOut, 0.75f, 0.9375f},
        {TweenEasing::BackInOut, 0.5f, 0.5f},
        {TweenEasing::BounceOut, 0.5f, 0.765625f},
        {TweenEasing::BounceOut, 0.2f, 0.3025f},
        {TweenEasing::BounceIn, 0.5f, 0.234375f},
        {TweenEasing::BounceInOut, 0.25f, 0.1171875f},
        {TweenEasing::BounceInOut, 0.75f, 0.8828125f},
        {TweenEasing::Customize, 0.5f, 0.5f},
        {static_cast<TweenEasing>(42), 0.5f, 0.5f},
        {static_cast<TweenEasing>(-1), 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.easing) << " at " << c.k);
        EXPECT_FLOAT_EQ(EasingValue(c.k, c.easing), c.expected);
    }
}

TEST(TweenEasing, BackEasingsOvershootByOneTenth) {
    float lowest = 1.0f;
    float highest = 0.0f;
    float lowestInOut = 1.0f;
    float highestInOut = 0.0f;
    for (int i = 0; i <= 100000; ++i) {
        const float k = static_cast<float>(i) / 100000.0f;
        lowest = std::min(lowest, EasingValue(k, TweenEasing::BackIn));
        highest = std::max(highest, EasingValue(k, TweenEasing::BackOut));
        lowestInOut = std::min(lowestInOut, EasingValue(k, TweenEasing::BackInOut));
        highestInOut = std::max(highestInOut, EasingValue(k, TweenEasing::BackInOut));
    }
    // BackIn is lowest near k = 0.42, and 100001 samples come close enough to that point for a
    // tolerance of 1e-6.
    EXPECT_NEAR(lowest, -0.1000041f, 1e-6f);
    EXPECT_NEAR(highest, 1.1000041f, 1e-6f);
    // The in-out curve uses the larger kBackS2 at half height, so its overshoot is about 0.10015,
    // which needs the wider tolerance.
    EXPECT_NEAR(lowestInOut, -0.1f, 1e-3f);
    EXPECT_NEAR(highestInOut, 1.1f, 1e-3f);
}

TEST(TweenEasing, BounceOutIsContinuousAcrossItsSegments) {
    using namespace TweenEasingConstants;
    for (float edge : {kBounceEdge1, kBounceEdge2, kBounceEdge3}) {
        SCOPED_TRACE(edge);
        // nextafter gives the largest float below the edge, so the two samples fall on either side
        // of the join.
        const float below = BounceOutValue(std::nextafter(edge, 0.0f));
        const float at = BounceOutValue(edge);
        EXPECT_NEAR(below, 1.0f, 1e-5f);
        EXPECT_NEAR(at, 1.0f, 1e-5f);
    }
}

TEST(TweenEasing, MemberNamesRoundTripExactly) {
    for (size_t i = 0; i < kTweenEasingNames.size(); ++i) {
        const auto e = static_cast<TweenEasing>(i);
        EXPECT_EQ(ParseTweenEasing(TweenEasingName(e)), e);
    }
    for (size_t i = 0; i < kTweenStyleNames.size(); ++i) {
        const auto s = static_cast<TweenStyle>(i);
        EXPECT_EQ(ParseTweenStyle(TweenStyleName(s)), s);
    }
    EXPECT_EQ(ParseTweenEasing("BackOut"), TweenEasing::BackOut);
    EXPECT_EQ(ParseTweenStyle("PingPong"), TweenStyle::PingPong);
    EXPECT_FALSE(ParseTweenEasing("backout"));
    EXPECT_FALSE(ParseTweenEasing(" BackOut"));
    EXPECT_FALSE(ParseTweenStyle(""));
    // A value without a name is written as its number.
    EXPECT_EQ(TweenEasingName(static_cast<TweenEasing>(12)), "12");
}

}  // namespace
}  // namespace Kesto::UI
