#include "generator/Context.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"

using Kesto::Util::JsonNode;

using Context = Generater2::Context;

void Context::MakeDummyObjects(int32_t count) {
    const std::vector<std::string>& dummies = master->dummyList;
    for (int32_t i = 0; i < count; ++i) {
        GenLog("Dummy生成を試す");
        if (dummies.empty()) {
            continue;
        }
        int32_t d = static_cast<int32_t>(dummies.size());
        MakeReverseEntry(dummies[static_cast<size_t>(random.Range(0, d))], false, 0);
        if (Failed()) {
            return;
        }
    }
}

bool Context::CheckUnnecessary(const JsonNode& obj) const {
    if (generator_json::Has(obj, "Uid")) {
        return true;
    }
    for (const char* member : {"Entrys", "Parts"}) {
        const JsonNode& children = generator_json::Member(obj, member);
        if (!children || !children->isArray()) {
            continue;
        }
        for (const JsonNode& child : children->asArray()) {
            if (CheckUnnecessary(child)) {
                return true;
            }
        }
    }
    return false;
}

void Context::RemoveUnnecessaryThings() {
    for (const JsonNode& t : DirtyList) {
        if (CheckUnnecessary(t)) {
            GenLog("Duty But UnUnnecessary Thing : ", generator_json::String(t, "Thing"));
            continue;
        }
        GenLog("Remove Unnecessary Thing : ", generator_json::String(t, "Thing"));
        JsonNode parent = ParentOf(t);
        const JsonNode& entrys = generator_json::Member(parent, "Entrys");
        if (entrys && entrys->isArray()) {
            Kesto::Util::JsonArray& list = entrys->asArray();
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (*it == t) {
                    list.erase(it);
                    break;
                }
            }
        }
        RoomStack.erase(t.get());
    }
    DirtyList.clear();
}

int32_t Generater2::GetMinimamWallEntrys() {
    int32_t least = 10000;
    const JsonNode& parts = generator_json::Member(roomdic, "Parts");
    if (!parts || !parts->isArray()) {
        return least;
    }
    for (const JsonNode& part : parts->asArray()) {
        if (generator_json::String(part, "Thing") != "Wall") {
            continue;
        }
        const JsonNode& entrys = generator_json::Member(part, "Entrys");
        if (!entrys || !entrys->isArray() || entrys->asArray().empty()) {
            return 0;
        }
        least = std::min(least, static_cast<int32_t>(entrys->asArray().size()));
    }
    return least;
}
