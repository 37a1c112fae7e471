#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generator/Catalogue.h"
#include "generator/Generater2.h"
#include "generator/Randomizer.h"
#include "generator/ThingInfo.h"
#include "json/JsonValue.h"

// Free space inside one made thing, defined by one entry of its kind's
// "Entrys": a single place, or a grid of cells when the entry has a size
// and a step.
class Generater2::EntrySlot {
  public:
    // Creates the slot and appends it to its owner's slots in the context.
    EntrySlot(Context& ctx_, Kesto::Util::JsonNode jsonobj_, const ThingInfo* info_,
              const ThingInfo::Entry* entry_, float paddingLeft, float paddingRight);
    EntrySlot(const EntrySlot&) = delete;
    EntrySlot& operator=(const EntrySlot&) = delete;

    int32_t xn = 0;
    int32_t yn = 0;
    int32_t zn = 0;
    // Free cells, ascending; none for a slot without a grid.
    std::optional<std::vector<int32_t>> spaces;
    // One flag per cell of the grid: free or taken.
    std::vector<uint8_t> freeCells;
    Context* ctx;
    Kesto::Util::JsonNode raw;
    const ThingInfo* info;
    const ThingInfo::Entry* entry;

    bool IsSupported(std::string_view name) const;
    bool IsSupported(const ThingInfo* kind) const { return entry->Holds(kind->id); }
    // Makes a thing of the kind and places it here; null when it does not
    // fit.
    Kesto::Util::JsonNode InsertEntry(std::string_view entryName);
    static int32_t limitPos(int32_t flag, int32_t val, int32_t maxval);
    void RemoveEntryList();
};

// One generation attempt: its random source, palette and alphabets, the room
// tree being built with the free slots of its things, and the counters.
class Generater2::Context {
  public:
    using JsonNode = Kesto::Util::JsonNode;
    using JsonValue = Kesto::Util::JsonValue;

    // Owners by identity in the order they got their first slot, each with
    // its free slots. Removed owners leave no gap in the order.
    class SlotStack {
      public:
        std::vector<EntrySlot*>* Find(const JsonValue* owner);
        void Append(const JsonValue* owner, EntrySlot* slot);
        void Remove(const JsonValue* owner);
        // Removes one slot; the owner goes when its last slot does.
        void RemoveSlot(EntrySlot* slot);
        size_t size() const { return items_.size() - dead_; }
        bool empty() const { return size() == 0; }
        template <class F>
        void ForEach(F&& f) const {
            for (const Item& item : items_) {
                if (item.owner) {
                    f(item.owner, item.slots);
                }
            }
        }

      private:
        struct Item {
            const JsonValue* owner;
            std::vector<EntrySlot*> slots;
        };
        void Compact();
        std::vector<Item> items_;
        std::unordered_map<const JsonValue*, size_t> index_;
        size_t dead_ = 0;
    };

    // A negative seed draws one. Draws, in order: the palette, the shuffles
    // of the alphabets, and the difficulty when `nlevel` is negative.
    Context(int32_t seed_, float nlevel);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The parent of every thing made (keyed by identity); the room's is null.
    std::unordered_map<const JsonValue*, JsonNode> RoomStack;
    SlotStack EntryStack;
    // The "Parts" array of each thing whose parts may still serve.
    std::unordered_map<const JsonValue*, JsonNode> PartsStack;
    std::vector<JsonNode> DirtyList;
    // Lock kinds in name order.
    std::map<std::string, int32_t, std::less<>> UsedLock;
    std::map<std::string, int32_t, std::less<>> UsedColor;
    // Key kinds in the order of their first use.
    std::vector<std::pair<std::string, int32_t>> UsedKey;
    Kesto::Util::JsonArray Uids;
    std::vector<std::string> CodeSet;
    JsonNode ColorSet;
    std::map<std::string, int32_t, std::less<>> ColorCount;
    std::map<std::string, int32_t, std::less<>> ThingsMaxCount;
    int32_t ValiableCharCount = 0;
    int32_t uidCount = 0;
    int32_t iidCount = 0;
    RandomizerXorshift random;
    int32_t seed = 0;
    // Generater2::DecorSeed of the level and seed.
    int32_t decorSeed = 0;
    float normalizeLevel = 0.0f;

    // The catalogue this attempt reads, and the glyphs of each alphabet.
    std::shared_ptr<const Catalogue> master;
    std::vector<std::vector<std::string>> CodeGlyphs;

