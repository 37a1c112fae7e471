/*
 * Flattens the room's record tree into a list of nodes, each knowing its owner by index, and works
 * out for every node which locks shut it in. The checks then read that list, appending a line of
 * text for each fault and filling in the facts on the way. The last check replays the lock chain
 * with a growing set of open locks and compares it with the sets worked out earlier, so those must
 * be ready first. A fault does not stop the run, except that a root that is no room record ends it
 * at once and a missing key table ends the chain check.
 */
#include "app/roomgen/RoomCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string_view>

#include "generator/Generater2.h"
#include "generator/ThingInfo.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"

using Kesto::Util::JsonArray;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;

namespace {

// Which list of its owner a record came from. Only an Entry can be shut in by its owner's locks,
// and only entries are tested for overlap.
enum class Held { Root, Part, Entry, Lock };

// The parent is an index into the checker's node list, not a pointer, because the list reallocates
// while it is being filled. It is -1 for the root only.
struct Node {
    JsonNode record;
    int parent = -1;
    Held held = Held::Root;
    std::string kind;
    std::shared_ptr<const Generater2::ThingInfo> info;
    // Uids of the locks that must be open before the thing can be reached.
    std::set<int> behind;
};

// Uses "Iid", not the "Uid" that the lock chain works with, so the number in a message is not a
// chain position.
std::string Describe(const Node& node) {
    return node.kind + " #" + std::to_string(JsonPath::getInt(node.record, "Iid", -1));
}

// Gives null both for a missing member and for one that is not an array, so callers treat the two
// alike.
const JsonArray* ArrayMember(const JsonNode& record, std::string_view key) {
    const JsonNode& list = Kesto::Util::Member(record, key);
    return list && list->isArray() ? &list->asArray() : nullptr;
}

// The code on the record decides, not its kind or the list it sits in, so a piece of furniture
// with its own code is a lock too.
bool IsLock(const JsonNode& record) {
    return JsonPath::contains(record, "CodeType");
}

// A negative result means the record has no uid and takes no part in the chain; 0 is a valid uid.
int Uid(const JsonNode& record) {
    return JsonPath::getInt(record, "Uid", -1);
}

class Checker {
  public:
    explicit Checker(const JsonNode& room) : room_(room) {}

    RoomCheck Run() {
        if (!room_ || !room_->isObject() || JsonPath::getString(room_, "Thing") != "Room") {
            result_.problems.push_back("the room dictionary is not a \"Room\" record");
            return result_;
        }
        Collect(room_, -1, Held::Root);
        for (size_t i = 0; i < nodes_.size(); ++i) {
            nodes_[i].behind = Barriers(static_cast<int>(i));
        }
        CountFacts();
        CheckKinds();
        CheckWalls();
        CheckOverlaps();
        CheckChain();
        return result_;
    }

  private:
    void Problem(std::string text) { result_.problems.push_back(std::move(text)); }

    void Collect(const JsonNode& record, int parent, Held held) {
        if (!record || !record->isObject()) {
            return;
        }
        // Taken before the push, and kept as a number since the recursive calls below grow the
        // list. Owners therefore always come before what they hold, with the room at 0.
        int index = static_cast<int>(nodes_.size());
        Node node;
        node.record = record;
        node.parent = parent;
        node.held = held;
        node.kind = JsonPath::getString(record, "Thing");
        node.info = Generater2::GetThing(node.kind);
        nodes_.push_back(std::move(node));
        int uid = Uid(record);
        if (uid >= 0) {
            // The first record keeps a uid that is given twice. The second stays in the node list
            // but cannot be found by uid.
            if (!byUid_.emplace(uid, index).second) {
                Problem("uid " + std::to_string(uid) + " is given twice");
            }
        }
        static constexpr std::array<std::pair<std::string_view, Held>, 3> kChildren = {
            {{"Parts", Held::Part}, {"Entrys", Held::Entry}, {"Locks", Held::Lock}}};
        for (const auto& [member, how] : kChildren) {
            if (const JsonArray* children = ArrayMember(record, member)) {
                for (const JsonNode& child : *children) {
                    Collect(child, index, how);
                }
            }
        }
    }

