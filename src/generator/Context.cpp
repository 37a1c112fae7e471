/*
 * Carries one generation attempt: its seeded draws, the free slots of the room and the parent
 * links between things. The constructor settles the seed first, then draws palette, alphabets and,
 * if asked, difficulty from one random source, so the order of draws decides the room. A request
 * to place a kind gathers slots from EntryStack, checks the kind's remaining count and tries the
 * slots from a random start until InsertEntry gives a thing. Tree queries climb RoomStack from a
 * thing towards the room. A null result means "not here", while Fail marks an error that ends the
 * attempt.
 */
#include "generator/Context.h"

#include <cmath>

#include "generator/GenLog.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using Kesto::Util::Member;
using Kesto::Util::MemberText;

using Context = Generater2::Context;
using EntrySlot = Generater2::EntrySlot;

namespace {

// Things nest a few levels deep; a walk up the tree longer than this has met
// a parent cycle, which would otherwise never end.
constexpr size_t kParentWalkLimit = 101;

// Removed owners tolerated before the slot order is compacted: compacting
// costs a pass over the order, so it waits for a few, and for half of it.
constexpr size_t kDeadOwnersBeforeCompacting = 32;

// A drawn seed is one of 0..65535.
constexpr float kLargestDrawnSeed = 65535.0f;

}  // namespace

// ---- SlotStack ----

std::vector<EntrySlot*>* Context::SlotStack::Find(const JsonValue* owner) {
    // The pointer leads into items_, so it holds only until the next Append or Remove, which may
    // move the items.
    auto it = index_.find(owner);
    return it == index_.end() ? nullptr : &items_[it->second].slots;
}

void Context::SlotStack::Append(const JsonValue* owner, EntrySlot* slot) {
    // The size counts as the position only for a new owner; a known one keeps its place. An owner
    // removed and appended again goes to the end.
    auto [it, added] = index_.try_emplace(owner, items_.size());
    if (added) {
        items_.push_back(Item{owner, {}});
    }
    items_[it->second].slots.push_back(slot);
}

void Context::SlotStack::Remove(const JsonValue* owner) {
    auto it = index_.find(owner);
    if (it == index_.end()) {
        return;
    }
    Item& item = items_[it->second];
    // The item is blanked, not erased, so the positions index_ holds for later owners stay right;
    // ForEach skips it.
    item.owner = nullptr;
    item.slots.clear();
    index_.erase(it);
    ++dead_;
    // With 33 dead owners, 60 items are compacted (66 > 60) but 70 are not yet (66 < 70).
    if (dead_ > kDeadOwnersBeforeCompacting && dead_ * 2 > items_.size()) {
        Compact();
    }
}

void Context::SlotStack::RemoveSlot(EntrySlot* slot) {
    std::vector<EntrySlot*>* slots = Find(slot->raw.get());
    if (!slots) {
        return;
    }
    for (auto it = slots->begin(); it != slots->end(); ++it) {
        if (*it == slot) {
            slots->erase(it);
            break;
        }
    }
    if (slots->empty()) {
        // `slots` must not be used after this, since Remove can compact the items it points into.
        Remove(slot->raw.get());
    }
}

void Context::SlotStack::Compact() {
    // Live owners keep their relative order, so ForEach runs the same before and after, and a
    // seeded pick does not depend on when compacting happens.
    std::vector<Item> live;
    live.reserve(items_.size() - dead_);
    for (Item& item : items_) {
        if (item.owner) {
            index_[item.owner] = live.size();
            live.push_back(std::move(item));
        }
    }
    items_ = std::move(live);
    dead_ = 0;
}

// ---- Construction ----

