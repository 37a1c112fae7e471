/*
 * Turns a level in progress into JSON text and back. ToJson writes every field under a fixed key,
 * and FromJson reads the same keys with a range for each number, so the two must change together.
 * FromJson gives either a complete record or nullopt, never a partly filled one. IntList and Ints
 * are the matching pair for the integer lists.
 */
#include "game/ResumeRecord.h"

#include <limits>

#include "json/JsonPath.h"
#include "json/JsonReader.h"
#include "json/ObjectReader.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

namespace {

// Longer than any level with every time item bought: beyond it the record
// is not one this game wrote.
constexpr double kMaxSeconds = 24 * 3600;
// Shared upper bound for the version and the item counts, well inside int32_t, so the narrowing
// casts in FromJson lose nothing.
constexpr int64_t kMaxCount = 1000000;

JsonNode IntList(const std::vector<int32_t>& values) {
    JsonNode list = JsonValue::Array();
    for (int32_t v : values) {
        list->asArray().push_back(JsonValue::Int(v));
    }
    return list;
}

// A list of integers of `width` each (width 1: plain integers), -1 and up.
std::vector<int32_t> Ints(Kesto::Util::ObjectReader& r, std::string_view key, size_t width = 1) {
    const JsonNode& n = r.Node(key);
    const std::string what = r.Name(key);
    // The loop below dereferences the node, so it relies on Fail leaving the function by an
    // exception, which FromJson catches.
    if (!n || !n->isArray()) {
        r.Fail(what + " is not a list");
    }
    std::vector<int32_t> out;
    for (const JsonNode& e : n->asArray()) {
        if (width == 1) {
            out.push_back(static_cast<int32_t>(
                r.IntegerIn(e, what + " entry", -1, std::numeric_limits<int32_t>::max())));
            continue;
        }
        // Each inner list must have exactly `width` entries, and they are appended to one flat
        // result: [[7,0,12],[7,1,15]] with width 3 gives 7, 0, 12, 7, 1, 15.
        if (!e || !e->isArray() || e->asArray().size() != width) {
            r.Fail(what + " is not a list of lists of " + std::to_string(width) + " integers");
        }
        for (const JsonNode& i : e->asArray()) {
            out.push_back(static_cast<int32_t>(
                r.IntegerIn(i, what + " entry", -1, std::numeric_limits<int32_t>::max())));
        }
    }
    return out;
}

}  // namespace

std::string ResumeRecord::ToJson() const {
    JsonNode root = JsonValue::Object();
    auto& o = root->asObject();
    o.set("Version", JsonValue::Int(kVersion));
    o.set("Level", JsonValue::Int(level));
    o.set("Seed", JsonValue::Int(seed));
    o.set("Room", JsonValue::String(room));
    o.set("Time", JsonValue::Float(time));
    o.set("Elapsed", JsonValue::Float(elapsed));
    o.set("HintItem", JsonValue::Int(hintItem));
    o.set("TimeItem", JsonValue::Int(timeItem));
    o.set("Stars", JsonValue::Int(stars));
    o.set("Opened", IntList(opened));
    o.set("Held", IntList(held));
    JsonNode places = JsonValue::Array();
    for (const Placement& p : placed) {
        // The order lock, slot, thing is the only thing that tells the three numbers apart, and
        // FromJson unpacks them in the same order.
        places->asArray().push_back(IntList({p.lockUid, p.slot, p.thing}));
    }
    o.set("Placed", places);
    o.set("Taken", IntList(taken));
    return Kesto::Util::JsonPath::objectToJson(root);
}

std::optional<ResumeRecord> ResumeRecord::FromJson(std::string_view text, std::string* error) {
    JsonNode root;
    try {
        root = Kesto::Util::ParseJson(text, kSettingsKey);
    } catch (const Kesto::Util::JsonParseError& e) {
        // The caller may pass a null `error` when the reason does not matter.
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
    // Strict reads: a member of the wrong kind fails the whole record.
    try {
        Kesto::Util::ObjectReader r(root, "");
        // The version is compared before other members are read, so a record with version 2 is
        // reported as another version and not as one with a missing or odd member.
        if (r.RequiredInteger("Version", 0, kMaxCount) != kVersion) {
            if (error) {
                *error = "written by another version";
            }
            return std::nullopt;
        }
        ResumeRecord rec;
        // The bounds passed here must fit int32_t, because the checked value is then cast down to
        // it.
        auto integer = [&r](std::string_view key, int64_t lo, int64_t hi) {
            return static_cast<int32_t>(r.RequiredInteger(key, lo, hi));
        };
        rec.level = integer("Level", -1, 1000);
        // The lower bound is 0, so a record still holding the default seed of -1 is refused.
        rec.seed = integer("Seed", 0, std::numeric_limits<int32_t>::max());
        rec.room = r.RequiredString("Room");
        rec.time = static_cast<float>(r.RequiredNumber("Time", 0, kMaxSeconds));
        rec.elapsed = static_cast<float>(r.RequiredNumber("Elapsed", 0, kMaxSeconds));
        rec.hintItem = integer("HintItem", 0, kMaxCount);
        rec.timeItem = integer("TimeItem", 0, kMaxCount);
        rec.stars = integer("Stars", 0, 3);
        rec.opened = Ints(r, "Opened");
        rec.held = Ints(r, "Held");
        const std::vector<int32_t> flat = Ints(r, "Placed", 3);
        // Ints has made the length a multiple of three, so six values give placements at i = 0 and
        // i = 3. Writing the test as i + 2 < size also holds for an empty list, where size - 2
        // would wrap around.
        for (size_t i = 0; i + 2 < flat.size(); i += 3) {
            rec.placed.push_back({flat[i], flat[i + 1], flat[i + 2]});
        }
        rec.taken = Ints(r, "Taken");
        return rec;
    } catch (const Kesto::Util::JsonReadError& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}
