// The roomgen program as its users call it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind: its exit status and both output streams in full. Status
// -1 can't be mistaken for an exit code, since those lie between 0 and 255.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Gives each test a folder of its own, which holds the captured output and any made-up catalogue.
// Run reuses the same two output files, so runs within one test must follow one another; the
// returned Outcome keeps its own copies and stays valid after the next run.
class RoomgenCliTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps apart runs from other build folders at the same time.
        dir_ = fs::path(testing::TempDir()) /
               ("roomgen_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        // Process ids are reused, so an interrupted run may have left a folder of this name.
        // Removing a path that does not exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file that can't be opened reads as an empty string, the same as an empty file.
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Blocks until the program ends. The shell splits args into words, so a path inside it needs
    // its own single quotes, as the callers with --assets give it.
    Outcome Run(const std::string& args) const {
        fs::path out = dir_ / "out.txt";
        fs::path err = dir_ / "err.txt";
        // Each stream gets its own file so that tests can tell results from messages, and the
        // empty standard input keeps the program from ever waiting on a terminal.
        std::string command = std::string("'") + ROOMGEN_EXE + "' " + args + " >'" + out.string() +
                              "' 2>'" + err.string() + "' </dev/null";
        // The return value is a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        int raw = std::system(command.c_str());
        Outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Slurp(out);
        o.err = Slurp(err);
        return o;
    }

    // An assets folder whose catalogue has the given text.
    fs::path Assets(const std::string& catalogue) const {
        fs::path assets = dir_ / "assets";
        fs::create_directories(assets / "Data");
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a run can read it.
        std::ofstream(assets / "Data" / "masterJson.json") << catalogue;
        return assets;
    }

    // A closing newline adds no empty last line: "a\nb\n" gives two lines, so the size can be
    // compared directly with the number of records printed.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    fs::path dir_;
};

TEST_F(RoomgenCliTest, BadArgumentsPrintTheUsage) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Both 101 and -2 lie one step outside the level range. Seed 2147483646 is valid alone, but a
    // count of 3 would need 2147483648, one more than a 32-bit int holds.
    const std::vector<Case> cases = {
        {"", "--level is missing"},
        {"--level 3", "--seed is missing"},
        {"--seed 3", "--level is missing"},
        {"--level 101 --seed 1", "--level wants a whole number from -1 to 100, not \"101\""},
        {"--level -2 --seed 1", "--level wants a whole number from -1 to 100"},
        {"--level three --seed 1", "not \"three\""},
        {"--level 3 --seed 1x", "--seed wants a whole number"},
        {"--level 3 --seed 99999999999", "--seed wants a whole number"},
        {"--level 3 --seed 1 --count 0", "--count wants a whole number from 1"},
        {"--level 3 --seed 2147483646 --count 3", "runs past the last seed, 2147483647"},
        {"--level 3 --seed 1 --format xml", "--format is json, yaml or pretty, not \"xml\""},
        {"--level 3 --seed 1 --colour", "unknown argument \"--colour\""},
        {"--level 3 --seed", "--seed needs a value"},
        {"--level 3 --seed 1 --thing Spaceship", "has no kind \"Spaceship\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome o = Run(c.args);
        // Status 2 means a wrong command line; a catalogue that can't be used gives 1.
        EXPECT_EQ(o.status, 2);
        EXPECT_THAT(o.err, HasSubstr(c.message));
        EXPECT_THAT(o.err, HasSubstr("usage: roomgen --level L --seed S"));
        EXPECT_EQ(o.out, "");
    }
    // Usage that was asked for is a result, so it goes to standard output with status 0, not to
    // standard error as after a mistake.
    Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("usage: roomgen"));
    // The version names the content folder the same command line would read.
    const fs::path assets = Assets("{}");
    Outcome version = Run("--assets '" + assets.string() + "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr("content folder: " + assets.string() + "\n"));
    // The options come in the other order here, so --version must not answer before the rest of
    // the line is read.
    EXPECT_THAT(Run("--version --assets /no/such/folder").out,
                HasSubstr("content folder: /no/such/folder (not found)"));
}

TEST_F(RoomgenCliTest, ABadCatalogueIsOneClearError) {
    struct Case {
        const char* name;
        std::string assets;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"missing", (dir_ / "nowhere").string(), "nowhere/Data/masterJson.json"},
        {"malformed", Assets("{\n  \"Colors\": [\"Red\",\n").string(), "masterJson.json"},
        {"not a catalogue", Assets(R"({"Colors": [], "ColorSets": [], "CodeSets": []})").string(),
         "\"Things\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = Run("--level 1 --seed 1 --assets '" + c.assets + "'");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        std::vector<std::string> lines = Lines(o.err);
        // Has to stop the test on failure, because the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u) << o.err;
        EXPECT_THAT(lines[0], StartsWith("roomgen: Catalogue error"));
        EXPECT_THAT(lines[0], HasSubstr(c.message));
    }
}

// The kinds of a room in tree order: what survives any text form.
std::vector<std::string> KindsOf(const JsonNode& node) {
    // A record's own kind comes before those of its children: a Room whose Parts hold a Wall gives
    // Room, Wall. Every member is searched, whatever its name, and plain values add nothing.
    std::vector<std::string> kinds;
    if (!node) {
        return kinds;
    }
    if (node->isObject()) {
        std::string kind = JsonPath::getString(node, "Thing");
        if (!kind.empty()) {
            kinds.push_back(kind);
        }
        for (const auto& member : node->asObject()) {
            std::vector<std::string> inner = KindsOf(member.second);
            kinds.insert(kinds.end(), inner.begin(), inner.end());
        }
    } else if (node->isArray()) {
        for (const JsonNode& element : node->asArray()) {
            std::vector<std::string> inner = KindsOf(element);
            kinds.insert(kinds.end(), inner.begin(), inner.end());
        }
    }
    return kinds;
}

