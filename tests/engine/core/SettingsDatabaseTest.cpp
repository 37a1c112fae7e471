/*
 * Checks how settings kept in SQLite cope with rows of wrong types, damaged files and read-only
 * access. The tests work in temporary folders: they write a database, close it, alter the file
 * from outside and open it again. They then compare the surviving values, the logged warnings and
 * the files left on disk. A store open for writing repairs or replaces what it finds, while
 * read-only access must leave the folder as it was.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/All.h"
#include "engine/core/SqliteSettingsStorage.h"

using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path = fs::temp_directory_path() /
                    ("kesto-database-" + std::to_string(getpid()) + "-" + std::to_string(next++));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    static inline int next = 0;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs statements on a connection of its own, past the settings classes, so that a test can plant
// rows the store would not write. A failed ASSERT leaves only this helper, not the calling test.
void Sql(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(h);
}

TEST(SettingsDatabaseTest, ARowOfAWrongTypeIsDroppedAlone) {
    Folder dir;
    const fs::path db = dir.path / "settings.db";
    // The temporary store creates the table and is closed at the end of this statement, before the
    // rows are inserted directly.
    SettingsStore(db).SetString("Clear", "12");
    Sql(db,
        "INSERT INTO settings VALUES ('MuteOption', 1), ('Speed', 1.5), ('Picture', x'00ff'), "
        "('Nothing', NULL), (x'01', 'a key that is no text')");
    {
        LogCapture log;
        SettingsStore store(db);
        EXPECT_EQ(store.GetString("Clear"), "12");
        EXPECT_EQ(store.GetInt("MuteOption"), 1);
        for (const char* bad : {"Speed", "Picture", "Nothing"}) {
            EXPECT_FALSE(store.HasKey(bad)) << bad;
            EXPECT_TRUE(log.Contains(std::string("\"") + bad + "\" holds")) << bad;
        }
        // One each for the fraction, the blob, the NULL and the key that is no text. The integer
        // of MuteOption is a valid value and gives none.
        EXPECT_EQ(log.messages(LogLevel::Warning).size(), 4u);
        EXPECT_TRUE(store.setAsidePath().empty());
    }
    // Dropped for good: the next start has nothing to say.
    LogCapture log;
    SettingsStore store(db);
    EXPECT_TRUE(log.messages(LogLevel::Warning).empty());
    EXPECT_EQ(store.GetString("Clear"), "12");
}

TEST(SettingsDatabaseTest, ADamagedDatabaseIsSetAsideAndAFreshOneMade) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& db) { std::ofstream(db) << std::string(5000, 'x'); }},
        {"a page overwritten",
         [](const fs::path& db) {
             // Opened for reading and writing because a plain output stream would empty the file;
             // here only 3000 bytes from offset 4104 change and the start of the file stays
             // intact.
             std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096 + 8);
             f << std::string(3000, '\xff');
         }},
    };
    for (const Case& c : cases) {
        Folder dir;
        const fs::path db = dir.path / "settings.db";
        {
            SqliteSettingsStorage storage(db);
            storage.LoadAll();
            SettingsStorage::Changes many;
            // 200 values of 100 bytes make the file at least 20,000 bytes long, so the overwritten
            // range lies inside stored data.
            for (int k = 0; k < 200; ++k) {
                many["key" + std::to_string(k)] = std::string(100, 'v');
            }
            ASSERT_TRUE(storage.Commit(many, false));
        }
        c.damage(db);
        // Read before the store opens the file, to show below that the copy set aside is the
        // damaged file byte for byte.
        const std::string damaged = ReadFile(db);
        LogCapture log;
        SettingsStore store(db);
        ASSERT_EQ(store.setAsidePath(), dir.path / "settings.db.corrupt") << c.name;
        EXPECT_EQ(ReadFile(store.setAsidePath()), damaged) << c.name;
        ASSERT_EQ(log.messages(LogLevel::Warning).size(), 1u) << c.name;
        EXPECT_THAT(log.messages(LogLevel::Warning)[0], HasSubstr(db.string() + " is damaged"));
        EXPECT_THAT(log.messages(LogLevel::Warning)[0], HasSubstr("a fresh one was made"));
        store.SetInt("MuteOption", 1);
        SettingsStore again(db);
        EXPECT_TRUE(again.setAsidePath().empty()) << c.name;
        EXPECT_EQ(again.GetInt("MuteOption"), 1) << c.name;
        // The fresh database starts empty; nothing from the damaged one is carried over.
        EXPECT_FALSE(again.HasKey("key0")) << c.name;
    }
}

TEST(SettingsDatabaseTest, ReadOnlyAccessChangesNothing) {
    Folder dir;
    const fs::path db = dir.path / "settings.db";
    // An older-looking settings file beside a missing database: read-only access must neither take
    // values from it nor remove it, nor create the database.
    std::ofstream(dir.path / "settings.json") << R"({"Clear": "1"})";
    {
        SqliteSettingsStorage s(db, SqliteSettingsStorage::Access::ReadOnly);
        EXPECT_TRUE(s.LoadAll().empty());
        EXPECT_TRUE(s.loadProblem().empty());
        EXPECT_FALSE(s.Commit({{"Clear", SettingsStorage::Value(std::string("2"))}}, false));
    }
    EXPECT_FALSE(fs::exists(db));
    EXPECT_TRUE(fs::exists(dir.path / "settings.json"));

    // Removed so that the value expected below can come from the database alone.
    fs::remove(dir.path / "settings.json");
    SettingsStore(db).SetInt("MuteOption", 1);
    {
        SqliteSettingsStorage s(db, SqliteSettingsStorage::Access::ReadOnly);
        EXPECT_EQ(s.LoadAll(), (SettingsStorage::Values{{"MuteOption", int64_t{1}}}));
    }
    std::ofstream(db) << std::string(5000, 'x');
    SqliteSettingsStorage s(db, SqliteSettingsStorage::Access::ReadOnly);
    EXPECT_TRUE(s.LoadAll().empty());
    // Read-only access reports damage through loadProblem() instead of setting the file aside, and
    // the checks below confirm that its name and bytes are unchanged.
    EXPECT_THAT(s.loadProblem(), HasSubstr("damaged"));
    EXPECT_FALSE(fs::exists(dir.path / "settings.db.corrupt"));
    EXPECT_EQ(ReadFile(db), std::string(5000, 'x'));
}

}  // namespace
