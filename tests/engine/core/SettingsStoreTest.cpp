/*
 * Checks that a settings store hands its storage the right changes, and that the stores on disk
 * cope with corrupt, outdated, unreadable and unwritable files and with planted links. A fake
 * storage in memory shows the exact batches; the other tests use real files in a fresh temporary
 * folder and often open a second store to prove what reached the disk. Permission tests run their
 * body in a forked child, because root ignores file modes, and the child's exit status brings the
 * number of failed checks back to the test.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"
#include "engine/core/JsonFileSettingsStorage.h"

using namespace engine;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

struct Folder {
    // The process id keeps parallel runs apart and the counter keeps folders within one run apart.
    // This initializer runs before the constructor body, which relies on the finished path.
    fs::path path = fs::temp_directory_path() /
                    ("kesto-store-" + std::to_string(getpid()) + "-" + std::to_string(next++));
    Folder() {
        // Process ids get reused, so a run that was killed may have left a folder of the same
        // name; its files would otherwise leak into this test.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    static inline int next = 0;
};

// A file that is missing or cannot be opened reads as an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs `body` in a child process that, when the tests run as root, gives up
// root's right to read and write any file; each failed check in it prints
// its line and counts towards the exit status.
void AsPlainUser(const std::function<int()>& body) {
    // Output still buffered here would be copied into the child by the fork and could then be
    // printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first: once the user id is no longer root's, the process may not
        // change its group. A run that isn't root skips this, as file modes already bind it.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        Log::SetQuiet(true);
        // _exit skips the destructors of the test's own frames, so the child's copy of a Folder
        // does not delete the directory the parent still needs. Locals of the body are destroyed
        // as usual when it returns.
        _exit(body());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // An exit status carries only eight bits, so a body must return a small count; 100 is taken by
    // the failure to drop root.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks in the child (100: could not drop root)";
}

// A googletest expectation failing in the child would be recorded only in the child's memory and
// never reach the parent, hence the printing and counting by hand.
#define CHILD_CHECK(failures, condition)                                 \
    do {                                                                 \
        if (!(condition)) {                                              \
            std::fprintf(stderr, "line %d: %s\n", __LINE__, #condition); \
            ++(failures);                                                \
        }                                                                \
    } while (false)

// Records what the store hands over, and refuses writes while `fail` is set.
struct FakeStorage : SettingsStorage {
    struct Call {
        Changes changes;
        bool clearFirst;
    };
    Values initial;
    // Shared, so that a test can keep its own handle on the record and the switch after the
    // storage itself has been moved into a store.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    std::shared_ptr<bool> fail = std::make_shared<bool>(false);

    Values LoadAll() override { return initial; }
    bool Commit(const Changes& changes, bool clearFirst) override {
        // A refused write leaves no record, so the size of `calls` counts accepted writes only.
        if (*fail) {
            return false;
        }
        calls->push_back({changes, clearFirst});
        return true;
    }
};

using Changes = SettingsStorage::Changes;

TEST(SettingsStoreTest, WritesEachChangeAsItsOwnKeyAndKeepsFailedOnesForTheNextWrite) {
    auto storage = std::make_unique<FakeStorage>();
    storage->initial = {{"Clear", std::string("12")}, {"MuteOption", int64_t{1}}};
    auto calls = storage->calls;
    auto fail = storage->fail;
    SettingsStore store(std::move(storage));
    EXPECT_EQ(store.GetString("Clear"), "12");
    EXPECT_EQ(store.GetInt("MuteOption"), 1);

    store.SetInt("MuteOption", 0);
    // The change arrived without a call to Save: each set is written at once.
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->back().changes, (Changes{{"MuteOption", int64_t{0}}}));
    EXPECT_FALSE(calls->back().clearFirst);

    // While the storage refuses, the game goes on with the values in memory,
    // and the next write that succeeds carries every change not yet stored.
    *fail = true;
    store.SetString("Clear", "123");
    store.DeleteKey("MuteOption");
    EXPECT_EQ(store.GetString("Clear"), "123");
    EXPECT_FALSE(store.HasKey("MuteOption"));
    EXPECT_FALSE(store.Save());
    *fail = false;
    store.SetString("Resume", "r");
    ASSERT_EQ(calls->size(), 2u);
    // One batch holds the two refused changes and the new one. The deletion travels as a nullopt,
    // so that the storage can tell it from a key that did not change.
    EXPECT_EQ(calls->back().changes, (Changes{{"Clear", std::string("123")},
                                              {"MuteOption", std::nullopt},
                                              {"Resume", std::string("r")}}));

    store.DeleteKey("absent");  // nothing to write
    EXPECT_EQ(calls->size(), 2u);
    store.DeleteAll();
    store.SetInt("MuteOption", 1);
    // Two earlier writes plus two: DeleteAll is a commit of its own, with the clear flag and no
    // changes, and the set after it must not clear again.
    ASSERT_EQ(calls->size(), 4u);
    EXPECT_TRUE((*calls)[2].clearFirst);
    EXPECT_TRUE((*calls)[2].changes.empty());
    EXPECT_FALSE((*calls)[3].clearFirst);
}

TEST(SettingsStoreTest, AnEngineKeepsItsSettingsInTheStorageItIsGiven) {
    FakeStorage* made = nullptr;
    EngineOptions o;
    o.assetsRoot = KESTO_SOURCE_DIR "/tests/engine/fixtures/assets";
    o.settingsStorage = [&made] {
        auto s = std::make_unique<FakeStorage>();
        s->initial = {{"MuteOption", int64_t{1}}};
        // Taken before the return hands over ownership; the pointer is good only while the engine
        // keeps the storage alive.
        made = s.get();
        return s;
    };
    Engine engine(o);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Settings::GetInt("MuteOption"), 1);
    Settings::SetString("Clear", "3");
    ASSERT_EQ(made->calls->size(), 1u);
    EXPECT_EQ(made->calls->back().changes, (Changes{{"Clear", std::string("3")}}));
}

TEST(SettingsStoreTest, OneJsonFileKeepsTheValuesAndACorruptOneIsSetAside) {
    Folder dir;
    const fs::path file = dir.path / "settings.json";
    // Text cut short, a list at the top, a list as a value and a fraction. In this storage one bad
    // value condemns the whole file, whereas the move into a database below drops only the bad
    // keys.
    for (const char* bad : {"{\"Clear\": ", "[1, 2]", "{\"Clear\": [1]}", "{\"Clear\": 1.5}"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the storage looks for it.
        std::ofstream(file) << bad;
        LogCapture log;
        JsonFileSettingsStorage storage(file);
        EXPECT_TRUE(storage.LoadAll().empty()) << bad;
        ASSERT_FALSE(storage.setAsidePath().empty()) << bad;
        EXPECT_EQ(ReadFile(storage.setAsidePath()), bad);  // the old record is kept, not lost
        EXPECT_FALSE(fs::exists(file));
        ASSERT_EQ(log.messages(LogLevel::Warning).size(), 1u);
        EXPECT_THAT(log.messages(LogLevel::Warning)[0], HasSubstr("is corrupt"));
        // A link in the temporary file's place is not followed.
        fs::create_symlink(storage.setAsidePath(), file.string() + ".tmp");
        // The link points at the set-aside file, so a commit writing through it would destroy the
        // very text compared next.
        EXPECT_TRUE(storage.Commit({{"Clear", SettingsStorage::Value(int64_t{2})}}, false));
        EXPECT_EQ(ReadFile(storage.setAsidePath()), bad);
        SettingsStore again(std::make_unique<JsonFileSettingsStorage>(file));
        EXPECT_EQ(again.GetInt("Clear"), 2);
        fs::remove(storage.setAsidePath());
    }
}

TEST(SettingsStoreTest, AnOldSettingsFileIsMovedInOnceKeepingEveryGoodKey) {
    Folder dir;
    const fs::path db = dir.path / "settings.db";
    const fs::path old = dir.path / "settings.json";
    // Big is 2^53 + 1, which a double would round to 9007199254740992, so it shows that integers
    // keep full precision. Huge overflows 64 bits, and Far and FarBelow lie beyond the range of a
    // double.
    const std::string text = R"({"Clear": "3120", "MuteOption": true, "Speed": 1.5,
        "Huge": 123456789012345678901234567890, "Odd": {"a": 1}, "List": [1], "Gone": null,
        "Resume": "{\"level\":3}", "Big": 9007199254740993, "Negative": -5,
        "Far": 1e400, "FarBelow": -2.5E+999})";
    std::ofstream(old) << text;
    {
        LogCapture log;
        SettingsStore store(db);
        EXPECT_EQ(store.GetString("Clear"), "3120");
        EXPECT_EQ(store.GetString("Resume"), "{\"level\":3}");
        EXPECT_EQ(store.GetInt("Big"), 9007199254740993);
        EXPECT_EQ(store.GetInt("Negative"), -5);
        for (const char* bad :
             {"MuteOption", "Speed", "Huge", "Odd", "List", "Gone", "Far", "FarBelow"}) {
            EXPECT_FALSE(store.HasKey(bad)) << bad;
            EXPECT_TRUE(log.Contains(std::string("\"") + bad + "\" holds")) << bad;
        }
        // Bad keys alone do not make the file corrupt: each is reported by name and skipped, and
        // the rest are kept.
        EXPECT_TRUE(store.setAsidePath().empty());
        store.SetInt("MuteOption", 1);
    }
    // The old file stays for the player's sake under another name, and is
    // never read again, even when it comes back.
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(ReadFile(dir.path / "settings.json.migrated"), text);
    // A second import would show up as "0" in place of "3120".
    std::ofstream(old) << R"({"Clear": "0"})";
    SettingsStore again(db);
    EXPECT_EQ(again.GetString("Clear"), "3120");
    EXPECT_EQ(again.GetInt("MuteOption"), 1);
}

TEST(SettingsStoreTest, AnOldSettingsFileThatIsNoObjectIsSetAsideWhole) {
    Folder dir;
    std::ofstream(dir.path / "settings.json") << "{\"Clear\": ";
    LogCapture log;
    SettingsStore store(dir.path / "settings.db");
    EXPECT_FALSE(store.HasKey("Clear"));
    EXPECT_EQ(ReadFile(dir.path / "settings.json.corrupt"), "{\"Clear\": ");
    EXPECT_TRUE(log.Contains("is corrupt"));
    store.SetString("Clear", "1");
    // The first store is still open here, so its write must already be visible to another one.
    EXPECT_EQ(SettingsStore(dir.path / "settings.db").GetString("Clear"), "1");
}

TEST(SettingsStoreTest, AFileItMayNotReadIsReportedAndLeftAlone) {
    Folder dir;
    const fs::path db = dir.path / "settings.db";
    // This store is a temporary, gone by the end of the line, so nothing holds the file when its
    // mode changes.
    SettingsStore(db).SetString("Clear", "333");
    const std::string before = ReadFile(db);
    fs::permissions(db, fs::perms::none);
    // The folder is the player's: the file could be moved away.
    fs::permissions(dir.path, fs::perms::all);
    AsPlainUser([&] {
        int failures = 0;
        LogCapture log;
        SettingsStore store(db);
        CHILD_CHECK(failures, store.setAsidePath().empty());
        CHILD_CHECK(failures, log.Contains("may not be read"));
        // Taking a refused read for damage would move a good file aside, which the open folder
        // permits.
        CHILD_CHECK(failures, !log.Contains("corrupt") && !log.Contains("damaged"));
        // The game plays on with what it sets in memory.
        store.SetString("Clear", "1");
        CHILD_CHECK(failures, store.GetString("Clear") == "1");
        CHILD_CHECK(failures, !store.Save());
        return failures;
    });
    // Gives the parent its access back, which it needs for the two reads below when it isn't root.
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(db), before);
    EXPECT_EQ(SettingsStore(db).GetString("Clear"), "333");
}

TEST(SettingsStoreTest, AStoreThatCannotBeWrittenSaysSoAndPlayGoesOn) {
    Folder dir;
    // Its folder cannot be made: a file stands in its way.
    std::ofstream(dir.path / "not-a-folder") << "x";
    {
        LogCapture log;
        SettingsStore store(dir.path / "not-a-folder" / "settings.db");
        store.SetInt("MuteOption", 1);
        store.SetString("Clear", "2");
        EXPECT_EQ(store.GetInt("MuteOption"), 1);
        EXPECT_EQ(store.GetString("Clear"), "2");
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(log.messages(LogLevel::Error).empty());
        EXPECT_THAT(log.messages(LogLevel::Error)[0], HasSubstr("not-a-folder"));
    }
    // A read-only database gives its values and keeps the new ones in memory.
    const fs::path db = dir.path / "settings.db";
    SettingsStore(db).SetString("Clear", "33");
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = ReadFile(db);
    AsPlainUser([&] {
        int failures = 0;
        LogCapture log;
        SettingsStore store(db);
        CHILD_CHECK(failures, store.GetString("Clear") == "33");
        store.SetString("Clear", "331");
        CHILD_CHECK(failures, store.GetString("Clear") == "331");
        CHILD_CHECK(failures, !store.Save());
        CHILD_CHECK(failures, log.Contains("cannot be written"));
        return failures;
    });
    EXPECT_EQ(ReadFile(db), before);
}

TEST(SettingsStoreTest, WritesFollowNoLinkPlantedInTheStoresFolder) {
    Folder dir;
    const fs::path db = dir.path / "settings.db";
    const fs::path victim = dir.path / "victim";
    std::ofstream(victim) << "keep me";
    // Names beside the database that a write might use for its side files. All lead to the victim,
    // so following any one of them could change its text.
    for (const char* name : {"settings.db.tmp", "settings.db-journal", "settings.db-wal"}) {
        fs::create_symlink(victim, dir.path / name);
    }
    {
        SettingsStore store(db);
        store.SetString("Clear", "1");
        store.SetInt("MuteOption", 1);
        store.DeleteAll();
        store.SetString("Clear", "12");
    }
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_EQ(SettingsStore(db).GetString("Clear"), "12");
}

}  // namespace
