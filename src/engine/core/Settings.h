#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SettingsStorage.h"

// The key-value settings store: string and integer values by key, kept in
// one JSON file. Every change is written at once, to a temporary file that
// then replaces the old one, so a crash leaves either the old or the new
// record, never a torn one. A file that cannot be read as settings is
// renamed aside (".corrupt" added) with a warning, and the store starts
// empty, so every read gives its default.
namespace engine {

class SettingsStore {
  public:
    // Loads `file` (a missing file is an empty store).
    explicit SettingsStore(std::filesystem::path file);
    // Loads everything `storage` holds and writes each change through it.
    explicit SettingsStore(std::unique_ptr<SettingsStorage> storage);
    ~SettingsStore();

    // $XDG_CONFIG_HOME/<folder>/settings.json, or ~/.config/<folder>/... .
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

    // Set when the last load found a corrupt file (it was set aside here).
    const std::filesystem::path& setAsidePath() const { return setAside_; }

  private:
    void Change(std::string_view key, std::optional<SettingsStorage::Value> value);
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::unique_ptr<SettingsStorage> storage_;
    SettingsStorage::Values values_;
    // Not yet written through storage_ (a failed write is tried again).
    SettingsStorage::Changes pending_;
    bool pendingClear_ = false;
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
