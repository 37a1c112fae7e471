#pragma once

#include <filesystem>

#include "engine/core/SettingsStorage.h"

namespace engine::web {

// The browser's settings storage: the values in one JSON file inside a
// folder that Emscripten's IDBFS keeps in IndexedDB. A commit writes a
// temporary file, renames it over the old one and then copies the folder
// into IndexedDB, which does it in one transaction: a closed tab leaves the
// old values or the new ones, never a mix.
class WebSettingsStorage : public SettingsStorage {
  public:
    explicit WebSettingsStorage(std::filesystem::path file) : file_(std::move(file)) {}
    Values LoadAll() override;
    bool Commit(const Changes& changes, bool clearFirst) override;

  private:
    std::filesystem::path file_;
    Values values_;
};

// Copies the saved folders into IndexedDB (one copy at a time: a commit
// during a copy starts another after it). The page's Module.onSaved hears
// of each finished copy.
void SyncSavedFolders();

}  // namespace engine::web
