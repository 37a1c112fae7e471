/*
 * Feeds small text scripts to the input script parser and checks the events, hand-out order and
 * error messages that come back. Parse takes the text and a source name that prefixes its
 * complaints, while Load takes a path; both report bad input by throwing ScriptError. A line is
 * scheduled either by seconds or, with @, by frame number, and one line may expand into several
 * events. TakeDue then consumes the events as the caller passes a rising frame number and clock,
 * until finished() holds.
 */
#include "engine/sdl/InputScript.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::sdl {
namespace {

using Kind = ScriptEvent::Kind;

TEST(InputScript, KnowsTheBackAndArrowKeys) {
    const InputScript script = InputScript::Parse("@1 key left\n@2 key right\n@3 key back\n", "k");
    // ASSERT stops the test here on a wrong count, so the indexing below cannot run past the end.
    ASSERT_EQ(script.events().size(), 3u);
    EXPECT_EQ(script.events()[0].key, "left");
    EXPECT_EQ(script.events()[1].key, "right");
}

TEST(InputScript, ReadsEveryActionWithTimesFramesPercentagesAndPointers) {
    const InputScript script = InputScript::Parse(R"(# a comment line
0.5 down 100 200
0.75 move 50% 25.5%   # trailing comment
1   up 110 210 3

@10 key back
@20 tap 1 2
2.5 quit
)",
                                                  "s.txt");
    const auto& e = script.events();
    // Six action lines give seven events, because the tap becomes a Down and an Up.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].kind, Kind::Down);
    EXPECT_DOUBLE_EQ(e[0].time, 0.5);
    // A frame of -1 marks an event scheduled by seconds.
    EXPECT_EQ(e[0].frame, -1);
    EXPECT_DOUBLE_EQ(e[0].x.Resolve(720), 100);
    EXPECT_EQ(e[0].pointer, kScriptMouse);
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[1].kind, Kind::Move);
    // A percentage is taken of the extent passed to Resolve: 50% of 720 is 360. The plain 100
    // above ignores it.
    EXPECT_DOUBLE_EQ(e[1].x.Resolve(720), 360);
    EXPECT_DOUBLE_EQ(e[1].y.Resolve(1000), 255);
    EXPECT_EQ(e[2].kind, Kind::Up);
    EXPECT_EQ(e[2].pointer, 3);
    EXPECT_EQ(e[3].kind, Kind::Key);
    EXPECT_EQ(e[3].key, "back");
    EXPECT_EQ(e[3].frame, 10);
    EXPECT_EQ(e[4].kind, Kind::Down);
    EXPECT_EQ(e[5].kind, Kind::Up);
    EXPECT_TRUE(e[5].afterPreviousFrame);
    EXPECT_EQ(e[6].kind, Kind::Quit);
}

TEST(InputScript, DragBecomesPressMovesAndARelease) {
    const InputScript script = InputScript::Parse("1 drag 0 100 60 100 0.1 2", "s");
    const auto& e = script.events();
    // At 60 moves a second, 0.1 seconds gives 6 moves between the press and the release. Over 60
    // pixels that is 10 a step, so move i lies at 10 * i and the sixth is already at the end
    // point.
    ASSERT_EQ(e.size(), 1u + 6u + 1u);
    EXPECT_EQ(e.front().kind, Kind::Down);
    EXPECT_EQ(e.back().kind, Kind::Up);
    // A frame after the last move, so the release keeps that frame's speed.
    EXPECT_TRUE(e.back().afterPreviousFrame);
    EXPECT_DOUBLE_EQ(e.back().x.value, 60);
    EXPECT_NEAR(e.back().time, 1.1, 1e-9);
    for (size_t i = 1; i + 1 < e.size(); ++i) {
        EXPECT_EQ(e[i].kind, Kind::Move);
        EXPECT_EQ(e[i].pointer, 2);
        EXPECT_NEAR(e[i].x.value, 10.0 * static_cast<double>(i), 1e-9);
    }
}

