#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/SettingsStorage.h"

struct sqlite3;

namespace engine {

// The desktop's settings: one row per key in an SQLite database. Each commit
// is one transaction that touches only the keys it changes, so several
// processes may write at once (a busy database is waited for) and a crash
// leaves every key with its old or its new value.
//
// Opening it (LoadAll) also repairs what it can and says so: a row of a wrong
// type is dropped alone; a damaged database file is moved aside and a fresh
// one made; a settings.json an older version kept next to it is moved in once.
// A file it may not read, or a folder it may not write, is reported and left
// as it is: the values then live only in memory.
class SqliteSettingsStorage : public SettingsStorage {
  public:
    enum class Access {
        ReadWrite,
        // Changes nothing on disk: no database is made, nothing is moved in
        // or aside, and every commit fails.
        ReadOnly,
    };
    explicit SqliteSettingsStorage(std::filesystem::path file, Access access = Access::ReadWrite);
    ~SqliteSettingsStorage() override;
    SqliteSettingsStorage(const SqliteSettingsStorage&) = delete;
    SqliteSettingsStorage& operator=(const SqliteSettingsStorage&) = delete;

    Values LoadAll() override;
    bool Commit(const Changes& changes, bool clearFirst) override;

    const std::filesystem::path& file() const { return file_; }
    // Where the last LoadAll moved a damaged database; empty when it did not.
    const std::filesystem::path& setAsidePath() const { return setAside_; }
    // Why the last LoadAll could not read the database; empty when it could
    // (a missing database reads as empty).
    const std::string& loadProblem() const { return loadProblem_; }

    // The settings.json of older versions that is moved into `file`: the one
    // beside it when `file` is named settings.db, else none.
    static std::filesystem::path LegacyFile(const std::filesystem::path& file);

  private:
    enum class Outcome { Read, NeedsWrite, Damaged, Failed };
    static int WaitWhileBusy(void* self, int count);
    bool Open(std::string* why);
    void Close();
    // One pass; a pass without `write` that finds something to change says
    // NeedsWrite.
    Outcome Read(Values* values, std::string* why, bool write);
    void SetAside(const std::string& why);
    void MoveInLegacy();
    bool Exec(const char* sql, std::string* why);

    std::filesystem::path file_;
    Access access_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    // A failing write is reported once until a write succeeds again.
    bool reportedWriteFailure_ = false;
    std::filesystem::path setAside_;
    std::string loadProblem_;
    // Set while the old settings.json moved in is still to be renamed aside
    // (once the database holds its values): what to report then.
    std::string legacyMovedIn_;
    std::chrono::steady_clock::time_point busySince_;
    std::minstd_rand random_{std::random_device{}()};
};

}  // namespace engine
