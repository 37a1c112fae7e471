/*
 * Checks the colour-vision filters: the severity matrices, their use on single colours and on RGBA
 * bytes, and the text form of a filter. The matrix tests cover row sums, identity and
 * interpolation; another compares distances between colours before and after filtering. The pixel
 * test adds the conversion to linear light and back, and the parser test sends each accepted text
 * through formatting and parsing again.
 */
#include "engine/math/ColourFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr ColourDeficiency kAll[] = {ColourDeficiency::Protanopia, ColourDeficiency::Deuteranopia,
                                     ColourDeficiency::Tritanopia};

TEST(ColourFilterTest, EveryTableStepKeepsWhiteWhiteAndGreyGrey) {
    // Each published row sums to one; a typo in the table breaks that.
    for (ColourDeficiency d : kAll) {
        for (int step = 0; step <= 10; ++step) {
            // Steps of 0.1 land on the table's own entries. The matrix is row-major, with index
            // row * 3 + column. A grey (g, g, g) comes out as g times the row sum, which is why
            // each sum must be 1.
            const ColourMatrix m = ColourFilterMatrix(d, static_cast<float>(step) / 10.0f);
            for (int row = 0; row < 3; ++row) {
                EXPECT_NEAR(m[row * 3] + m[row * 3 + 1] + m[row * 3 + 2], 1.0f, 2e-5f)
                    << ColourDeficiencyName(d) << " step " << step << " row " << row;
            }
        }
        const Color grey = ApplyColourFilter({d, 1}, Color{0.5f, 0.5f, 0.5f, 0.25f});
        EXPECT_NEAR(grey.r, 0.5f, 1e-4f);
        EXPECT_NEAR(grey.g, 0.5f, 1e-4f);
        EXPECT_NEAR(grey.b, 0.5f, 1e-4f);
        EXPECT_EQ(grey.a, 0.25f);
    }
}

TEST(ColourFilterTest, SeverityInterpolatesBetweenPublishedSteps) {
    const ColourMatrix none = ColourFilterMatrix(ColourDeficiency::Protanopia, 0);
    const ColourMatrix full = ColourFilterMatrix(ColourDeficiency::Protanopia, 1);
    EXPECT_EQ(none, (ColourMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(full[0], 0.152286f);
    EXPECT_FLOAT_EQ(full[1], 1.052583f);
    EXPECT_FLOAT_EQ(full[8], 1.051998f);
    // Out-of-range severities clamp; None is always the identity.
    EXPECT_EQ(ColourFilterMatrix(ColourDeficiency::Protanopia, 7), full);
    EXPECT_EQ(ColourFilterMatrix(ColourDeficiency::Protanopia, -1), none);
    EXPECT_EQ(ColourFilterMatrix(ColourDeficiency::None, 1), none);

    const ColourMatrix s3 = ColourFilterMatrix(ColourDeficiency::Deuteranopia, 0.3f);
    const ColourMatrix s4 = ColourFilterMatrix(ColourDeficiency::Deuteranopia, 0.4f);
    // 0.35 lies halfway between two table entries, so each coefficient is their mean: (0.675425 +
    // 0.605511) / 2 = 0.640468 for the first.
    const ColourMatrix mid = ColourFilterMatrix(ColourDeficiency::Deuteranopia, 0.35f);
    EXPECT_FLOAT_EQ(s3[0], 0.675425f);
    EXPECT_FLOAT_EQ(s4[0], 0.605511f);
    for (size_t i = 0; i < mid.size(); ++i) {
        EXPECT_NEAR(mid[i], (s3[i] + s4[i]) / 2, 1e-5f) << i;
    }
}

TEST(ColourFilterTest, RedAndGreenMeetUnderRedGreenDeficienciesButNotUnderTritanopia) {
    const Color red{0.8f, 0.1f, 0.1f, 1};
    const Color green{0.25f, 0.6f, 0.1f, 1};
    // Straight-line distance in RGB, leaving alpha out. Red and green start about 0.74 apart, so
    // the two red-green deficiencies must bring them below about 0.37, while tritanopia must leave
    // more than about 0.45.
    auto distance = [](Color a, Color b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); };
    const float normal = distance(red, green);
    for (ColourDeficiency d : {ColourDeficiency::Protanopia, ColourDeficiency::Deuteranopia}) {
        const ColourFilter f{d, 1};
        EXPECT_LT(distance(ApplyColourFilter(f, red), ApplyColourFilter(f, green)), normal * 0.5f)
            << ColourDeficiencyName(d);
    }
    const ColourFilter tritan{ColourDeficiency::Tritanopia, 1};
    EXPECT_GT(distance(ApplyColourFilter(tritan, red), ApplyColourFilter(tritan, green)),
              normal * 0.6f);
    // Blue and green are what tritanopia confuses.
    const Color blue{0.1f, 0.3f, 0.8f, 1};
    const Color teal{0.1f, 0.55f, 0.45f, 1};
    EXPECT_LT(distance(ApplyColourFilter(tritan, blue), ApplyColourFilter(tritan, teal)),
              distance(blue, teal) * 0.6f);
}

TEST(ColourFilterTest, PixelsAreFilteredInLinearLightAndClamped) {
    // Pure red under full protanopia: the matrix gives negative blue and a
    // linear red of 0.152, which encodes to sRGB 0.427 (109 of 255).
    std::vector<uint8_t> pixels = {255, 0, 0, 77, 0, 0, 0, 255, 255, 255, 255, 9};
    // Works on the RGBA bytes in place. The pixels are red, black and white, each with a different
    // alpha; black and white must come back unchanged because the matrix rows sum to one.
    ApplyColourFilter({ColourDeficiency::Protanopia, 1}, pixels);
    EXPECT_EQ(pixels[0], 109);
    EXPECT_EQ(pixels[2], 0);   // clamped, not wrapped
    EXPECT_EQ(pixels[3], 77);  // alpha kept
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin() + 4, pixels.end())),
              (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 9}));
    // An inactive filter leaves every byte alone.
    std::vector<uint8_t> same = {12, 200, 99, 1};
    ApplyColourFilter({ColourDeficiency::Tritanopia, 0}, same);
    ApplyColourFilter({ColourDeficiency::None, 1}, same);
    EXPECT_EQ(same, (std::vector<uint8_t>{12, 200, 99, 1}));
    // Each of the 256 byte values must survive the trip to linear light and back, so the
    // conversion by itself shifts no colour.
    for (int v = 0; v <= 255; ++v) {
        const float c = static_cast<float>(v) / 255.0f;
        EXPECT_EQ(std::lround(LinearToSrgb(SrgbToLinear(c)) * 255.0f), v);
    }
}

