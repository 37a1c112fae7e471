#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SettingsStorage.h"

// The key-value settings store: string and integer values by key. Every
// change is written at once, as that key's own change, through the store's
// storage (by default an SQLite database, SqliteSettingsStorage.h); a write
// that fails leaves the value in memory, and it is written with the next
// write that succeeds.
namespace engine {

class SettingsStore {
  public:
    // Loads the database `file` (a missing one is an empty store).
    explicit SettingsStore(std::filesystem::path file);
    // Loads everything `storage` holds and writes each change through it.
    explicit SettingsStore(std::unique_ptr<SettingsStorage> storage);
    ~SettingsStore();

    // $XDG_CONFIG_HOME/<folder>/settings.db, or ~/.config/<folder>/... .
    static std::filesystem::path DefaultPath(std::string_view folder = "escape-room");

    const std::filesystem::path& file() const { return file_; }

    bool HasKey(std::string_view key) const;
    // The default when absent or of the other type.
    int64_t GetInt(std::string_view key, int64_t def = 0) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetInt(std::string_view key, int64_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes every change not yet stored now; false (and an error logged)
    // when it failed. Failed changes stay in memory and are tried again.
    bool Save();

    // Set when the load found a damaged database (it was set aside here).
    const std::filesystem::path& setAsidePath() const { return setAside_; }

  private:
    void Put(std::string_view key, SettingsStorage::Value value);
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::unique_ptr<SettingsStorage> storage_;
    SettingsStorage::Values values_;
    // Not yet written through storage_ (a failed write is tried again).
    SettingsStorage::Changes pending_;
    bool pendingClear_ = false;
};

// The values as one JSON object, keys in order.
std::string SettingsToJson(const SettingsStorage::Values& values);

// Keeps nothing: a run whose settings must not outlive it.
class MemorySettingsStorage : public SettingsStorage {
  public:
    Values LoadAll() override { return {}; }
    bool Commit(const Changes&, bool) override { return true; }
};

// The current engine's store.
class Settings {
  public:
    static bool HasKey(std::string_view key);
    static int64_t GetInt(std::string_view key, int64_t def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int64_t value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace engine