TEST_F(RoomgenCliTest, PrintsRoomsInThreeFormats) {
    Outcome json = Run("--level 4 --seed 20 --count 3");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<JsonNode> rooms;
    for (const std::string& line : lines) {
        rooms.push_back(Kesto::Util::ParseJson(line, "roomgen output"));
        EXPECT_EQ(JsonPath::getString(rooms.back(), "Thing"), "Room");
        // Looks at the whole line, so a blank inside a string value would fail too.
        EXPECT_EQ(line.find_first_of("\t "), std::string::npos) << "compact JSON";
    }
    // The seed used may be later than the one asked for, so only a lower bound holds. The second
    // room must still have a higher seed than the first, or the two could be the same room.
    EXPECT_GE(JsonPath::getInt(rooms[0], "Seed", -1), 20);
    EXPECT_GT(JsonPath::getInt(rooms[1], "Seed", -1), JsonPath::getInt(rooms[0], "Seed", -1));

    Outcome pretty = Run("--level 4 --seed 20 --format pretty");
    ASSERT_EQ(pretty.status, 0) << pretty.err;
    EXPECT_THAT(pretty.out, StartsWith("{\n\t\"Thing\": \"Room\",\n"));
    JsonNode prettyRoom = Kesto::Util::ParseJson(pretty.out, "roomgen pretty output");
    EXPECT_EQ(KindsOf(prettyRoom), KindsOf(rooms[0]));
    // The defaults differ so that a Seed missing from both rooms fails instead of comparing equal.
    EXPECT_EQ(JsonPath::getInt(prettyRoom, "Seed", -1), JsonPath::getInt(rooms[0], "Seed", -2));

    Outcome yaml = Run("--level 4 --seed 20 --count 2 --format yaml");
    ASSERT_EQ(yaml.status, 0) << yaml.err;
    EXPECT_THAT(yaml.out, StartsWith("---\n  Thing: Room\n"));
    std::vector<std::string> yamlLines = Lines(yaml.out);
    // Whole lines are compared, so only a Room at exactly two spaces of indentation counts, one
    // for each document.
    EXPECT_EQ(std::count(yamlLines.begin(), yamlLines.end(), "---"), 2);
    EXPECT_EQ(std::count(yamlLines.begin(), yamlLines.end(), "  Thing: Room"), 2);
}

TEST_F(RoomgenCliTest, ReportsOnStandardError) {
    Outcome stats = Run("--level 100 --seed 5 --count 2 --stats --check");
    ASSERT_EQ(stats.status, 0) << stats.err;
    std::vector<std::string> lines = Lines(stats.err);
    // One line for each of the two rooms, then the totals and the result of the check.
    ASSERT_EQ(lines.size(), 4u) << stats.err;
    // The pattern must match the entire line. Time and sizes are left open, but it fixes 25 locks
    // and seed 5 succeeding at the first attempt, so a change to the catalogue or generator can
    // fail here.
    EXPECT_THAT(lines[0], testing::MatchesRegex("level 100 seed 5: [0-9.]+ ms, 1 attempt\\(s\\), "
                                                "seed used 5, [0-9]+ things, 25 locks, [0-9]+ "
                                                "keys, walls [0-9]+/[0-9]+/[0-9]+/[0-9]+"));
    EXPECT_THAT(lines[1], StartsWith("level 100 seed 6: "));
    EXPECT_THAT(lines[2], StartsWith("2 rooms: "));
    EXPECT_EQ(lines[3], "checked 2 room(s): 0 with problems");

    Outcome log = Run("--level 1 --seed 5 --log");
    ASSERT_EQ(log.status, 0);
    EXPECT_THAT(log.err, HasSubstr("RandomSeed:5"));
    EXPECT_THAT(log.err, HasSubstr("MakeThing:Room:iid:0"));
}

TEST_F(RoomgenCliTest, ThingMakesRoomsWithThatKind) {
    Outcome o = Run("--level 2 --seed 3 --count 2 --thing ColorPoster");
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        // The closing quote rules out kinds whose names merely begin this way, and the missing
        // space relies on the compact format.
        EXPECT_THAT(line, HasSubstr("\"Thing\":\"ColorPoster\""));
    }
}

// Free play generates with level -1, which gives other rooms than level 0:
// roomgen makes the game's.
TEST_F(RoomgenCliTest, FreePlayRoomsAreTheGamesOwn) {
    Outcome free = Run("--level -1 --seed 9");
    ASSERT_EQ(free.status, 0) << free.err;
    ASSERT_TRUE(
        Generater2::LoadMasterFile(std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json"));
    // Generates in the test's own process and needs the catalogue loaded just above.
    const JsonNode game = Generater2::MakeRoomDictionary(-1, 9);
    ASSERT_NE(game, nullptr);
    // Compares the exact text, so member order and number formatting must agree as well as the
    // content.
    EXPECT_EQ(free.out, JsonPath::objectToJson(game) + "\n");
    EXPECT_NE(free.out, Run("--level 0 --seed 9").out);
}

}  // namespace
