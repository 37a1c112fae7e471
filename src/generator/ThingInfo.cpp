/*
 * Turns one JSON record of the catalogue into a typed kind and links kinds to the kinds that can
 * hold them. The constructor first merges in the base named by "Class", then reads lists, vectors
 * and optional records from the merged result, which stays available as `raw`. In a later pass
 * SetReEntrys walks a kind's entries and calls AddReEntry on the kinds they name, filling the
 * `rentrys` that Context::MakeReverseEntry searches. That pass needs the kind ids of the entries
 * to be resolved already.
 */
#include "generator/ThingInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "generator/Catalogue.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using Kesto::Util::Member;
using Kesto::Util::MemberText;
using Kesto::Util::Vector2;
using Kesto::Util::Vector3;

namespace {

// Saturating, NaN to 0: the catalogue may hold any number.
int32_t TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // As a float, 2147483647 rounds up to 2147483648, so this catches each value the cast could
    // not represent; the largest float below it is 2147483520.
    if (value >= 2147483647.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Boolean members throw for numbers and containers; name the member.
bool ReadBool(const JsonNode& json, std::string_view memname, std::string_view list, size_t index) {
    try {
        return JsonPath::objectToBool(Member(json, memname), false);
    } catch (const Kesto::Util::InvalidConversionError&) {
        // Only the list, the position and the member are known here; the constructor catches this
        // error and puts the kind's name in front.
        throw CatalogueError(Concat("member \"", list, "\" entry ", index, ", member \"", memname,
                                    "\": not a boolean"));
    }
}

}  // namespace

const char* Generater2::ThingInfo::ReTypeName(ReType type) {
    switch (type) {
        case ReType::Entrys:
            return "Entrys";
        case ReType::Locks:
            return "Locks";
        case ReType::Parts:
            return "Parts";
        case ReType::Unknown:
            break;
    }
    return "Unknown";
}

Vector3 Generater2::ThingInfo::Entry::randRot() const {
    return ReadVector3(raw, "RandRot");
}

// Compares names one by one, and is false for an entry without a list. Entry::Holds answers the
// same question from the id bit set.
bool Generater2::ThingInfo::Entry::Names(std::string_view kind) const {
    if (!things) {
        return false;
    }
    for (const std::string& name : *things) {
        if (name == kind) {
            return true;
        }
    }
    return false;
}

std::string Generater2::ThingInfo::Focus::eventType() const {
    return JsonPath::getString(raw, "Event", "");
}

float Generater2::ThingInfo::ReadNumber(const JsonNode& json, std::string_view memname) {
    return JsonPath::objectToFloat(Member(json, memname), 0.0f);
}

Vector2 Generater2::ThingInfo::ReadVector2(const JsonNode& json, std::string_view memname) {
    // Reads the member as a three-component vector and drops z.
    Vector3 v = generator_json::Vector3Of(json, memname);
    return Vector2(v.x, v.y);
}

Vector3 Generater2::ThingInfo::ReadVector3(const JsonNode& json, std::string_view memname) {
    return generator_json::Vector3Of(json, memname);
}

std::optional<std::vector<std::string>> Generater2::ThingInfo::ReadThingList(
    const JsonNode& json, std::string_view memname, const Catalogue& catalogue) {
    const JsonNode& list = Member(json, memname);
    // No list at all and an empty list stay distinct: a missing or non-array member gives nullopt,
    // an empty array an empty vector.
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const JsonNode& element : list->asArray()) {
        std::string text = generator_json::TextOf(element);
        // A set name is replaced in place by its members, so "A", "S" with S holding B and C
        // becomes A, B, C. Members are not looked up again, so a set inside a set is not expanded.
        // Duplicates are kept, which makes a repeated name more likely in a random pick from the
        // list.
        auto set = catalogue.setIndex.find(text);
        if (set == catalogue.setIndex.end()) {
            names.push_back(std::move(text));
            continue;
        }
        for (const JsonNode& member : *set->second) {
            names.push_back(generator_json::TextOf(member));
        }
    }
    return names;
}

