#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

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
    // Writes the file now; false (and an error logged) when it failed.
    bool Save();

    // Set when the last load found a corrupt file (it was set aside here).
    const std::filesystem::path& setAsidePath() const { return setAside_; }

  private:
    void Load();
    using Value = std::variant<int64_t, std::string>;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::map<std::string, Value, std::less<>> values_;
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