    // The locks that keep a thing itself shut: its own code, its mounted lock
    // device, and those of the parts that open together with it.
    void ClosersOf(int index, std::set<int>& out) const {
        // Looks one level deep, at the record and its mounted locks. A lock without a uid is left
        // out, as the chain could never mark it open.
        auto own = [&](const JsonNode& record) {
            if (IsLock(record) && Uid(record) >= 0) {
                out.insert(Uid(record));
            }
            if (const JsonArray* locks = ArrayMember(record, "Locks")) {
                for (const JsonNode& lock : *locks) {
                    if (IsLock(lock) && Uid(lock) >= 0) {
                        out.insert(Uid(lock));
                    }
                }
            }
        };
        const Node& node = nodes_[index];
        own(node.record);
        // Without a positive group the thing opens alone. With one, siblings share their locks: if
        // two door leaves are in group 1 and only the left has lock 7, things in the right one are
        // behind 7 as well.
        int group = JsonPath::getInt(node.record, "Group", 0);
        if (group <= 0 || node.parent < 0) {
            return;
        }
        if (const JsonArray* parts = ArrayMember(nodes_[node.parent].record, "Parts")) {
            for (const JsonNode& part : *parts) {
                if (part != node.record && JsonPath::getInt(part, "Group", 0) == group) {
                    own(part);
                }
            }
        }
    }

    // Walking up, every slot that is not on the outside of its owner is
    // behind the locks of that owner.
    std::set<int> Barriers(int index) const {
        // A key in a drawer with lock 5, the drawer being a part of a cabinet that stands in an
        // unlocked wall, gives {5}: the step from key to drawer adds 5, the step over a part adds
        // nothing, and the wall has no locks. A lock mounted on the drawer is not an entry, so it
        // is not behind itself.
        std::set<int> behind;
        for (int child = index; nodes_[child].parent >= 0; child = nodes_[child].parent) {
            const Node& c = nodes_[child];
            if (c.held == Held::Entry && !JsonPath::getBool(c.record, "Outside", false)) {
                ClosersOf(c.parent, behind);
            }
        }
        return behind;
    }

    void CountFacts() {
        RoomFacts& facts = result_.facts;
        // Counts every record, including the room itself, its parts and mounted locks.
        facts.things = static_cast<int>(nodes_.size());
        for (const Node& node : nodes_) {
            facts.kinds[node.kind] += 1;
        }
    }

    void CheckKinds() {
        for (const Node& node : nodes_) {
            // Tested first because the next branch reads through the pointer.
            if (!node.info) {
                Problem("the catalogue has no kind \"" + node.kind + "\"");
            } else if (node.info->unlocks && !node.info->unlocks->empty() &&
                       (!IsLock(node.record) || Uid(node.record) < 0)) {
                Problem("lock " + Describe(node) + " was given no code and can never open");
            }
        }
    }

    void CheckWalls() {
        const JsonArray* parts = ArrayMember(room_, "Parts");
        int walls = 0;
        if (parts) {
            for (const JsonNode& part : *parts) {
                if (JsonPath::getString(part, "Thing") != "Wall") {
                    continue;
                }
                const JsonArray* entries = ArrayMember(part, "Entrys");
                int count = entries ? static_cast<int>(entries->size()) : 0;
                result_.facts.wallEntries.push_back(count);
                if (count == 0) {
                    // The number counts walls only, from 0: with parts Floor, Wall, Wall, an empty
                    // last wall is "wall 1".
                    Problem("wall " + std::to_string(walls) + " holds nothing");
                }
                ++walls;
            }
        }
        if (walls == 0) {
            Problem("the room has no walls");
        }
    }

    // Axis-aligned bounds in the owner's coordinates, so only boxes of the same owner can be
    // compared.
    struct Box {
        std::array<float, 3> lo;
        std::array<float, 3> hi;
    };

