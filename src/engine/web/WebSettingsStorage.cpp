/*
 * Keeps settings as a JSON object in a file and has Emscripten copy its file system to IndexedDB
 * after each successful commit. LoadAll fills values_ from the file, and Commit builds the next
 * set on top of values_, so loading comes first if saved values are to survive a commit.
 */
#include "engine/web/WebSettingsStorage.h"

#include <emscripten.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine::web {
namespace {

// clang-format off
EM_JS(void, SyncToIndexedDb, (), {
    if (Module.webSyncing) { Module.webSyncAgain = true; return; }
    Module.webSyncing = true;
    var done = function(err) {
        if (err) console.error("saving failed: " + err);
        // Requests made during a copy collapse into one: three calls while a copy runs start a
        // single further copy, which picks up the latest files. onSaved waits until no further
        // copy is due.
        if (Module.webSyncAgain) { Module.webSyncAgain = false; FS.syncfs(false, done); return; }
        Module.webSyncing = false;
        if (!err && Module.onSaved) Module.onSaved();
    };
    FS.syncfs(false, done);
});
// clang-format on

}  // namespace

void SyncSavedFolders() {
    SyncToIndexedDb();
}

SettingsStorage::Values WebSettingsStorage::LoadAll() {
    values_.clear();
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return values_;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so takes the warning path below.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (!root.is_object()) {
        Log::Warning("Saved settings " + file_.string() +
                     " are not a JSON object; the defaults are used");
        return values_;
    }
    for (const auto& [key, value] : root.items()) {
        if (value.is_number_integer()) {
            values_[key] = value.get<int64_t>();
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            Log::Warning("Saved setting \"" + key + "\" is neither text nor an integer; dropped");
        }
    }
    return values_;
}

bool WebSettingsStorage::Commit(const Changes& changes, bool clearFirst) {
    Values next = WithChanges(values_, changes, clearFirst);
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // A value that is not UTF-8 is written with its bad bytes replaced.
        out << SettingsToJson(next) << "\n";
        // Closing flushes the buffer, so a write that fails only then still shows in the test
        // below.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            Log::Error("Could not save the settings to " + tmp.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        Log::Error("Could not save the settings to " + file_.string());
        return false;
    }
    // Changed only after the rename, so a failed commit leaves memory matching the old file.
    values_ = std::move(next);
    SyncSavedFolders();
    return true;
}

}  // namespace engine::web