TEST(InputScript, HandsOutDueEventsOnceAndReleasesTapsOnALaterFrame) {
    InputScript script = InputScript::Parse("0 tap 5 5\n@3 key back\n0.1 quit", "s");
    auto due = script.TakeDue(0, 0.0);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, Kind::Down);
    due = script.TakeDue(1, 1.0 / 60);
    ASSERT_EQ(due.size(), 1u);
    // The release shares the tap's time of 0, yet it was held back from frame 0 so that press and
    // release fall in different frames.
    EXPECT_EQ(due[0].kind, Kind::Up);
    EXPECT_TRUE(script.TakeDue(2, 2.0 / 60).empty());
    // The key waits for frame 3 and the quit behind it, though its time passed.
    due = script.TakeDue(3, 3.0 / 60);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, Kind::Key);
    EXPECT_FALSE(script.finished());
    // The clock stands exactly at the quit's 0.1, so an event is due on reaching its time, not
    // only after it.
    due = script.TakeDue(4, 0.1);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, Kind::Quit);
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, FaultyLinesAreReportedWithSourceAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 jump 2 3", "s:1: unknown action \"jump\""},
        {"\n\nabc down 1 2", "s:3: bad time \"abc\""},
        {"-1 down 1 2", "s:1: bad time \"-1\""},
        {"@x down 1 2", "s:1: bad frame number \"@x\""},
        {"1 down 1", "s:1: \"down\" takes X Y [ID]"},
        {"1 down 1 2 3 4", "s:1: \"down\" takes X Y [ID]"},
        {"1 down 1px 2", "s:1: bad coordinate \"1px\""},
        {"1 down 1 2 -1", "s:1: bad pointer id \"-1\""},
        {"2 down 1 2\n1 up 1 2", "s:2: time 1 comes before an earlier time"},
        {"@5 down 1 2\n@4 up 1 2", "s:2: frame 4 comes before an earlier frame 5"},
        {"1 key enter", "s:1: unknown key \"enter\""},
        {"1 quit now", "s:1: \"quit\" takes no arguments"},
        {"1", "s:1: missing action"},
        {"1 drag 0 0 50% 10 1", "s:1: drag ends must both be pixels or both percentages"},
        {"1 drag 0 0 1 1 x", "s:1: bad drag duration \"x\""},
    };
    for (const Case& c : cases) {
        try {
            InputScript::Parse(c.text, "s");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message)) << c.text;
        }
    }
    EXPECT_THROW(InputScript::Load("/nonexistent/script.txt"), ScriptError);
}

// What a script's length decides is capped: its events (a drag makes one a
// frame) and the file it is read from.
TEST(InputScript, ScriptsTooLargeAndFoldersAreRefused) {
    std::string drags;
    for (int i = 0; i < 30; ++i) {
        // Starts are 61 seconds apart and each drag lasts 60, so the times keep rising and only
        // the event count can be refused.
        drags += std::to_string(i * 61) + " drag 0 0 100 100 60\n";
    }
    try {
        InputScript::Parse(drags, "s");
        ADD_FAILURE() << "30 drags of a minute accepted";
    } catch (const ScriptError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("s:28: the script makes more than 100000"));
    }
    // Each drag makes 1 + 3600 + 1 = 3602 events. Cutting before the start time 27 * 61 = 1647
    // leaves 27 drags, or 97254 events, under the cap; the 28th would make 100856.
    EXPECT_EQ(InputScript::Parse(drags.substr(0, drags.find("1647 ")), "s").events().size(),
              27u * 3602u);

    const auto dir =
        std::filesystem::temp_directory_path() / ("kesto-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto big = dir / "big.script";
    // One byte over the limit, and all of it a comment, so only the size can cause the refusal.
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(big) << std::string(InputScript::kMaxBytes + 1, '#');
    struct Case {
        std::string path;
        const char* message;
    };
    for (const Case& c : {Case{dir.string(), "is a folder"},
                          Case{big.string(), "a script may hold at most 1048576"}}) {
        try {
            InputScript::Load(c.path);
            ADD_FAILURE() << "accepted " << c.path;
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
            EXPECT_THAT(e.what(), testing::HasSubstr(c.path));
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::sdl