TEST(ColourFilterTest, ParsesNamesAndIntensities) {
    struct Case {
        const char* text;
        bool ok;
        ColourDeficiency deficiency;
        float intensity;
    };
    // Without a number the intensity is 1, and none takes no number. nan needs refusing in its own
    // right, as it is neither below 0 nor above 1. For refused texts the last two columns are not
    // looked at.
    const Case cases[] = {
        {"protanopia", true, ColourDeficiency::Protanopia, 1},
        {"deuteranopia:0.5", true, ColourDeficiency::Deuteranopia, 0.5f},
        {"tritanopia:0", true, ColourDeficiency::Tritanopia, 0},
        {"tritanopia:1", true, ColourDeficiency::Tritanopia, 1},
        {"none", true, ColourDeficiency::None, 1},
        {"none:0.5", false, {}, 0},
        {"protanopia:", false, {}, 0},
        {"protanopia:1.5", false, {}, 0},
        {"protanopia:-0.1", false, {}, 0},
        {"protanopia:0.5x", false, {}, 0},
        {"protanopia:nan", false, {}, 0},
        {"Protanopia", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto f = ParseColourFilter(c.text, &error);
        ASSERT_EQ(f.has_value(), c.ok) << c.text;
        if (f) {
            EXPECT_EQ(f->deficiency, c.deficiency) << c.text;
            EXPECT_FLOAT_EQ(f->intensity, c.intensity) << c.text;
            // The formatted text must parse to an equal filter; the error pointer may be null.
            EXPECT_EQ(ParseColourFilter(FormatColourFilter(*f), nullptr), f) << c.text;
        } else {
            EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << error;
        }
    }
    // 0.7f is written in its short form, not as 0.699999988.
    EXPECT_EQ(FormatColourFilter({ColourDeficiency::Deuteranopia, 0.7f}), "deuteranopia:0.7");
}

}  // namespace
}  // namespace engine