    // The space a thing takes in its owner, from its kind's size, turned by
    // its rotation rounded to quarter turns (the small random turns of loose
    // things stay inside their cells).
    Box BoxOf(const Node& node) const {
        Kesto::Util::Vector3 zero(0.0f);
        Kesto::Util::Vector3 pos = JsonPath::getVector3(node.record, "Pos", zero);
        Kesto::Util::Vector3 rot = JsonPath::getVector3(node.record, "Rot", zero);
        Kesto::Util::Vector3 scl = JsonPath::getVector3(node.record, "Scl", zero);
        // A missing scale means full size; the zero default would shrink the box to a point.
        if (!JsonPath::contains(node.record, "Scl")) {
            scl = Kesto::Util::Vector3(1.0f);
        }
        // Needs a known kind; the caller leaves out nodes without info.
        Kesto::Util::Vector3 size = node.info->size * scl;
        Kesto::Util::Vector3 origin = pos - node.info->offset * scl;
        std::array<int, 3> quarter;
        for (int a = 0; a < 3; ++a) {
            // The remainder of a negative number is negative in C++, so 4 is added and the
            // remainder taken again: -90 degrees gives -1, then 3 quarter turns, and 450 gives 5,
            // then 1.
            quarter[a] = (static_cast<int>(std::lround(rot[a] / 90.0f)) % 4 + 4) % 4;
        }
        Box box{{origin.x, origin.y, origin.z}, {origin.x, origin.y, origin.z}};
        bool first = true;
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the corner number picks one axis. The unturned box is centred in x but
            // starts at 0 in y and z, so corner 5 is (+x/2, 0, z).
            float v[3] = {(corner & 1) ? size.x * 0.5f : -size.x * 0.5f,
                          (corner & 2) ? size.y : 0.0f, (corner & 4) ? size.z : 0.0f};
            // Z, then X, then Y, in quarter turns.
            for (int t = 0; t < quarter[2]; ++t) {
                float x = v[0];
                v[0] = -v[1];
                v[1] = x;
            }
            for (int t = 0; t < quarter[0]; ++t) {
                float y = v[1];
                v[1] = -v[2];
                v[2] = y;
            }
            for (int t = 0; t < quarter[1]; ++t) {
                // The old x is kept because v[0] is overwritten before it is needed. A box of size
                // (2, 1, 1) turned once here goes from x -1..1, z 0..1 to x 0..1, z -1..1.
                float x = v[0];
                v[0] = v[2];
                v[2] = -x;
            }
            float p[3] = {origin.x + v[0], origin.y + v[1], origin.z + v[2]};
            for (int a = 0; a < 3; ++a) {
                // The first corner sets both bounds, so the starting values of the box have no
                // effect.
                box.lo[a] = first ? p[a] : std::min(box.lo[a], p[a]);
                box.hi[a] = first ? p[a] : std::max(box.hi[a], p[a]);
            }
            first = false;
        }
        return box;
    }

