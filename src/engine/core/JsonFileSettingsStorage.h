#pragma once

#include <filesystem>

#include "engine/core/SettingsStorage.h"

namespace engine {

// The whole map in one JSON file, rewritten through a temporary file that
// then replaces the old one: for a single process where SQLite is not at
// hand (the browser build, whose file system is its own). A file that
// cannot be read as settings is renamed aside (".corrupt" added).
class JsonFileSettingsStorage : public SettingsStorage {
  public:
    explicit JsonFileSettingsStorage(std::filesystem::path file) : file_(std::move(file)) {}
    Values LoadAll() override;
    bool Commit(const Changes& changes, bool clearFirst) override;
    const std::filesystem::path& setAsidePath() const { return setAside_; }

  private:
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    Values values_;
};

}  // namespace engine
