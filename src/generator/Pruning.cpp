/*
 * Fills the room with extra things and later clears out the ones that serve no purpose. A thing on
 * DirtyList survives if it, or something nested in it, carries a "Uid". Cleanup must therefore
 * wait until locks and keys have their Uids, or it would remove things they still need. The wall
 * count at the end reports how full the emptiest wall is.
 */
#include "generator/Context.h"
#include "generator/GenLog.h"
#include "json/JsonAccess.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonNode;
using Kesto::Util::Member;
using Kesto::Util::MemberText;

using Context = Generater2::Context;

// `count` is the number of attempts, not of things made: a placement that yields nothing is passed
// over, and only Failed() stops the loop.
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

// Despite the name, true means the thing must stay: a "Uid" was found on it or on a descendant.
bool Context::CheckUnnecessary(const JsonNode& obj) const {
    if (HasMember(obj, "Uid")) {
        return true;
    }
    for (const char* member : {"Entrys", "Parts"}) {
        const JsonNode& children = Member(obj, member);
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
            GenLog("Duty But UnUnnecessary Thing : ", MemberText(t, "Thing"));
            continue;
        }
        GenLog("Remove Unnecessary Thing : ", MemberText(t, "Thing"));
        JsonNode parent = ParentOf(t);
        const JsonNode& entrys = Member(parent, "Entrys");
        if (entrys && entrys->isArray()) {
            Kesto::Util::JsonArray& list = entrys->asArray();
            for (auto it = list.begin(); it != list.end(); ++it) {
                // The iterator is invalid after the erase, so the loop has to stop here.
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
    return MinimumWallEntrys(roomdic);
}

// Looks only at the room's direct parts. Walls with 3 and 5 entries give 3, one empty wall gives 0
// at once, and a room without walls gives the starting 10000.
int32_t Generater2::MinimumWallEntrys(const JsonNode& room) {
    int32_t least = 10000;
    const JsonNode& parts = Member(room, "Parts");
    if (!parts || !parts->isArray()) {
        return least;
    }
    for (const JsonNode& part : parts->asArray()) {
        if (MemberText(part, "Thing") != "Wall") {
            continue;
        }
        const JsonNode& entrys = Member(part, "Entrys");
        if (!entrys || !entrys->isArray() || entrys->asArray().empty()) {
            return 0;
        }
        least = std::min(least, static_cast<int32_t>(entrys->asArray().size()));
    }
    return least;
}