Context::Context(int32_t seed_, float nlevel) : random(0), master(Generater2::Master()) {
    seed = seed_;
    // The generator cannot supply its own seed, so the platform does. The result is kept in
    // `seed`, from where it can be logged and used again; a platform value of 0.5 gives 32767.
    if (seed < 0) {
        seed = static_cast<int32_t>(PlatformRandomValue() * kLargestDrawnSeed);
    }
    GenLog("Level:", nlevel);
    GenLog("RandomSeed:", seed);
    random = RandomizerXorshift(seed);
    // The members below stay unset in this case, so whoever creates a context must ask Failed()
    // before using it.
    if (!master) {
        Fail("Context: no catalogue is loaded");
        return;
    }

    // The palette's draw is kept, so the room made from the draws after it
    // stays; the level turns the palette, so one seed gives each level its
    // own colours.
    decorSeed = Generater2::DecorSeed(static_cast<int32_t>(std::lround(nlevel * 100)), seed);
    const Kesto::Util::JsonArray& palettes = master->colorSets;
    const auto drawn = static_cast<size_t>(random.Range(0, static_cast<int32_t>(palettes.size())));
    // With 5 palettes, a draw of 3 and a decorSeed of 14, this picks 17 % 5 = 2. DecorSeed is
    // never negative, so the cast keeps its value.
    ColorSet = palettes[(drawn + static_cast<size_t>(decorSeed)) % palettes.size()];
    for (const auto& member : ColorSet->asObject()) {
        ColorCount.insert_or_assign(member.first, 0);
    }

    ValiableCharCount = 0;
    uidCount = 0;
    iidCount = 0;

    // CodeSet and CodeGlyphs get one element per set, at the same index as in codeSetInfo. Working
    // on glyphs keeps multi-byte characters whole.
    for (const Catalogue::CodeSetInfo& set : master->codeSetInfo) {
        std::vector<std::string> glyphs = set.glyphs;
        if (set.shuffle) {
            ArrayShuffle(glyphs);
        }
        // Cutting after the shuffle makes the choice itself random: 10 shuffled glyphs with a max
        // of 6 leave a random six. A shorter set stays whole.
        if (set.max < static_cast<int32_t>(glyphs.size())) {
            glyphs.resize(static_cast<size_t>(set.max));
        }
        std::string alphabet;
        for (const std::string& glyph : glyphs) {
            alphabet += glyph;
        }
        CodeSet.push_back(std::move(alphabet));
        CodeGlyphs.push_back(std::move(glyphs));
    }

    // Each lock kind starts at 0, so kinds not used yet are present in the counts too.
    for (const auto& [name, kind] : master->things) {
        if (kind.hasUnlocksMember) {
            UsedLock.emplace(name, 0);
        }
    }

    // Zero counts as a given level. A given level costs no draw, so the draws that follow differ
    // from those after a drawn difficulty.
    normalizeLevel = nlevel >= 0.0f ? nlevel : static_cast<float>(random.Value() * 0.5 + 0.25);
}

void Context::Fail(std::string message) {
    // Only the first error is kept and logged; later calls change nothing.
    if (!fatalError.empty()) {
        return;
    }
    GenLogError("Fatal catalogue error: ", message);
    fatalError = std::move(message);
}

// ---- The room tree ----

const Generater2::ThingInfo* Context::ThingOf(const JsonNode& thing) const {
    // Identity is tried first; the "Thing" name serves records that are not in kinds_.
    auto it = kinds_.find(thing.get());
    if (it != kinds_.end()) {
        return it->second;
    }
    return master ? master->Find(MemberText(thing, "Thing")) : nullptr;
}

JsonNode Context::ParentOf(const JsonNode& thing) const {
    // Null stands for the room's missing parent and for an unknown thing alike, and either ends a
    // climb.
    auto it = RoomStack.find(thing.get());
    return it == RoomStack.end() ? nullptr : it->second;
}

JsonNode Context::GetLockableInParent(const JsonNode& targetobject) {
    // The search begins with the target itself and gives the nearest lockable thing. One that
    // already has "Locks" is logged but does not stop the climb.
    JsonNode current = targetobject;
    for (size_t count = 0; current; ++count) {
        if (count >= kParentWalkLimit) {
            GenLogError("Error : SafeCount Over!!:", MemberText(current, "Thing"));
            return nullptr;
        }
        if (HasMember(current, "Locks")) {
            GenLogError("ロック済のEntryが候補になっている！！！", MemberText(current, "Thing"),
                        ":", JsonPath::objectToJson(targetobject), ":", DumpParent(targetobject));
        }
        const ThingInfo* kind = ThingOf(current);
        if (kind && kind->IsLockable()) {
            return current;
        }
        current = ParentOf(current);
    }
    return nullptr;
}

JsonNode Context::GetRootThings(const JsonNode& targetobject) {
    // Finds the nearest thing, the target included, that its parent lists directly in "Entrys".
    // Things attached to their parent in another way are climbed past; the room itself gives null.
    JsonNode thing = targetobject;
    for (size_t count = 0; thing && count <= kParentWalkLimit; ++count) {
        JsonNode parent = ParentOf(thing);
        if (!parent) {
            return nullptr;
        }
        const JsonNode& entrys = Member(parent, "Entrys");
        if (entrys && entrys->isArray()) {
            for (const JsonNode& child : entrys->asArray()) {
                if (child == thing) {
                    return thing;
                }
            }
        }
        thing = parent;
    }
    return nullptr;
}

std::string Context::DumpParent(const JsonNode& targetobject) const {
    // Reads from the inside out: A in B in Room gives "A>B>Room>".
    std::string text;
    JsonNode current = targetobject;
    for (size_t count = 0; current && count <= kParentWalkLimit; ++count) {
        text += MemberText(current, "Thing");
        text += ">";
        current = ParentOf(current);
    }
    return text;
}

// ---- Slots ----

