#include "generator/ThingInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "generator/Catalogue.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonPath.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using Kesto::Util::Vector2;
using Kesto::Util::Vector3;

namespace {

// Saturating, NaN to 0: the catalogue may hold any number.
int32_t TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Boolean members throw for numbers and containers; name the member.
bool ReadBool(const JsonNode& json, std::string_view memname, std::string_view where) {
    try {
        return JsonPath::objectToBool(generator_json::Member(json, memname), false);
    } catch (const Kesto::Util::InvalidConversionError&) {
        throw CatalogueError(Concat(where, ", member \"", memname, "\": not a boolean"));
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
    return JsonPath::objectToFloat(generator_json::Member(json, memname), 0.0f);
}

Vector2 Generater2::ThingInfo::ReadVector2(const JsonNode& json, std::string_view memname) {
    Vector3 v = generator_json::Vector3Of(json, memname);
    return Vector2(v.x, v.y);
}

Vector3 Generater2::ThingInfo::ReadVector3(const JsonNode& json, std::string_view memname) {
    return generator_json::Vector3Of(json, memname);
}

std::optional<std::vector<std::string>> Generater2::ThingInfo::ReadThingList(
    const JsonNode& json, std::string_view memname, const Catalogue& catalogue) {
    const JsonNode& list = generator_json::Member(json, memname);
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const JsonNode& element : list->asArray()) {
        std::string text = generator_json::TextOf(element);
        auto set = catalogue.thingSets.find(text);
        if (set == catalogue.thingSets.end()) {
            names.push_back(std::move(text));
            continue;
        }
        for (const JsonNode& member : set->second) {
            names.push_back(generator_json::TextOf(member));
        }
    }
    return names;
}

std::optional<std::vector<Generater2::ThingInfo::Entry>> Generater2::ThingInfo::ReadEntryList(
    const JsonNode& json, std::string_view memname, const Catalogue& catalogue) {
    const JsonNode& list = generator_json::Member(json, memname);
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    const Kesto::Util::JsonArray& elements = list->asArray();
    for (size_t i = 0; i < elements.size(); ++i) {
        const JsonNode& record = elements[i];
        if (!record || !record->isObject()) {
            continue;
        }
        std::string where = Concat("member \"", memname, "\" entry ", i);
        Entry entry;
        if (generator_json::Has(record, "Things")) {
            entry.things = ReadThingList(record, "Things", catalogue);
        } else if (generator_json::Has(record, "Thing")) {
            entry.things = std::vector<std::string>{
                generator_json::TextOf(generator_json::Member(record, "Thing"))};
        }
        entry.raw = record;
        entry.pos = ReadVector3(record, "Pos");
        entry.rot = ReadVector3(record, "Rot");
        entry.scl = ReadVector3(record, "Scl");
        entry.pad = ReadVector2(record, "Pad");
        const JsonNode& name = generator_json::Member(record, "Name");
        if (name && name->isString()) {
            entry.name = name->asString();
        }
        entry.under = ReadBool(record, "Under", where);
        entry.outside = ReadBool(record, "Outside", where);
        entry.requiredPrimary = ReadBool(record, "RequiredPrimary", where);
        entry.group = JsonPath::objectToInt(generator_json::Member(record, "Group"), 0);
        entry.size = ReadVector3(record, "Size");
        entry.step = ReadVector3(record, "Step");
        if (generator_json::Has(record, "ConstPos")) {
            entry.constPos = ReadVector3(record, "ConstPos");
        }
        if (generator_json::Has(record, "ConstRot")) {
            entry.constRot = ReadVector3(record, "ConstRot");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

Generater2::ThingInfo::ThingInfo(std::string name_, const JsonNode& body,
                                 const Catalogue& catalogue) {
    JsonNode record = body;
    if (generator_json::Has(record, "Class")) {
        std::string base = generator_json::TextOf(generator_json::Member(record, "Class"));
        const ThingInfo* parent = catalogue.Find(base);
        if (!parent) {
            throw CatalogueError(Concat("kind \"", name_, "\", member \"Class\": \"", base,
                                        "\" is not a kind defined before it"));
        }
        JsonNode merged = JsonPath::copyObject(parent->raw);
        JsonPath::margeDictionary(merged, record);
        record = merged;
    }
    raw = record;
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
    important = generator_json::Has(raw, "Important");
    colorType = generator_json::Has(raw, "ColorType")
                    ? generator_json::TextOf(generator_json::Member(raw, "ColorType"))
                    : name;
    if (limitFlag == 0) {
        limitFlag = 711;
    }

    if (generator_json::Has(raw, "Focus")) {
        Focus record;
        const JsonNode& value = generator_json::Member(raw, "Focus");
        if (value && value->isObject()) {
            record.raw = value;
            record.center = ReadVector3(value, "Center");
            record.height = ReadNumber(value, "Height");
            record.length = ReadNumber(value, "Length");
        }
        focus = std::move(record);
    }
    if (generator_json::Has(raw, "Open")) {
        Openable record;
        const JsonNode& value = generator_json::Member(raw, "Open");
        if (value && value->isObject()) {
            record.raw = value;
            record.position = ReadVector3(value, "Pos");
            record.rotation = ReadVector3(value, "Rot");
            record.opend = std::string(generator_json::String(value, "Opened"));
        }
        openable = std::move(record);
    }
    if (generator_json::Has(raw, "Getable")) {
        Getable record;
        const JsonNode& value = generator_json::Member(raw, "Getable");
        if (value && value->isObject()) {
            record.raw = value;
            record.center = ReadVector3(value, "Center");
            record.rotation = ReadVector3(value, "Rot");
            record.scale = ReadNumber(value, "Scale");
            // Without a scale the centre stays as given rather than becoming
            // infinite.
            if (record.scale != 0.0f) {
                record.center /= record.scale;
            }
        }
        getable = std::move(record);
    }

    lockable_ = (locks && !locks->empty()) || (unlocks && !unlocks->empty());
    hasEntrysMember = generator_json::Has(raw, "Entrys");
    hasLocksMember = generator_json::Has(raw, "Locks");
    hasPartsMember = generator_json::Has(raw, "Parts");
    hasUnlocksMember = generator_json::Has(raw, "Unlocks");
    hasPostProc = generator_json::Has(raw, "PostProc");
    hasMaxCount = generator_json::Has(raw, "MaxCount");
    event = generator_json::Has(raw, "Event") ? generator_json::Member(raw, "Event") : nullptr;
}

int32_t Generater2::ThingInfo::colorHints() const {
    return JsonPath::getInt(raw, "ColorHints", -1);
}

int32_t Generater2::ThingInfo::sliderHints() const {
    return JsonPath::getInt(raw, "SliderHints", -1);
}

void Generater2::ThingInfo::SetReEntrys(ThingMap& things) {
    auto walk = [&](const std::optional<std::vector<Entry>>& list, ReType tp) {
        if (!list) {
            return;
        }
        for (const Entry& entry : *list) {
            if (!entry.things) {
                continue;
            }
            for (const std::string& child : *entry.things) {
                auto it = things.find(child);
                if (it == things.end()) {
                    GenLog("Not Found ReEntry : ", child);
                    continue;
                }
                it->second.AddReEntry(this, &entry, tp);
            }
        }
    };
    walk(entrys, ReType::Entrys);
    walk(locks, ReType::Locks);
    walk(parts, ReType::Parts);
}

void Generater2::ThingInfo::AddReEntry(const ThingInfo* ent, const Entry* enval, ReType tp) {
    auto suffix = [&] {
        return Concat(name, "(", ReTypeName(type), "):", ent->name, ":(", ReTypeName(tp), ")");
    };
    if (!rentrys) {
        rentrys.emplace();
        type = tp;
    } else if (tp != type) {
        GenLogError("ReType 重複エラー: ", suffix());
        return;
    }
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
