/*
 * Creates a thing that may need something else to hold it, working backwards from the thing to its
 * holders. It tries the free slots first, then picks among the kinds recorded in `rentrys`, builds
 * one by calling itself, and takes the thing from that holder's parts or puts it in that holder's
 * slots. Null means nothing was made, while Failed() marks an error that ends the whole search.
 */
#include "generator/Context.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

using Context = Generater2::Context;
using ThingInfo = Generater2::ThingInfo;

namespace {

// Depths 0 to 10 are allowed, so a chain has at most eleven nested calls; this also ends chains of
// kinds that hold each other.
constexpr int32_t kMaxDepth = 10;

}  // namespace

JsonNode Context::MakeReverseEntry(std::string_view thingname, bool isPrimaryKye, int32_t depth) {
    if (depth > kMaxDepth) {
        GenLogError("再帰が深すぎる！ MakeReverseEntry:", thingname, " depth:", depth);
        return nullptr;
    }
    const ThingInfo* kind = master ? master->Find(thingname) : nullptr;
    if (!kind) {
        GenLogError("Fatal Error:", thingname);
        return nullptr;
    }

    // A direct placement into a free slot first. A primary key at the top
    // level goes straight to its holders (the draw is 0 with this source).
    bool directTried = false;
    if (!isPrimaryKye) {
        directTried = true;
        if (JsonNode thing = MakeEntryFromEntrySlot(thingname, false)) {
            return thing;
        }
    } else if (kind->rentrys) {
        // Below the top level the direct attempt is always made. At depth 0 the draw still uses up
        // a number, so removing it would shift the later draws of the same seed.
        bool attempt = depth == 0 ? random.Range(0, 1) != 0 : true;
        if (attempt) {
            directTried = true;
            if (JsonNode thing = MakeEntryFromEntrySlot(thingname, true)) {
                return thing;
            }
        }
    }
    // A null from the direct attempt normally just leads on to the holders; after a failure no
    // holder may be built.
    if (Failed()) {
        return nullptr;
    }
    if (!kind->rentrys) {
        GenLog("MakeReverseEntry Stop : rentrys == null : ", thingname);
        return nullptr;
    }

    std::vector<const ThingInfo::ReEntry*> candidates;
    for (const ThingInfo::ReEntry& holder : *kind->rentrys) {
        // A primary key needs a holder that is lockable, itself or through `recursiveLockable`,
        // and an entry that is not outside. Other things may use any entry that is not reserved
        // for primary keys.
        bool take = isPrimaryKye ? !holder.entry->outside && (holder.parent->recursiveLockable ||
                                                              holder.parent->IsLockable())
                                 : !holder.entry->requiredPrimary;
        if (take) {
            candidates.push_back(&holder);
        }
    }
    ListShuffle(candidates);
    int32_t count = static_cast<int32_t>(candidates.size());
    int32_t b = random.Range(0, count);

    // Starting at `b` and wrapping round visits each candidate once: with 3 candidates and b = 2
    // the order is 2, 0, 1. With no candidates the loop is skipped.
    for (int32_t i = 0; i < count; ++i) {
        const ThingInfo* H = candidates[static_cast<size_t>((i + b) % count)]->parent;
        GenLog(thingname, " を作るため ", H->name, " を作れるか試してみる try:", i);
        // The primary demand is passed up only until a lockable holder is found; that holder is
        // then placed as an ordinary thing.
        JsonNode h = MakeReverseEntry(H->name, isPrimaryKye && !H->IsLockable(), depth + 1);
        if (Failed()) {
            return nullptr;
        }
        if (!h) {
            continue;
        }
        switch (kind->type) {
            case ThingInfo::ReType::Parts: {
                GenLog("ThingInfo.ReType.Parts:", thingname);
                // MakeThing has already made the holder's parts, so one is picked rather than
                // created. A holder whose part entry drew another kind yields none, and the next
                // candidate is tried.
                std::vector<JsonNode> parts = FindPartsStack(thingname, h);
                if (parts.empty()) {
                    continue;
                }
                GenLog(thingname, " は ", H->name, " のパーツとして生成",
                       isPrimaryKye ? "[PrimaryKye]" : "");
                int32_t m = static_cast<int32_t>(parts.size());
                return parts[static_cast<size_t>(random.Range(0, m))];
            }
            case ThingInfo::ReType::Entrys: {
                GenLog("ThingInfo.ReType.Entrys:", thingname, ":", H->name);
                if (JsonNode thing = MakeEntryFromEntrySlotWithObject(thingname, isPrimaryKye, h)) {
                    return thing;
                }
                // The holder stays in the room without the thing; a
                // collectible one is looked at again before the room is
                // finished.
                JsonNode root = GetRootThings(h);
                const ThingInfo* rootKind = root ? ThingOf(root) : nullptr;
                if (rootKind && rootKind->getable) {
                    bool listed = false;
                    for (const JsonNode& dirty : DirtyList) {
                        listed = listed || dirty == root;
                    }
                    if (!listed) {
                        generator_json::Set(root, "Dirty", JsonValue::Bool(true));
                        DirtyList.push_back(root);
                    }
                }
                // This return ends the search even when it yields null: once a holder for a slot
                // has been built, no further candidates are built.
                return MakeEntryFromEntrySlot(thingname, isPrimaryKye);
            }
            case ThingInfo::ReType::Locks: {
                GenLogError("本来来ないはず？、Debug用強制Thing作成でのみ来る？？:", thingname);
                if (H->locks) {
                    for (const ThingInfo::Entry& mount : *H->locks) {
                        if (!mount.things || mount.things->empty()) {
                            continue;
                        }
                        int32_t n = static_cast<int32_t>(mount.things->size());
                        const std::string& lockKind =
                            (*mount.things)[static_cast<size_t>(random.Range(0, n))];
                        // Mounts are tried in catalogue order with one drawn kind each, until one
                        // can be placed.
                        if (JsonNode placed = MakeEntryFromEntrySlot(lockKind, true)) {
                            return MakeLock(placed);
                        }
                        GenLogError("？？？:", lockKind);
                    }
                }
                GenLogError("？？:", thingname);
                continue;
            }
            case ThingInfo::ReType::Unknown:
                continue;
        }
    }

    // Reached when no holder gave a result. Only a top-level primary key can still lack its direct
    // attempt here, and it gets it now.
    if (!directTried) {
        return MakeEntryFromEntrySlot(thingname, isPrimaryKye);
    }
    GenLogError("*** ", thingname, " の生成失敗 : ", count);
    return nullptr;
}
