/*
 * Serves setting reads from a map in memory and sends changes on to a storage. A constructor fills
 * the map with one LoadAll; after that each change updates the map, is recorded in a list of
 * pending changes and calls Save, which commits the whole list. The list is emptied only by a
 * successful commit, so memory may run ahead of the disk but keeps what is still owed to it. The
 * static functions at the end forward to the store of the current engine.
 */
#include "engine/core/Settings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#ifdef __EMSCRIPTEN__
#include "engine/core/JsonFileSettingsStorage.h"
#else
#include "engine/core/SqliteSettingsStorage.h"
#endif

namespace engine {

namespace fs = std::filesystem;

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
#ifdef __EMSCRIPTEN__
    // Held by its concrete type until the end of the constructor, because setAsidePath is not part
    // of the SettingsStorage interface.
    auto storage = std::make_unique<JsonFileSettingsStorage>(file_);
#else
    auto storage = std::make_unique<SqliteSettingsStorage>(file_);
#endif
    values_ = storage->LoadAll();
    // Read after LoadAll, which is what decides this path.
    setAside_ = storage->setAsidePath();
    storage_ = std::move(storage);
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsStorage> storage)
    : storage_(std::move(storage)) {
    values_ = storage_->LoadAll();
}

SettingsStore::~SettingsStore() = default;

// With XDG_CONFIG_HOME=/cfg and folder "game" the result is /cfg/game/settings.db. A relative
// XDG_CONFIG_HOME is ignored and HOME is tried next.
fs::path SettingsStore::DefaultPath(std::string_view folder) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".config";
    } else {
        base = fs::temp_directory_path();
    }
    return base / std::string(folder) / "settings.db";
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int64_t SettingsStore::GetInt(std::string_view key, int64_t def) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int64_t>(it->second)) {
        return def;
    }
    return std::get<int64_t>(it->second);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        return std::string(def);
    }
    return std::get<std::string>(it->second);
}

void SettingsStore::Put(std::string_view key, SettingsStorage::Value value) {
    // Copied here before the next line moves the value away. A later change to the same key
    // replaces the earlier one, so only the newest is written.
    pending_[std::string(key)].emplace(value);
    values_.insert_or_assign(std::string(key), std::move(value));
    Save();
}

void SettingsStore::SetInt(std::string_view key, int64_t value) {
    Put(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return;
    }
    values_.erase(it);
    // An empty optional stands for a deletion and replaces a set of this key still waiting.
    pending_[std::string(key)].reset();
    Save();
}

void SettingsStore::DeleteAll() {
    values_.clear();
    // Older waiting changes are moot once everything is cleared; ones made later are applied after
    // the clear.
    pending_.clear();
    pendingClear_ = true;
    Save();
}

bool SettingsStore::Save() {
    if (pending_.empty() && !pendingClear_) {
        return true;
    }
    if (!storage_->Commit(pending_, pendingClear_)) {
        return false;
    }
    // If storing "a" failed and storing "b" now succeeds, this one commit wrote both.
    pending_.clear();
    pendingClear_ = false;
    return true;
}

std::string SettingsToJson(const SettingsStorage::Values& values) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<int64_t>(value)) {
            j[key] = std::get<int64_t>(value);
        } else {
            j[key] = std::get<std::string>(value);
        }
    }
    // Text that is not UTF-8 is shown with replacement characters.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool Settings::HasKey(std::string_view key) {
    return Engine::current().settings().HasKey(key);
}
int64_t Settings::GetInt(std::string_view key, int64_t def) {
    return Engine::current().settings().GetInt(key, def);
}
std::string Settings::GetString(std::string_view key, std::string_view def) {
    return Engine::current().settings().GetString(key, def);
}
void Settings::SetInt(std::string_view key, int64_t value) {
    Engine::current().settings().SetInt(key, value);
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Engine::current().settings().SetString(key, value);
}
void Settings::DeleteKey(std::string_view key) {
    Engine::current().settings().DeleteKey(key);
}
void Settings::DeleteAll() {
    Engine::current().settings().DeleteAll();
}
bool Settings::Save() {
    return Engine::current().settings().Save();
}

}  // namespace engine