std::optional<std::vector<Generater2::ThingInfo::Entry>> Generater2::ThingInfo::ReadEntryList(
    const JsonNode& json, std::string_view memname, const Catalogue& catalogue) {
    const JsonNode& list = Member(json, memname);
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    const Kesto::Util::JsonArray& elements = list->asArray();
    entries.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const JsonNode& record = elements[i];
        // Skipped records leave no gap, so an entry's position in the result can be lower than its
        // position in the JSON. Error messages use the JSON position.
        if (!record || !record->isObject()) {
            continue;
        }
        Entry entry;
        // "Things" wins when both members exist, even if it is not an array, in which case the
        // entry lists no kinds.
        if (HasMember(record, "Things")) {
            entry.things = ReadThingList(record, "Things", catalogue);
        } else if (HasMember(record, "Thing")) {
            // A single "Thing" is taken literally; a set name is not expanded here.
            entry.things =
                std::vector<std::string>{generator_json::TextOf(Member(record, "Thing"))};
        }
        entry.raw = record;
        entry.pos = ReadVector3(record, "Pos");
        entry.rot = ReadVector3(record, "Rot");
        entry.scl = ReadVector3(record, "Scl");
        entry.pad = ReadVector2(record, "Pad");
        const JsonNode& name = Member(record, "Name");
        if (name && name->isString()) {
            entry.name = name->asString();
        }
        entry.under = ReadBool(record, "Under", memname, i);
        entry.outside = ReadBool(record, "Outside", memname, i);
        entry.requiredPrimary = ReadBool(record, "RequiredPrimary", memname, i);
        entry.group = JsonPath::objectToInt(Member(record, "Group"), 0);
        entry.size = ReadVector3(record, "Size");
        entry.step = ReadVector3(record, "Step");
        // Kept optional because a fixed position of (0, 0, 0) must differ from none; MakeThing
        // treats a zero `pos` as nothing to write.
        if (HasMember(record, "ConstPos")) {
            entry.constPos = ReadVector3(record, "ConstPos");
        }
        if (HasMember(record, "ConstRot")) {
            entry.constRot = ReadVector3(record, "ConstRot");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

Generater2::ThingInfo::ThingInfo(std::string name_, const JsonNode& body,
                                 const Catalogue& catalogue) {
    JsonNode record = body;
    // The base must already be in the catalogue, which rules out cycles and makes definition order
    // matter. Its `raw` is itself a merged record, so a chain of classes needs only this one step.
    if (HasMember(record, "Class")) {
        std::string base = generator_json::TextOf(Member(record, "Class"));
        const ThingInfo* parent = catalogue.Find(base);
        if (!parent) {
            throw CatalogueError(Concat("kind \"", name_, "\", member \"Class\": \"", base,
                                        "\" is not a kind defined before it"));
        }
        // Merging into a copy keeps the base kind's own record unchanged.
        JsonNode merged = JsonPath::copyObject(parent->raw);
        JsonPath::margeDictionary(merged, record);
        record = merged;
    }
    raw = record;
    // `name_` is moved from here on; later messages must use `name`.
    name = std::move(name_);
    recursiveLockable = false;

    try {
        entrys = ReadEntryList(raw, "Entrys", catalogue);
        locks = ReadEntryList(raw, "Locks", catalogue);
        parts = ReadEntryList(raw, "Parts", catalogue);
    } catch (const CatalogueError& error) {
        throw CatalogueError(Concat("kind \"", name, "\", ", error.what()));
    }
    offset = ReadVector3(raw, "Offset");
    size = ReadVector3(raw, "Size");
    randRot = ReadVector3(raw, "RandRot");
    unlocks = ReadThingList(raw, "Unlocks", catalogue);
    limitFlag = TruncateToInt(ReadNumber(raw, "Permission"));
    important = HasMember(raw, "Important");
    // Kinds with the same colour type share one colour counter in MakeThing. By default a kind has
    // its own, under its own name.
    colorType =
        HasMember(raw, "ColorType") ? generator_json::TextOf(Member(raw, "ColorType")) : name;
    // Tested after truncation, so a "Permission" of 0.5 also ends up as the default.
    if (limitFlag == 0) {
        limitFlag = 711;
    }

    // For "Focus", "Open" and "Getable" the member's presence alone fills the optional. A value
    // that is not an object leaves the defaults, but tests such as `kind->getable` still succeed.
    if (HasMember(raw, "Focus")) {
        Focus record;
        const JsonNode& value = Member(raw, "Focus");
        if (value && value->isObject()) {
            record.raw = value;
            record.center = ReadVector3(value, "Center");
            record.height = ReadNumber(value, "Height");
            record.length = ReadNumber(value, "Length");
        }
        focus = std::move(record);
    }
    if (HasMember(raw, "Open")) {
        Openable record;
        const JsonNode& value = Member(raw, "Open");
        if (value && value->isObject()) {
            record.raw = value;
            record.position = ReadVector3(value, "Pos");
            record.rotation = ReadVector3(value, "Rot");
            record.opend = std::string(MemberText(value, "Opened"));
        }
        openable = std::move(record);
    }
    if (HasMember(raw, "Getable")) {
        Getable record;
        const JsonNode& value = Member(raw, "Getable");
        if (value && value->isObject()) {
            record.raw = value;
            record.center = ReadVector3(value, "Center");
            record.rotation = ReadVector3(value, "Rot");
            record.scale = ReadNumber(value, "Scale");
            // Without a scale the centre stays as given rather than becoming
            // infinite.
            if (record.scale != 0.0f) {
                // A centre of (0, 2, 0) with scale 0.5 is stored as (0, 4, 0).
                record.center /= record.scale;
            }
        }
        getable = std::move(record);
    }

    // Either lock mounts or a list of things it unlocks makes a kind lockable; empty lists do not
    // count.
    lockable_ = (locks && !locks->empty()) || (unlocks && !unlocks->empty());
    // These flags record presence, not validity: a "Parts" that is no array sets its flag while
    // `parts` stays empty.
    hasEntrysMember = HasMember(raw, "Entrys");
    hasLocksMember = HasMember(raw, "Locks");
    hasPartsMember = HasMember(raw, "Parts");
    hasUnlocksMember = HasMember(raw, "Unlocks");
    hasPostProc = HasMember(raw, "PostProc");
    hasMaxCount = HasMember(raw, "MaxCount");
    event = HasMember(raw, "Event") ? Member(raw, "Event") : nullptr;
}

int32_t Generater2::ThingInfo::colorHints() const {
    // -1 stands for a record without the member.
    return JsonPath::getInt(raw, "ColorHints", -1);
}

int32_t Generater2::ThingInfo::sliderHints() const {
    return JsonPath::getInt(raw, "SliderHints", -1);
}

void Generater2::ThingInfo::SetReEntrys(const std::vector<ThingInfo*>& kinds) {
    auto walk = [&](const std::optional<std::vector<Entry>>& list, ReType tp) {
        if (!list) {
            return;
        }
        for (const Entry& entry : *list) {
            if (!entry.things) {
                continue;
            }
            for (size_t i = 0; i < entry.things->size(); ++i) {
                // `kindIds` must run parallel to `things`, since it is indexed without a size
                // check. A name that is no kind has id -1 and is only logged.
                int32_t child = entry.kindIds[i];
                if (child < 0) {
                    GenLog("Not Found ReEntry : ", (*entry.things)[i]);
                    continue;
                }
                // The child keeps a pointer to `entry` inside this kind's own list, so the lists
                // must not be resized or replaced afterwards.
                kinds[static_cast<size_t>(child)]->AddReEntry(this, &entry, tp);
            }
        }
    };
    // The order matters because the first link fixes a child's type. If a kind is first named in
    // both the slots and the locks of this one, it stays a slot thing and the lock link is
    // rejected.
    walk(entrys, ReType::Entrys);
    walk(locks, ReType::Locks);
    walk(parts, ReType::Parts);
}

void Generater2::ThingInfo::AddReEntry(const ThingInfo* ent, const Entry* enval, ReType tp) {
    auto suffix = [&] {
        return Concat(name, "(", ReTypeName(type), "):", ent->name, ":(", ReTypeName(tp), ")");
    };
    // The first holder decides the type; later links of another type are logged and dropped, so
    // the `rentrys` of a kind share one type.
    if (!rentrys) {
        rentrys.emplace();
        type = tp;
    } else if (tp != type) {
        GenLogError("ReType 重複エラー: ", suffix());
        return;
    }
    // Each parent is recorded once, through its first entry. Further entries are dropped even when
    // `outside` differs, so MakeReverseEntry judges the parent by that first entry alone.
    for (const ReEntry& existing : *rentrys) {
        if (existing.parent == ent) {
            if (existing.entry->outside != enval->outside) {
                GenLogError("AddReEntry Outsideの状態が違うものが登録！！！", suffix());
            }
            return;
        }
    }
    rentrys->push_back(ReEntry{ent, enval});
}
