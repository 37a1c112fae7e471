#pragma once

// Shared by the roomgen and content suites: the game's catalogue, loaded
// once, and walks over room dictionaries.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "json/JsonValue.h"

namespace room_test {

using Kesto::Util::JsonArray;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;

inline std::string CataloguePath() {
    return std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json";
}

// Loads the game's catalogue and silences the generator's log.
inline void LoadGameCatalogue() {
    Generater2::SetLogSink([](const std::string&) {});
    ASSERT_TRUE(Generater2::LoadMasterFile(CataloguePath())) << Generater2::LastError();
}

// A record of the room tree with the record that holds it and the member
// ("Parts", "Entrys" or "Locks") it is held in.
struct Placed {
    JsonNode record;
    JsonNode parent;
    std::string member;
};

inline void Walk(const JsonNode& record, const JsonNode& parent, const std::string& member,
                 const std::function<void(const Placed&)>& visit) {
    visit({record, parent, member});
    for (const char* child : {"Parts", "Entrys", "Locks"}) {
        JsonNode list = JsonPath::getList(record, child);
        if (!list) {
            continue;
        }
        // A copy: visitors may move records around.
        JsonArray children = list->asArray();
        for (const JsonNode& c : children) {
            Walk(c, record, child, visit);
        }
    }
}

inline std::vector<Placed> AllPlaced(const JsonNode& room) {
    std::vector<Placed> all;
    Walk(room, nullptr, "", [&](const Placed& p) { all.push_back(p); });
    return all;
}

inline Placed FindPlaced(const JsonNode& room, const std::function<bool(const JsonNode&)>& pred) {
    for (const Placed& p : AllPlaced(room)) {
        if (pred(p.record)) {
            return p;
        }
    }
    return {};
}

inline Placed ByUid(const JsonNode& room, int uid) {
    return FindPlaced(room,
                      [&](const JsonNode& r) { return JsonPath::getInt(r, "Uid", -1) == uid; });
}

inline Placed ByKind(const JsonNode& room, std::string_view kind) {
    return FindPlaced(room,
                      [&](const JsonNode& r) { return JsonPath::getString(r, "Thing") == kind; });
}

// Uids of the locks in the order they were made (the exit's first).
inline std::vector<int> LockUids(const JsonNode& room) {
    std::vector<int> locks;
    JsonNode table = JsonPath::getList(room, "LockKeys");
    for (size_t uid = 0; table && uid < table->asArray().size(); ++uid) {
        if (table->asArray()[uid] && table->asArray()[uid]->isObject()) {
            locks.push_back(static_cast<int>(uid));
        }
    }
    return locks;
}

inline std::vector<int> KeyUids(const JsonNode& room, int lockUid) {
    std::vector<int> keys;
    JsonNode list = JsonPath::getList(room, "LockKeys." + std::to_string(lockUid) + ".keys");
    for (size_t i = 0; list && i < list->asArray().size(); ++i) {
        keys.push_back(JsonPath::objectToInt(list->asArray()[i], -1));
    }
    return keys;
}

// Takes `child` out of the array `member` of `parent`.
inline void Detach(const Placed& p) {
    JsonArray& list = JsonPath::getList(p.parent, p.member)->asArray();
    std::erase(list, p.record);
}

// Appends `child` to the "Entrys" of `owner`, making the array if needed.
inline void AddEntry(const JsonNode& owner, const JsonNode& child) {
    JsonNode list = JsonPath::getList(owner, "Entrys");
    if (!list) {
        list = Kesto::Util::JsonValue::Array();
        owner->asObject().set("Entrys", list);
    }
    list->asArray().push_back(child);
}

}  // namespace room_test
