#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector.h"
#include "generator/Generater2.h"
#include "json/JsonValue.h"

// One thing kind of the master catalogue. Built once per load and read-only
// afterwards; other code reads further members from `raw`.
class Generater2::ThingInfo {
  public:
    // How the kind is held by its parents.
    enum class ReType { Unknown = 0, Entrys = 1, Locks = 2, Parts = 3 };
    static const char* ReTypeName(ReType type);

    // A place on a kind where other things go: a slot ("Entrys"), a lock
    // mount ("Locks") or a fixed part ("Parts").
    class Entry {
      public:
        Kesto::Util::JsonNode raw;
        // Kind names, sets expanded; none when the record names no kinds.
        std::optional<std::vector<std::string>> things;
        Kesto::Util::Vector3 pos{0.0f};
        Kesto::Util::Vector3 rot{0.0f};
        Kesto::Util::Vector3 scl{0.0f};
        Kesto::Util::Vector2 pad{0.0f};
        Kesto::Util::Vector3 size{0.0f};
        Kesto::Util::Vector3 step{0.0f};
        std::optional<std::string> name;
        bool under = false;
        bool outside = false;
        bool requiredPrimary = false;
        int32_t group = 0;

        // "RandRot" of the record.
        Kesto::Util::Vector3 randRot() const;
        // True when `things` names the kind.
        bool Names(std::string_view kind) const;
        // The same by kind id (see ThingInfo::id).
        bool Holds(int32_t kindId) const {
            size_t word = static_cast<size_t>(kindId) >> 6;
            return kindId >= 0 && word < kindMask.size() &&
                   ((kindMask[word] >> (kindId & 63)) & 1u);
        }
        // `things` as kind ids, -1 for names that are no kind, and as a set
        // of ids.
        std::vector<int32_t> kindIds;
        std::vector<uint64_t> kindMask;

        // "ConstPos" and "ConstRot", read once.
        std::optional<Kesto::Util::Vector3> constPos;
        std::optional<Kesto::Util::Vector3> constRot;
    };

    // Camera focus record ("Focus").
    class Focus {
      public:
        Kesto::Util::JsonNode raw;
        Kesto::Util::Vector3 center{0.0f};
        float height = 0.0f;
        float length = 0.0f;
        std::string eventType() const;
    };

    // Opening record ("Open").
    class Openable {
      public:
        Kesto::Util::JsonNode raw;
        Kesto::Util::Vector3 position{0.0f};
        Kesto::Util::Vector3 rotation{0.0f};
        std::string opend;
    };

    // Collectible record ("Getable"); `center` is stored divided by `scale`.
    class Getable {
      public:
        Kesto::Util::JsonNode raw;
        Kesto::Util::Vector3 center{0.0f};
        Kesto::Util::Vector3 rotation{0.0f};
        float scale = 0.0f;
    };

    // A kind that can hold this one, with the entry it holds it through.
    struct ReEntry {
        const ThingInfo* parent;
        const Entry* entry;
    };

    using ThingMap = std::map<std::string, ThingInfo, std::less<>>;

    // Reads the record `body` of the kind `name_`; a "Class" is looked up in
    // the kinds of `catalogue` entered so far. Throws CatalogueError.
    ThingInfo(std::string name_, const Kesto::Util::JsonNode& body, const Catalogue& catalogue);
    ThingInfo(const ThingInfo&) = delete;
    ThingInfo& operator=(const ThingInfo&) = delete;

    Kesto::Util::JsonNode raw;
    std::string name;
    ReType type = ReType::Unknown;
    std::optional<std::vector<Entry>> entrys;
    std::optional<std::vector<Entry>> locks;
    std::optional<std::vector<Entry>> parts;
    // Reverse entries in the order they were recorded.
    std::optional<std::vector<ReEntry>> rentrys;
    std::optional<std::vector<std::string>> unlocks;
    Kesto::Util::Vector3 offset{0.0f};
    Kesto::Util::Vector3 size{0.0f};
    Kesto::Util::Vector3 randRot{0.0f};
    bool important = false;
    std::string colorType;
    // "Permission": a placement rule digit for each axis of a slot's grid
    // (EntrySlot.cpp names them). Without one, or with 0, a kind stands on
    // the bottom row, free along the slot.
    static constexpr int32_t kDefaultPermission = 711;
    int32_t limitFlag = kDefaultPermission;
    std::optional<Focus> focus;
    std::optional<Openable> openable;
    std::optional<Getable> getable;
    bool recursiveLockable = false;
    // Position in name order; slots match kinds by it.
    int32_t id = -1;

    int32_t colorHints() const;
    int32_t sliderHints() const;
    bool IsLockable() const { return lockable_; }

    // Members whose presence matters, looked up once.
    bool hasEntrysMember = false;
    bool hasLocksMember = false;
    bool hasPartsMember = false;
    bool hasUnlocksMember = false;
    bool hasPostProc = false;
    bool hasMaxCount = false;
    Kesto::Util::JsonNode event;  // "Event", or null

    // Records this kind as the holder of the kinds named in its entries;
    // `kinds` is the catalogue by id.
    void SetReEntrys(const std::vector<ThingInfo*>& kinds);
    void AddReEntry(const ThingInfo* ent, const Entry* enval, ReType tp);

    static float ReadNumber(const Kesto::Util::JsonNode& json, std::string_view memname);
    static Kesto::Util::Vector2 ReadVector2(const Kesto::Util::JsonNode& json,
                                            std::string_view memname);
    static Kesto::Util::Vector3 ReadVector3(const Kesto::Util::JsonNode& json,
                                            std::string_view memname);

  private:
    static std::optional<std::vector<Entry>> ReadEntryList(const Kesto::Util::JsonNode& json,
                                                           std::string_view memname,
                                                           const Catalogue& catalogue);
    static std::optional<std::vector<std::string>> ReadThingList(const Kesto::Util::JsonNode& json,
                                                                 std::string_view memname,
                                                                 const Catalogue& catalogue);

    bool lockable_ = false;
};
