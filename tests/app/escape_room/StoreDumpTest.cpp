/*
 * Runs DumpStore against a real settings database in a temporary directory and checks its status,
 * its two output streams and the files on disk. One test takes the same path through three states
 * in order: absent, filled, then damaged. Each state builds on the files left by the one before,
 * so the blocks cannot be reordered.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/escape_room/GameLaunch.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Dump {
    int status;
    std::string out;
    std::string err;
};

Dump DumpOf(const fs::path& db) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // DumpStore must run before the loop, which rewinds because writing leaves each stream
    // positioned at its end.
    Dump d{DumpStore(db, out, err), "", ""};
    for (auto [file, text] : {std::pair{out, &d.out}, std::pair{err, &d.err}}) {
        std::rewind(file);
        // An int keeps EOF distinct from a 0xFF byte.
        for (int c; (c = std::fgetc(file)) != EOF;) {
            text->push_back(static_cast<char>(c));
        }
        std::fclose(file);
    }
    return d;
}

TEST(StoreDump, PrintsEveryKeyAsOneJsonObjectAndChangesNothing) {
    const fs::path dir = fs::temp_directory_path() / ("kesto-dump-" + std::to_string(getpid()));
    // Clears leftovers from an earlier run that had the same process id.
    fs::remove_all(dir);
    const fs::path db = dir / "settings.db";

    // No database yet: an empty object, and none is made.
    Dump none = DumpOf(db);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "{}\n");
    // Checking the directory, not just the database, also catches a stray parent being created.
    EXPECT_FALSE(fs::exists(dir));

    {
        // The inner scope destroys the store before the file's bytes are captured for comparison.
        engine::SettingsStore store(db);
        store.SetString("Clear", "312");
        store.SetInt("MuteOption", 1);
        store.SetString("Resume", "{\"level\":3,\"name\":\"部屋\"}");
    }
    // Clear is "1" here but "312" in the database, so the expected dump shows that the database
    // value is printed.
    std::ofstream(dir / "settings.json") << R"({"Clear": "1"})";
    const std::string before = ReadFile(db);
    Dump d = DumpOf(db);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.out,
              "{\n  \"Clear\": \"312\",\n  \"MuteOption\": 1,\n  \"Resume\": "
              "\"{\\\"level\\\":3,\\\"name\\\":\\\"部屋\\\"}\"\n}\n");
    EXPECT_THAT(d.err, HasSubstr("settings.json is not in the database yet"));
    EXPECT_EQ(ReadFile(db), before);
    EXPECT_TRUE(fs::exists(dir / "settings.json"));

    // A damaged database is named and left where it is.
    std::ofstream(db) << std::string(4096, 'x');
    Dump damaged = DumpOf(db);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_THAT(damaged.err, HasSubstr(db.string() + " cannot be read (it is damaged"));
    EXPECT_EQ(ReadFile(db), std::string(4096, 'x'));
    EXPECT_FALSE(fs::exists(dir / "settings.db.corrupt"));
    fs::remove_all(dir);
}

}  // namespace
