/*
 * Holds ParseLaunchOptions to its contract: the values an empty command line yields, the field
 * each option fills, and the message each bad argument produces. Each case goes through Parse,
 * which hands the parser a list of strings, so no process is started. A good command line gives a
 * filled optional; a bad one gives an empty optional and an error text naming the option.
 */
#include "app/escape_room/LaunchOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The parser gets a string to write its message to on each call; a test that does not pass one has
// the message dropped with the local.
std::optional<LaunchOptions> Parse(std::vector<std::string> args, std::string* error = nullptr) {
    std::string ignored;
    return ParseLaunchOptions(args, error ? error : &ignored);
}

TEST(LaunchOptions, DefaultsArePortraitWithMultisamplingAndNoLimits) {
    const auto o = Parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->samples, 4);
    EXPECT_EQ(o->antialiasing, "auto");
    EXPECT_FALSE(o->frames);
    EXPECT_FALSE(o->level);
    EXPECT_FALSE(o->seed);
    EXPECT_TRUE(o->language.empty());
    EXPECT_FALSE(o->colourFilter);
}

TEST(LaunchOptions, ReadsEveryOption) {
    const auto o =
        Parse({"--size",   "1080x1920",       "--frames", "30",    "--screenshot", "a.png",
               "--script", "s.txt",           "--lang",   "ja",    "--level",      "100",
               "--seed",   "2147483647",      "--msaa",   "0",     "--mute",       "--hidden",
               "--scene",  "Scenes/Showroom", "--assets", "/tmp/a"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(*o->frames, 30);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->script, "s.txt");
    EXPECT_EQ(o->language, "ja");
    EXPECT_EQ(*o->level, 100);
    // 2147483647 is 2^31 - 1, the largest seed accepted; the fault cases below refuse the next
    // number up.
    EXPECT_EQ(*o->seed, 2147483647u);
    EXPECT_EQ(o->samples, 0);
    // The sample count also sets the mode: --msaa 0 reads as "off" here, and --msaa 8 below as
    // "msaa", without any --aa.
    EXPECT_EQ(o->antialiasing, "off");
    EXPECT_TRUE(o->mute);
    EXPECT_TRUE(o->hidden);
    EXPECT_EQ(o->scene, "Scenes/Showroom");
    EXPECT_EQ(o->assets, "/tmp/a");
    EXPECT_TRUE(Parse({"--help"})->help);
    EXPECT_TRUE(Parse({"--store-dump"})->storeDump);
    EXPECT_EQ(Parse({"--aa", "filter"})->antialiasing, "filter");
    EXPECT_EQ(Parse({"--msaa", "8"})->antialiasing, "msaa");
    const auto filter = Parse({"--colour-filter", "tritanopia:0.4"})->colourFilter;
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->deficiency, engine::ColourDeficiency::Tritanopia);
    EXPECT_FLOAT_EQ(filter->intensity, 0.4f);
    // A filter named without ":" and a number has full intensity.
    EXPECT_FLOAT_EQ(Parse({"--colour-filter", "protanopia"})->colourFilter->intensity, 1.0f);
}

TEST(LaunchOptions, FaultsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Messages are matched as substrings, so an entry may give just the start of one, or a piece
    // from its middle.
    const std::vector<Case> cases = {
        {{"--level", "x"}, "--level takes a level up to 100 (0 or less: free play), not \"x\""},
        {{"--level", "101"}, "--level takes"},
        {{"--level"}, "--level needs a value"},
        {{"--seed", "-1"}, "--seed takes a number"},
        {{"--seed", "4294967296"}, "--seed takes a number"},
        // Seeds are 31 bits: a larger one would be played as another.
        {{"--seed", "2147483648"},
         "--seed takes a number from 0 to 2147483647, not \"2147483648\""},
        {{"--seed", "4294967295"}, "--seed takes a number from 0 to 2147483647"},
        {{"--frames", "0"}, "--frames takes a positive number"},
        {{"--size", "720"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "720x1280x3"}, "--size takes WIDTHxHEIGHT"},
        {{"--lang", "fr"}, "--lang takes ja or en, not \"fr\""},
        {{"--msaa", "3"}, "--msaa takes 0, 2, 4, 8 or 16"},
        {{"--aa", "fxaa"}, "--aa takes auto, msaa, filter or off, not \"fxaa\""},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--colour-filter", "achromatopsia"}, "--colour-filter: colour filter \"achromatopsia\""},
        {{"--colour-filter", "deuteranopia:2"}, "intensity after ':' is a number from 0 to 1"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refused command line must do both: return nothing and explain itself. The expected
        // text is printed to tell which case failed.
        EXPECT_FALSE(Parse(c.args, &error)) << c.message;
        EXPECT_THAT(error, testing::HasSubstr(c.message));
    }
}

}  // namespace
