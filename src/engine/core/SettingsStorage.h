#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// Where a SettingsStore keeps its values: the desktop's SQLite database, the browser's IndexedDB.
class SettingsStorage {
  public:
    using Value = std::variant<int64_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    using Changes = std::map<std::string, std::optional<Value>, std::less<>>;  // nullopt: delete
    virtual ~SettingsStorage() = default;
    // Every stored key; rows of a wrong type are dropped one by one with a warning.
    virtual Values LoadAll() = 0;
    // Applies the changes in one transaction (clearFirst: delete every key first);
    // false, with an error logged, when nothing was written.
    virtual bool Commit(const Changes& changes, bool clearFirst) = 0;

    // `values` as a commit of `changes` leaves them, for storages that
    // rewrite everything they hold.
    static Values WithChanges(Values values, const Changes& changes, bool clearFirst) {
        if (clearFirst) {
            values.clear();
        }
        for (const auto& [key, value] : changes) {
            if (value) {
                values[key] = *value;
            } else {
                values.erase(key);
            }
        }
        return values;
    }
};

}  // namespace engine