EntrySlot& Context::NewEntrySlot(const JsonNode& owner, const ThingInfo* info,
                                 const ThingInfo::Entry* entry, float paddingLeft,
                                 float paddingRight) {
    // A deque keeps its elements in place when it grows at the end, which the raw pointers in
    // EntryStack rely on.
    return slots_.emplace_back(*this, owner, info, entry, paddingLeft, paddingRight);
}

std::vector<EntrySlot*> Context::FindEntrySlot(std::string_view thingname, bool isPrimaryKye) {
    std::vector<EntrySlot*> found;
    const ThingInfo* kind = master ? master->Find(thingname) : nullptr;
    if (!kind) {
        return found;
    }
    EntryStack.ForEach([&](const JsonValue*, const std::vector<EntrySlot*>& slots) {
        for (EntrySlot* slot : slots) {
            if (!slot->IsSupported(kind)) {
                continue;
            }
            // A primary key needs a slot whose owner can be locked, or whose kind passes the
            // question up to a lockable ancestor. The climb is made only for the latter.
            if (isPrimaryKye && !slot->info->IsLockable() &&
                !(slot->info->recursiveLockable && GetLockableInParent(slot->raw))) {
                continue;
            }
            found.push_back(slot);
        }
    });
    return found;
}

bool Context::IsThingCountReady(std::string_view thingname) {
    // A kind without an entry has no limit. This only reads the count.
    auto it = ThingsMaxCount.find(thingname);
    if (it != ThingsMaxCount.end() && it->second <= 0) {
        GenLog("IsThingCountReady:", thingname, ":", it->second);
        return false;
    }
    return true;
}

JsonNode Context::MakeEntryFromEntrySlot(std::string_view thingname, bool isPrimaryKye) {
    std::vector<EntrySlot*> slots = FindEntrySlot(thingname, isPrimaryKye);
    // Both checks come before the random start is drawn, so a refusal here uses up no draw.
    if (!slots.empty() && IsThingCountReady(thingname)) {
        return makeEntryFromEntryList(thingname, isPrimaryKye, slots);
    }
    if (!slots.empty()) {
        GenLog("MakeEntryFromEntrySlot 失敗 : MaxCount: ", thingname);
    } else {
        GenLog("MakeEntryFromEntrySlot 失敗 : FindEntrySlot Empty : ", thingname);
    }
    return nullptr;
}

JsonNode Context::MakeEntryFromEntrySlotWithObject(std::string_view thingname, bool isPrimaryKye,
                                                   const JsonNode& entryOwnObject) {
    // Only this owner's slots are candidates, and they are not filtered for primary keys as in
    // FindEntrySlot.
    std::vector<EntrySlot*>* slots = EntryStack.Find(entryOwnObject.get());
    int32_t iid = JsonPath::objectToInt(Member(entryOwnObject, "Iid"), 0);
    if (!slots) {
        GenLog("MakeEntryFromEntrySlotWithObject 失敗 : EntryStack.TryGetValue Failed : ",
               thingname, ":", iid);
        return nullptr;
    }
    if (!slots->empty() && IsThingCountReady(thingname)) {
        // A copy: placing may remove a slot from the owner's list.
        std::vector<EntrySlot*> list = *slots;
        return makeEntryFromEntryList(thingname, isPrimaryKye, list);
    }
    if (slots->empty()) {
        GenLog("MakeEntryFromEntrySlotWithObject 失敗 : FindEntrySlot Empty : ", thingname, ":",
               iid);
    } else {
        GenLog("MakeEntryFromEntrySlotWithObject 失敗 : MaxCount : ", thingname, ":", iid);
    }
    return nullptr;
}

JsonNode Context::makeEntryFromEntryList(std::string_view thingname, bool isPrimaryKye,
                                         const std::vector<EntrySlot*>& le) {
    int32_t count = static_cast<int32_t>(le.size());
    // One draw picks the start and the loop wraps round, so each slot is tried at most once: 5
    // slots from 3 go 3, 4, 0, 1, 2.
    int32_t a = random.Range(0, count);
    const ThingInfo* kind = master ? master->Find(thingname) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        EntrySlot* slot = le[static_cast<size_t>((a + i) % count)];
        // Needed for lists taken straight from one owner, which may hold slots for other kinds.
        if (!kind || !slot->IsSupported(kind)) {
            continue;
        }
        const std::string& owner = slot->info->name;
        JsonNode thing = slot->InsertEntry(thingname);
        // A catalogue error ends the search; only a plain misfit moves on to the next slot.
        if (Failed()) {
            return nullptr;
        }
        if (thing) {
            GenLog(thingname, " を ", owner, " の Entry として生成成功 ",
                   isPrimaryKye ? "[PrimaryKye]" : "");
            return thing;
        }
        GenLog(thingname, " を ", owner, " の Entry として生成失敗...");
    }
    GenLog("全 ", count, " 候補生成失敗");
    return nullptr;
}