    // ---- Shuffles (every element leaves its place: a single cycle) ----
    template <class T>
    void ListShuffle(std::vector<T>& list) {
        for (int32_t i = static_cast<int32_t>(list.size()) - 1; i >= 1; --i) {
            int32_t j = random.Range(0, i);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }
    template <class T>
    std::vector<T>& ArrayShuffle(std::vector<T>& list) {
        ListShuffle(list);
        return list;
    }

    // ---- Slots ----
    std::vector<EntrySlot*> FindEntrySlot(std::string_view thingname, bool isPrimaryKye);
    bool IsThingCountReady(std::string_view thingname);
    JsonNode MakeEntryFromEntrySlot(std::string_view thingname, bool isPrimaryKye);
    JsonNode MakeEntryFromEntrySlotWithObject(std::string_view thingname, bool isPrimaryKye,
                                              const JsonNode& entryOwnObject);
    JsonNode makeEntryFromEntryList(std::string_view thingname, bool isPrimaryKye,
                                    const std::vector<EntrySlot*>& le);
    // Creates a slot owned by this context.
    EntrySlot& NewEntrySlot(const JsonNode& owner, const ThingInfo* info,
                            const ThingInfo::Entry* entry, float paddingLeft, float paddingRight);

    // ---- The room tree ----
    JsonNode GetLockableInParent(const JsonNode& targetobject);
    JsonNode GetRootThings(const JsonNode& targetobject);
    std::string DumpParent(const JsonNode& targetobject) const;
    JsonNode ParentOf(const JsonNode& thing) const;
    // The kind of a thing record, or null.
    const ThingInfo* ThingOf(const JsonNode& thing) const;

    // ---- Things ----
    JsonNode MakeThing(std::string_view thingname, const ThingInfo::Entry* entry,
                       const JsonNode& parent);
    int32_t SetUid(const JsonNode& dic);
    std::vector<JsonNode> FindPartsStack(std::string_view thingname, const JsonNode& obj) const;

    // ---- Codes ----
    std::string MakeRandomCode(int32_t digits, int32_t codeMax, bool accecpContinuity);
    JsonNode MakeRandomColorSlot(int32_t codeMax);
    std::string MakeRandomSlider(int32_t digits);
    // The next variable letter, "A" to "Z" in turn.
    std::string ValiableChar();
    void PostProc(std::string_view thingname, const JsonNode& jobj);

    // ---- Reverse entry ----
    JsonNode MakeReverseEntry(std::string_view thingname, bool isPrimaryKye, int32_t depth);

    // ---- Locks and keys ----
    JsonNode MakeLock(const JsonNode& targetobject);
    // None when a later key of a puzzle could not be placed.
    std::optional<std::vector<JsonNode>> MakeKeyList(const JsonNode& lockaobj, bool isPrimaryKye,
                                                     int32_t level);
    JsonNode MakeKeyThing(std::string_view thing, bool isPrimaryKye, int32_t level);
    // The least used lock kind over every mount; `lockid` is its mount.
    std::string choiceLocks(const std::vector<ThingInfo::Entry>& locks, int32_t& lockid);
    std::string getMinUsedKey(const std::vector<std::string>& unlocks);
    int32_t countUsedLock(std::string_view lockname);
    void RemoveEntryAndPartsStack(const JsonNode& obj);
    void RemoveEntryAndPartsStackWithGroup(const JsonNode& obj);
    int32_t UsedKeyCount(std::string_view keyname) const;

    // ---- Pruning and filling ----
    void MakeDummyObjects(int32_t count);
    void RemoveUnnecessaryThings();
    bool CheckUnnecessary(const JsonNode& obj) const;

    // A catalogue error met while generating: logged once, and the attempt
    // stops without a retry.
    void Fail(std::string message);
    bool Failed() const { return !fatalError.empty(); }
    std::string fatalError;

  private:
    // ---- MakeReverseEntry's step once a holder `h` of kind `H` is made ----
    // The thing made through the holder (null when that failed for good), or
    // none to try the next holder.
    std::optional<JsonNode> MakeThroughHolder(const ThingInfo& kind, std::string_view thingname,
                                              bool isPrimaryKye, const ThingInfo& H,
                                              const JsonNode& h);
    void MarkDirty(const JsonNode& holder);

    // ---- MakeKeyList's steps: the keys of each family, then their records ----
    // What every family reads: the lock, the key name chosen for it, and the
    // lock kind's "SlotNum" (digits, marks or puzzle lines).
    struct KeyRequest {
        const JsonNode& lock;
        const std::string& keyName;
        int32_t slots;
        bool isPrimaryKye;
        int32_t level;
    };
    // None when a later line of the puzzle could not be placed.
    std::optional<std::vector<JsonNode>> MakeNumberKeys(const KeyRequest& request);
    std::vector<JsonNode> MakeCodeKeys(const KeyRequest& request);
    std::vector<JsonNode> MakeSliderKeys(const KeyRequest& request);
    std::vector<JsonNode> MakeColorKeys(const KeyRequest& request);
    std::vector<JsonNode> MakeMarkKeys(const KeyRequest& request);
    std::vector<JsonNode> MakeItemKeys(const KeyRequest& request);
    // The first hint kind, from a random start, that shows `slots` digits and
    // could be placed, made as a key for `code`; null when none could.
    JsonNode MakeHintKey(const KeyRequest& request, const std::vector<std::string>& hints,
                         int32_t (ThingInfo::*digitsShown)() const, const std::string& code,
                         const ThingInfo*& hint);
    // Counts a use of the key kind; gives the colour for its next lock, the
    // next of the palette's lock colours after the kind's previous one.
    std::string RecordKeyUse(const std::string& keyName);
    // Gives the keys their uids, "LockKeys" texts and colour, and records the
    // lock's code and keys under its uid.
    void RegisterKeys(const JsonNode& lock, const std::string& keyName,
                      const std::vector<JsonNode>& keys);

    std::deque<EntrySlot> slots_;
    // Every thing made, so identity keys stay valid for the attempt even
    // after a thing is detached from the tree.
    std::vector<JsonNode> made_;
    // The kind of every thing made.
    std::unordered_map<const JsonValue*, const ThingInfo*> kinds_;
};