    void CheckOverlaps() {
        constexpr float kTolerance = 0.002f;
        std::vector<std::vector<int>> entries(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].held == Held::Entry && nodes_[i].info) {
                // An entry always has an owner, so the index is never -1.
                entries[nodes_[i].parent].push_back(static_cast<int>(i));
            }
        }
        for (size_t owner = 0; owner < nodes_.size(); ++owner) {
            const std::vector<int>& list = entries[owner];
            std::vector<Box> boxes;
            for (int i : list) {
                boxes.push_back(BoxOf(nodes_[i]));
            }
            for (size_t a = 0; a < list.size(); ++a) {
                for (size_t b = a + 1; b < list.size(); ++b) {
                    bool apart = false;
                    for (int k = 0; k < 3; ++k) {
                        // Two boxes are apart if a gap shows on at least one axis. The tolerance
                        // lets neighbours touch or sink slightly into each other: an upper edge at
                        // 1.000 against a lower edge at 0.999 still passes.
                        apart = apart || boxes[a].hi[k] <= boxes[b].lo[k] + kTolerance ||
                                boxes[b].hi[k] <= boxes[a].lo[k] + kTolerance;
                    }
                    if (!apart) {
                        Problem(Describe(nodes_[list[a]]) + " and " + Describe(nodes_[list[b]]) +
                                " overlap in " + Describe(nodes_[owner]));
                    }
                }
            }
        }
    }

    std::string LockName(int uid) const {
        auto it = byUid_.find(uid);
        return it == byUid_.end()
                   ? "uid " + std::to_string(uid)
                   : Describe(nodes_[it->second]) + " (uid " + std::to_string(uid) + ")";
    }

    // The locks of `needed` that are not open, as text.
    std::string Missing(const std::set<int>& needed, const std::set<int>& open) const {
        std::string text;
        for (int uid : needed) {
            if (!open.count(uid)) {
                text += (text.empty() ? "" : ", ") + LockName(uid);
            }
        }
        return text;
    }

    void CheckChain() {
        RoomFacts& facts = result_.facts;
        const JsonArray* lockKeys = ArrayMember(room_, "LockKeys");
        if (!lockKeys) {
            Problem("the room has no \"LockKeys\"");
            return;
        }
        if (lockKeys->size() != byUid_.size()) {
            Problem("\"LockKeys\" has " + std::to_string(lockKeys->size()) + " entries for " +
                    std::to_string(byUid_.size()) + " uids");
        }
        std::vector<int> locks;
        // The map is ordered by uid, so the locks come out ascending and the reverse walk below
        // starts at the highest.
        for (const auto& [uid, index] : byUid_) {
            if (IsLock(nodes_[index].record)) {
                locks.push_back(uid);
            }
        }
        facts.locks = static_cast<int>(locks.size());

        int exits = 0;
        for (const Node& node : nodes_) {
            if (node.kind != "Exit") {
                continue;
            }
            ++exits;
            if (!JsonPath::getBool(node.record, "Goal", false)) {
                Problem("the exit " + Describe(node) + " is not the goal of the chain");
            } else if (node.behind.empty()) {
                Problem("the exit is not behind any lock");
            }
        }
        if (exits != 1) {
            Problem("the room has " + std::to_string(exits) + " exits");
        }

        // The chain is made from the exit outwards, so the lock with the
        // highest uid is the first the player opens.
        std::set<int> open;
        // With locks 2, 5 and 8, lock 8 is tested with nothing open, 5 with {8} and 2 with {5, 8};
        // lock 5 lying behind 2 would be a fault. The subset test needs sorted ranges, which the
        // sets provide.
        for (auto it = locks.rbegin(); it != locks.rend(); ++it) {
            int uid = *it;
            const Node& lock = nodes_[byUid_.at(uid)];
            facts.codeTypes[JsonPath::getString(lock.record, "CodeType")] += 1;
            facts.lockKinds[lock.kind] += 1;
            if (!std::includes(open.begin(), open.end(), lock.behind.begin(), lock.behind.end())) {
                Problem(LockName(uid) + " cannot be reached before " + Missing(lock.behind, open) +
                        ", which it must open first");
            }
            JsonNode keys = JsonPath::getList(room_, "LockKeys." + std::to_string(uid) + ".keys");
            if (!keys || keys->asArray().empty()) {
                Problem(LockName(uid) + " has no keys");
            } else {
                for (const JsonNode& k : keys->asArray()) {
                    // An entry that is no number becomes -1, which no thing has as uid, so it is
                    // reported as an unknown key.
                    CheckKey(uid, JsonPath::objectToInt(k, -1), lock, open);
                }
            }
            // Added only after its keys are checked, so they cannot count on this lock being open.
            // It is added even after a fault, which keeps one bad lock from causing reports for
            // all later ones.
            open.insert(uid);
        }
        for (const auto& [uid, index] : byUid_) {
            const Node& node = nodes_[index];
            // Counts things, not mentions in key lists, so a key used by two locks counts once.
            if (!IsLock(node.record) && uid != 0 && node.kind != "Exit") {
                facts.keys += 1;
            }
        }
    }

    void CheckKey(int lockUid, int keyUid, const Node& lock, const std::set<int>& open) {
        auto found = byUid_.find(keyUid);
        if (found == byUid_.end()) {
            Problem(LockName(lockUid) + " names a key uid " + std::to_string(keyUid) +
                    " that no thing has");
            return;
        }
        const Node& key = nodes_[found->second];
        std::string codeType = JsonPath::getString(lock.record, "CodeType");
        // The second test matches any code type that starts with "Mark".
        bool item = codeType == "Item" || codeType.rfind("Mark", 0) == 0;
        result_.facts.keyKinds[item ? key.kind : codeType] += 1;
        // Tested before the general case, which would also fail here since this lock is not open
        // yet, to give the more exact message.
        if (key.behind.count(lockUid)) {
            Problem("key " + Describe(key) + " is hidden behind its own lock " + LockName(lockUid));
        } else if (!std::includes(open.begin(), open.end(), key.behind.begin(), key.behind.end())) {
            Problem("key " + Describe(key) + " of " + LockName(lockUid) + " is behind " +
                    Missing(key.behind, open) + ", still shut when it is needed");
        }
        if (item) {
            std::string name = JsonPath::getString(key.record, "Name");
            // An empty name is a fault even when the lock's code is empty too, as the two would
            // otherwise match.
            if (name.empty() || name != JsonPath::getString(lock.record, "UnlockCode")) {
                Problem("key " + Describe(key) + " is not named for " + LockName(lockUid));
            }
        }
    }

    JsonNode room_;
    std::vector<Node> nodes_;
    // From uid to index in the node list.
    std::map<int, int> byUid_;
    RoomCheck result_;
};

}  // namespace

RoomCheck CheckRoom(const JsonNode& room) {
    return Checker(room).Run();
}
