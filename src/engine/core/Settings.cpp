#include "engine/core/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "json/JsonReader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The whole map in one JSON file, rewritten through a temporary file that
// then replaces the old one.
class JsonFileStorage : public SettingsStorage {
  public:
    explicit JsonFileStorage(fs::path file) : file_(std::move(file)) {}
    Values LoadAll() override;
    bool Commit(const Changes& changes, bool clearFirst) override;
    const fs::path& setAside() const { return setAside_; }

  private:
    fs::path file_;
    fs::path setAside_;
    Values values_;
};

SettingsStorage::Values JsonFileStorage::LoadAll() {
    values_.clear();
    setAside_.clear();
    std::error_code ec;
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
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".corrupt" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    setAside_ = ec ? fs::path() : aside;
    Log::Warning(
        "Settings file " + file_.string() + " is corrupt (" + reason + "); " +
        (ec ? std::string("it could not be moved aside") : "it was moved to " + aside.string()) +
        " and the defaults are used");
    return values_;
}

bool JsonFileStorage::Commit(const Changes& changes, bool clearFirst) {
    Values next = clearFirst ? Values() : values_;
    for (const auto& [key, value] : changes) {
        if (value) {
            next[key] = *value;
        } else {
            next.erase(key);
        }
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : next) {
        if (std::holds_alternative<int64_t>(value)) {
            j[key] = std::get<int64_t>(value);
        } else {
            j[key] = std::get<std::string>(value);
        }
    }
    // A value that is not UTF-8 is written with its bad bytes replaced
    // rather than ending the program.
    std::string text =
        j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::error_code ec;
    if (!file_.parent_path().empty()) {
        fs::create_directories(file_.parent_path(), ec);
    }
    fs::path tmp = file_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        const char* p = text.data();
        size_t left = text.size();
        while (ok && left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                ok = false;
            } else {
                p += n;
                left -= static_cast<size_t>(n);
            }
        }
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

}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
    auto storage = std::make_unique<JsonFileStorage>(file_);
    values_ = storage->LoadAll();
    setAside_ = storage->setAside();
    storage_ = std::move(storage);
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsStorage> storage)
    : storage_(std::move(storage)) {
    values_ = storage_->LoadAll();
}

SettingsStore::~SettingsStore() = default;

fs::path SettingsStore::DefaultPath(std::string_view folder) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".config";
    } else {
        base = fs::temp_directory_path();
    }
    return base / std::string(folder) / "settings.json";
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

void SettingsStore::Change(std::string_view key, std::optional<SettingsStorage::Value> value) {
    if (value) {
        values_.insert_or_assign(std::string(key), *value);
    } else {
        auto it = values_.find(key);
        if (it == values_.end()) {
            return;
        }
        values_.erase(it);
    }
    pending_.insert_or_assign(std::string(key), std::move(value));
    Save();
}

void SettingsStore::SetInt(std::string_view key, int64_t value) {
    Change(key, SettingsStorage::Value(value));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Change(key, SettingsStorage::Value(std::string(value)));
}

void SettingsStore::DeleteKey(std::string_view key) {
    Change(key, std::nullopt);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    pendingClear_ = true;
    Save();
}

bool SettingsStore::Save() {
    if (!storage_->Commit(pending_, pendingClear_)) {
        return false;
    }
    pending_.clear();
    pendingClear_ = false;
    return true;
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
