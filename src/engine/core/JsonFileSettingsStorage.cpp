/*
 * Loads and saves the settings map as one JSON file. values_ mirrors the file: LoadAll fills it,
 * and Commit applies changes to a copy, writes that out whole and adopts it only on success.
 * LoadAll must therefore come first, or Commit starts from an empty map and replaces what the file
 * held.
 */
#include "engine/core/JsonFileSettingsStorage.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "json/JsonReader.h"

namespace engine {

namespace fs = std::filesystem;

SettingsStorage::Values JsonFileSettingsStorage::LoadAll() {
    values_.clear();
    setAside_.clear();
    std::error_code ec;
    // A missing file is no error: the map is empty and nothing is set aside.
    if (!fs::exists(file_, ec)) {
        return values_;
    }
    std::string reason;
    try {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (!in.good() && !in.eof()) {
            throw std::runtime_error("it cannot be read");
        }
        Kesto::Util::JsonNode root = Kesto::Util::ParseJson(ss.str(), file_.string());
        if (!root || !root->isObject()) {
            throw std::runtime_error("it does not hold a JSON object");
        }
        for (const auto& [key, value] : root->asObject()) {
            if (value && value->isInteger()) {
                values_[key] = value->kind() == Kesto::Util::JsonValue::Kind::Int32
                                   ? static_cast<int64_t>(value->asInt32())
                                   : value->asInt64();
            } else if (value && value->isString()) {
                values_[key] = value->asString();
            } else {
                // One bad value rejects the whole file: with {"a":1,"b":true}, "a" is stored, "b"
                // throws, and the clear below drops "a" again.
                throw std::runtime_error("the value of \"" + key +
                                         "\" is neither text nor an integer");
            }
        }
        return values_;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    values_.clear();
    fs::path aside = file_;
    aside += ".corrupt";
    // Tries ".corrupt", then ".corrupt1", ".corrupt2" and so on, so earlier set-aside files are
    // kept.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".corrupt" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    // Left empty if the rename failed; the file then stays in place until a Commit replaces it.
    setAside_ = ec ? fs::path() : aside;
    Log::Warning(
        "Settings file " + file_.string() + " is corrupt (" + reason + "); " +
        (ec ? std::string("it could not be moved aside") : "it was moved to " + aside.string()) +
        " and the defaults are used");
    return values_;
}

bool JsonFileSettingsStorage::Commit(const Changes& changes, bool clearFirst) {
    Values next = WithChanges(values_, changes, clearFirst);
    std::string text = SettingsToJson(next) + "\n";
    std::error_code ec;
    if (!file_.parent_path().empty()) {
        fs::create_directories(file_.parent_path(), ec);
    }
    fs::path tmp = file_;
    tmp += ".tmp";
    // Made afresh, never through a link or a file left in its place.
    fs::remove(tmp, ec);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        const char* p = text.data();
        size_t left = text.size();
        // write may take fewer bytes than asked, so the loop carries on from where it stopped.
        while (ok && left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                ok = false;
            } else {
                p += n;
                left -= static_cast<size_t>(n);
            }
        }
        // The call stands before "&& ok" so that fsync and close run even after a failed write.
        // Syncing ahead of the rename keeps the real name from pointing at unwritten data.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok) {
        fs::rename(tmp, file_, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        Log::Error("Could not save the settings to " + file_.string());
        return false;
    }
    values_ = std::move(next);
    return true;
}

}  // namespace engine
