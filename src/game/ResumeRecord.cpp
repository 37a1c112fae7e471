/*
 * Turns a level in progress into JSON text and back, trusting nothing it reads. ToJson writes each
 * field under a fixed key that FromJson must read by the same name. FromJson parses the text,
 * checks the version before the other fields, then pulls the rest through Reader. Reader remembers
 * the first failure and hands back zeros or empty values after it, so the fields can be read in a
 * row and a single ok() test at the end accepts or drops the whole record.
 */
#include "game/ResumeRecord.h"

#include <cmath>
#include <limits>

#include "json/JsonAccess.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

namespace {

// Longer than any level with every time item bought: beyond it the record
// is not one this game wrote.
constexpr double kMaxSeconds = 24 * 3600;
// Bounds the version number and the two item counts; it lies well inside int32_t, so the cast in
// Reader::Int keeps the value.
constexpr int64_t kMaxCount = 1000000;

JsonNode IntList(const std::vector<int32_t>& values) {
    JsonNode list = JsonValue::Array();
    for (int32_t v : values) {
        list->asArray().push_back(JsonValue::Int(v));
    }
    return list;
}

// Strict reads: a member of the wrong kind fails the whole record.
class Reader {
  public:
    // Keeps a reference to the root node and a pointer to the caller's error text, so both must
    // outlive the reader. The error pointer may be null.
    Reader(const JsonNode& root, std::string* error) : root_(root), error_(error) {}

    bool ok() const { return ok_; }

    // Both bounds are inclusive and must fit int32_t, because the checked value is narrowed
    // without a further test.
    int32_t Int(std::string_view key, int64_t lo, int64_t hi) {
        const auto v = Kesto::Util::IntegerOf(Kesto::Util::Member(root_, key));
        if (!v || *v < lo || *v > hi) {
            return Fail(key, "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        }
        return static_cast<int32_t>(*v);
    }

    float Seconds(std::string_view key) {
        const JsonNode& n = Kesto::Util::Member(root_, key);
        // Starting from -1 lets a missing member or one of the wrong kind fail the same range test
        // as a negative number.
        double v = -1;
        if (n && n->isInteger()) {
            v = static_cast<double>(*Kesto::Util::IntegerOf(n));
        } else if (n && n->kind() == JsonValue::Kind::Float32) {
            v = n->asFloat32();
        } else if (n && n->kind() == JsonValue::Kind::Float64) {
            v = n->asFloat64();
        }
        // The finite test is needed as well: NaN compares false with both bounds and would
        // otherwise pass.
        if (!std::isfinite(v) || v < 0 || v > kMaxSeconds) {
            Fail(key, "a number of seconds from 0 to " + std::to_string(int(kMaxSeconds)));
            return 0;
        }
        return static_cast<float>(v);
    }

    std::string Text(std::string_view key) {
        const JsonNode& n = Kesto::Util::Member(root_, key);
        if (!n || !n->isString()) {
            Fail(key, "a string");
            return {};
        }
        return n->asString();
    }

    // A list of integers of `width` each (width 1: plain integers).
    std::vector<int32_t> Ints(std::string_view key, size_t width = 1) {
        // Lists of width above 1 come back flattened: with width 3, [[5,0,12],[5,1,7]] gives 5, 0,
        // 12, 5, 1, 7. Any bad element empties the result, so a partly read list never gets out.
        std::vector<int32_t> out;
        const JsonNode& n = Kesto::Util::Member(root_, key);
        if (!n || !n->isArray()) {
            Fail(key, "a list");
            return out;
        }
        for (const JsonNode& e : n->asArray()) {
            if (width == 1) {
                if (!Push(e, out)) {
                    Fail(key, "a list of integers");
                    return {};
                }
                continue;
            }
            bool good = e && e->isArray() && e->asArray().size() == width;
            for (size_t i = 0; good && i < width; ++i) {
                good = Push(e->asArray()[i], out);
            }
            if (!good) {
                Fail(key, "a list of lists of " + std::to_string(width) + " integers");
                return {};
            }
        }
        return out;
    }

  private:
    // Accepts -1, the value Placement uses for an unset number, but nothing lower.
    static bool Push(const JsonNode& e, std::vector<int32_t>& out) {
        const auto v = Kesto::Util::IntegerOf(e);
        if (!v || *v < -1 || *v > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        out.push_back(static_cast<int32_t>(*v));
        return true;
    }

    // Writes the error text for the first failure alone, so later ones cannot hide the cause. The
    // returned 0 lets Int fail in one statement.
    int32_t Fail(std::string_view key, const std::string& want) {
        if (ok_ && error_) {
            *error_ = "\"" + std::string(key) + "\" is not " + want;
        }
        ok_ = false;
        return 0;
    }

    const JsonNode& root_;
    std::string* error_;
    bool ok_ = true;
};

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
        // The order lock, slot, thing is the one FromJson relies on when it regroups the numbers.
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
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
    if (!root || !root->isObject()) {
        if (error) {
            *error = "not a JSON object";
        }
        return std::nullopt;
    }
    Reader r(root, error);
    // A missing or malformed version has already set its own error, so ok() keeps that message
    // from being replaced here. Such a record reads on and is dropped by the last check.
    if (r.Int("Version", 0, kMaxCount) != kVersion && r.ok()) {
        if (error) {
            *error = "written by another version";
        }
        return std::nullopt;
    }
    ResumeRecord rec;
    rec.level = r.Int("Level", -1, 1000);
    rec.seed = r.Int("Seed", 0, std::numeric_limits<int32_t>::max());
    rec.room = r.Text("Room");
    rec.time = r.Seconds("Time");
    rec.elapsed = r.Seconds("Elapsed");
    rec.hintItem = r.Int("HintItem", 0, kMaxCount);
    rec.timeItem = r.Int("TimeItem", 0, kMaxCount);
    rec.stars = r.Int("Stars", 0, 3);
    rec.opened = r.Ints("Opened");
    rec.held = r.Ints("Held");
    const std::vector<int32_t> flat = r.Ints("Placed", 3);
    // The flat list holds whole triples or is empty after a failure; six numbers make two
    // placements.
    for (size_t i = 0; i + 2 < flat.size(); i += 3) {
        rec.placed.push_back({flat[i], flat[i + 1], flat[i + 2]});
    }
    rec.taken = r.Ints("Taken");
    if (!r.ok()) {
        return std::nullopt;
    }
    return rec;
}
