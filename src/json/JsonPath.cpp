/*
 * Walks JSON trees by textual paths and converts what it finds to plain C++ values. SegmentCursor
 * cuts a path into names, Step resolves one name against one node, and Lookup chains the two; set
 * and the longer get drive the cursor themselves because they also need the parent. The typed
 * getters pass the found node to shared converters such as ToInteger and ToFloat, which the
 * objectTo functions apply directly to a node they already hold. Inside a walk nodes are raw
 * pointers to holders in the tree, so the tree must stay alive and unchanged until the walk ends.
 */
#include "json/JsonPath.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "json/NumberText.h"

namespace Kesto::Util {

const std::string JsonPath::onetab = "\t";
const std::string JsonPath::yamltab = "  ";
const std::string JsonPath::strescape = ",\"\n\r\t\\";

namespace {

// Yields the segments of a path one by one as views into it, so lookups
// allocate nothing.
class SegmentCursor {
  public:
    explicit SegmentCursor(std::string_view path) : path_(path) {}

    // Splits at dots and brackets, then trims quotes from both ends of the piece, skipping empty
    // pieces and "$". So "$.items[0].name" is cut into "$", "items", "0", an empty piece between
    // "]" and ".", and "name", of which items, 0 and name are returned. The views point into the
    // caller's path text, which must outlive them.
    bool next(std::string_view& segment) {
        // Plain loops: find_first_of calls memchr once per character.
        const size_t size = path_.size();
        // The position may equal the size, as after the last dot in "a."; that turn sees an empty
        // piece and moves on. After a final segment the position is size + 1, which ends the loop
        // on the next call.
        while (pos_ <= size) {
            size_t end = pos_;
            while (end < size && !IsSeparator(path_[end])) {
                ++end;
            }
            size_t first = pos_;
            size_t last = end;
            pos_ = end + 1;
            while (first < last && IsQuote(path_[first])) {
                ++first;
            }
            while (last > first && IsQuote(path_[last - 1])) {
                --last;
            }
            std::string_view piece = path_.substr(first, last - first);
            if (!piece.empty() && piece != "$") {
                segment = piece;
                return true;
            }
        }
        return false;
    }

  private:
    static bool IsSeparator(char c) { return c == '.' || c == '[' || c == ']'; }
    static bool IsQuote(char c) { return c == '"' || c == '\''; }

    std::string_view path_;
    size_t pos_ = 0;
};

// One step of a walk: the holder of the member or element named by
// `segment`, or nullptr when the step fails. A successful object step also
// reports the object through `stepObject`.
const JsonNode* Step(const JsonNode& current, std::string_view segment,
                     const JsonNode** stepObject) {
    // A null node has no members or elements, so a path that continues below a null value fails
    // like one that names a missing member.
    if (!current) {
        return nullptr;
    }
    if (current->isObject()) {
        const JsonObject& object = current->asObject();
        ptrdiff_t i = object.indexOf(segment);
        if (i < 0) {
            return nullptr;
        }
        // Set only after the member was found, so a failed step or an array step leaves the
        // caller's pointer as it was.
        if (stepObject) {
            *stepObject = &current;
        }
        return &object.at(static_cast<size_t>(i)).second;
    }
    if (current->isArray()) {
        const JsonArray& array = current->asArray();
        // The segment must parse as a number within the array's present length. The sign is tested
        // before the cast to size_t, where a negative index would turn into a huge one.
        std::optional<int32_t> index = ParseInt32Text(segment);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= array.size()) {
            return nullptr;
        }
        return &array[static_cast<size_t>(*index)];
    }
    return nullptr;
}

// The holder of the node at the path; `scan` itself for a path without
// segments, nullptr when the walk fails.
const JsonNode* Lookup(const JsonNode& scan, std::string_view jsonPath) {
    SegmentCursor cursor(jsonPath);
    std::string_view segment;
    const JsonNode* current = &scan;
    while (cursor.next(segment)) {
        current = Step(*current, segment, nullptr);
        if (!current) {
            return nullptr;
        }
    }
    return current;
}

const JsonValue* LookupValue(const JsonNode& scan, std::string_view jsonPath) {
    // Folds two cases into nullptr: a walk that failed and a walk that ended on a null value. The
    // typed getters therefore give their default for both.
    const JsonNode* found = Lookup(scan, jsonPath);
    return found ? found->get() : nullptr;
}

const char* KindName(JsonValue::Kind kind) {
    switch (kind) {
        case JsonValue::Kind::Boolean:
            return "a boolean";
        case JsonValue::Kind::Int32:
            return "a 32-bit integer";
        case JsonValue::Kind::Int64:
            return "a 64-bit integer";
        case JsonValue::Kind::Float32:
            return "a 32-bit float";
        case JsonValue::Kind::Float64:
            return "a 64-bit float";
        case JsonValue::Kind::String:
            return "a string";
        case JsonValue::Kind::Array:
            return "an array";
        case JsonValue::Kind::Object:
            return "an object";
    }
    return "a node";
}

// Truncation toward zero that saturates at the range ends; NaN gives 0.
template <typename Int, typename Float>
Int Truncate(Float v) {
    // NaN compares false with both limits, so without this test it would reach the final cast,
    // which is undefined for a value the integer cannot hold.
    if (std::isnan(v)) {
        return 0;
    }
    // Both limits are powers of two (or one less), so 2^bits as a float is
    // exact and the comparisons are exact too.
    constexpr Float upper = static_cast<Float>(std::numeric_limits<Int>::max()) + Float(1);
    constexpr Float lower = static_cast<Float>(std::numeric_limits<Int>::min());
    // Anything at or past 2^bits stops here: 3e9 read into 32 bits gives 2147483647, while
    // 2147483647.5 passes and is truncated to the same number.
    if (v >= upper) {
        return std::numeric_limits<Int>::max();
    }
    if (v < lower) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(v);
}

// The default stands in only for a missing or null value. A string is true only when it is exactly
// "true", so "True" or "1" gives false even if the default is true, and numbers, arrays and
// objects throw.
bool ToBool(const JsonValue* v, bool defaultValue) {
    if (!v) {
        return defaultValue;
    }
    switch (v->kind()) {
        case JsonValue::Kind::Boolean:
            return v->asBool();
        case JsonValue::Kind::String:
            return v->asString() == "true";
        default:
            throw InvalidConversionError(std::string("cannot read ") + KindName(v->kind()) +
                                         " as a boolean");
    }
}

// The integer reads of both widths; only a 64-bit integer read into 32 bits
// differs, keeping the low 32 bits (two's complement).
template <typename Int>
Int ToInteger(const JsonValue* v, Int defaultValue) {
    // The branches below treat any type other than int32_t as int64_t, so a third width must not
    // compile unnoticed.
    static_assert(std::is_same_v<Int, int32_t> || std::is_same_v<Int, int64_t>);
    if (!v) {
        return defaultValue;
    }
    switch (v->kind()) {
        case JsonValue::Kind::Int32:
            return v->asInt32();
        case JsonValue::Kind::Int64:
            if constexpr (std::is_same_v<Int, int32_t>) {
                // Going through uint32_t makes the reduction modulo 2^32 explicit: 4294967297
                // gives 1. Floats take the other route and saturate in Truncate.
                return static_cast<int32_t>(static_cast<uint32_t>(v->asInt64()));
            } else {
                return v->asInt64();
            }
        case JsonValue::Kind::Float32:
            return Truncate<Int>(v->asFloat32());
        case JsonValue::Kind::Float64:
            return Truncate<Int>(v->asFloat64());
        case JsonValue::Kind::String:
            if constexpr (std::is_same_v<Int, int32_t>) {
                return ParseInt32Text(v->asString()).value_or(defaultValue);
            } else {
                return ParseInt64Text(v->asString()).value_or(defaultValue);
            }
        // Booleans, arrays and objects give the default here, where ToBool would throw for a kind
        // it cannot read.
        default:
            return defaultValue;
    }
}

// Large integers round to the nearest float: 16777217 becomes 16777216. Text that does not parse
// gives the default.
float ToFloat(const JsonValue* v, float defaultValue) {
    if (!v) {
        return defaultValue;
    }
    switch (v->kind()) {
        case JsonValue::Kind::Int32:
            return static_cast<float>(v->asInt32());
        case JsonValue::Kind::Int64:
            return static_cast<float>(v->asInt64());
        case JsonValue::Kind::Float32:
            return v->asFloat32();
        case JsonValue::Kind::Float64:
            return static_cast<float>(v->asFloat64());
        case JsonValue::Kind::String:
            return ParseFloatText(v->asString()).value_or(defaultValue);
        default:
            return defaultValue;
    }
}

// The by-value default doubles as the result, so components beyond a short array keep their
// default, while a null or unreadable element becomes 0. With the default (1, 2, 3), [5] gives (5,
// 2, 3) and [5, null] gives (5, 0, 3). Surplus elements are ignored.
template <typename Vector>
Vector ToVector(const JsonValue* v, Vector defaultValue) {
    if (!v || !v->isArray()) {
        return defaultValue;
    }
    const JsonArray& array = v->asArray();
    const size_t n = std::min<size_t>(array.size(), Vector::length());
    for (size_t k = 0; k < n; ++k) {
        defaultValue[static_cast<typename Vector::length_type>(k)] = ToFloat(array[k].get(), 0.0f);
    }
    return defaultValue;
}

}  // namespace

// Returns owned copies, so the list may outlive the path text. A path such as "$" gives an empty
// list.
std::vector<std::string> JsonPath::parth(std::string_view jsonPath) {
    std::vector<std::string> segments;
    SegmentCursor cursor(jsonPath);
    std::string_view segment;
    while (cursor.next(segment)) {
        segments.emplace_back(segment);
    }
    return segments;
}

JsonNode JsonPath::get(const JsonNode& scan, std::string_view jsonPath) {
    const JsonNode* found = Lookup(scan, jsonPath);
    return found ? *found : nullptr;
}

JsonNode JsonPath::get(const JsonNode& scan, std::string_view jsonPath, JsonNode& lastparent,
                       std::optional<std::string>& lastkey) {
    // The caller may pass the same node as `scan` and `lastparent`; hold the
    // start node so resetting the out-parameters cannot free the tree.
    const JsonNode root = scan;
    lastparent = nullptr;
    lastkey.reset();
    SegmentCursor cursor(jsonPath);
    std::string_view segment;
    const JsonNode* current = &root;
    while (cursor.next(segment)) {
        // Starts as null on each turn, so an array step does not overwrite the parent and key
        // already recorded. For "a.b[0]" the walk ends with the object under "a" as parent and "b"
        // as key, and a later failure keeps them too.
        const JsonNode* object = nullptr;
        const JsonNode* next = Step(*current, segment, &object);
        if (object) {
            lastparent = *object;
            lastkey.emplace(segment);
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return *current;
}

bool JsonPath::set(const JsonNode& dst, std::string_view jsonPath, JsonNode value) {
    SegmentCursor cursor(jsonPath);
    std::string_view last;
    // A path without segments names the root itself, which has no parent to store into.
    if (!cursor.next(last)) {
        return false;
    }
    const JsonNode* current = &dst;
    std::string_view segment;
    // The walk runs one segment behind the cursor, so it stops at the parent and leaves the final
    // name in `last`. For "a.b" it steps through "a" and then stores "b". Missing parents are not
    // created; the call returns false instead.
    while (cursor.next(segment)) {
        current = Step(*current, last, nullptr);
        if (!current) {
            return false;
        }
        last = segment;
    }
    const JsonNode& target = *current;
    if (!target) {
        return false;
    }
    if (target->isObject()) {
        target->asObject().set(last, std::move(value));
        return true;
    }
    if (target->isArray()) {
        JsonArray& array = target->asArray();
        std::optional<int32_t> index = ParseInt32Text(last);
        // Only existing elements can be replaced: an index equal to the size is refused, so this
        // does not append. An object, by contrast, takes a new member.
        if (!index || *index < 0 || static_cast<size_t>(*index) >= array.size()) {
            return false;
        }
        array[static_cast<size_t>(*index)] = std::move(value);
        return true;
    }
    return false;
}

// A member holding null counts as not contained, unlike in HasMember, which reports it as present.
bool JsonPath::contains(const JsonNode& scan, std::string_view jsonPath) {
    return LookupValue(scan, jsonPath) != nullptr;
}

bool JsonPath::getBool(const JsonNode& scan, std::string_view jsonPath, bool defaultValue) {
    return ToBool(LookupValue(scan, jsonPath), defaultValue);
}

int32_t JsonPath::getInt(const JsonNode& scan, std::string_view jsonPath, int32_t defaultValue) {
    return ToInteger<int32_t>(LookupValue(scan, jsonPath), defaultValue);
}

int64_t JsonPath::getLong(const JsonNode& scan, std::string_view jsonPath, int64_t defaultValue) {
    return ToInteger<int64_t>(LookupValue(scan, jsonPath), defaultValue);
}

float JsonPath::getFloat(const JsonNode& scan, std::string_view jsonPath, float defaultValue) {
    return ToFloat(LookupValue(scan, jsonPath), defaultValue);
}

std::string JsonPath::getString(const JsonNode& scan, std::string_view jsonPath,
                                std::string_view defaultValue) {
    // Numbers are not turned into text, although getInt does read numbers out of strings.
    const JsonValue* v = LookupValue(scan, jsonPath);
    if (v && v->isString()) {
        return v->asString();
    }
    return std::string(defaultValue);
}

JsonNode JsonPath::getDictionary(const JsonNode& scan, std::string_view jsonPath,
                                 JsonNode defaultValue) {
    return getTyped(scan, jsonPath, JsonValue::Kind::Object, std::move(defaultValue));
}

JsonNode JsonPath::getList(const JsonNode& scan, std::string_view jsonPath, JsonNode defaultValue) {
    return getTyped(scan, jsonPath, JsonValue::Kind::Array, std::move(defaultValue));
}

JsonNode JsonPath::getTyped(const JsonNode& scan, std::string_view jsonPath, JsonValue::Kind kind,
                            JsonNode defaultValue) {
    const JsonNode* found = Lookup(scan, jsonPath);
    // The null test must come before kind(), since a path can end on a holder whose node is null.
    if (found && *found && (*found)->kind() == kind) {
        return *found;
    }
    return defaultValue;
}

Vector2 JsonPath::getVector2(const JsonNode& scan, std::string_view jsonPath,
                             Vector2 defalutValie) {
    return ToVector(LookupValue(scan, jsonPath), defalutValie);
}

Vector3 JsonPath::getVector3(const JsonNode& scan, std::string_view jsonPath,
                             Vector3 defalutValie) {
    return ToVector(LookupValue(scan, jsonPath), defalutValie);
}

Vector4 JsonPath::getVector4(const JsonNode& scan, std::string_view jsonPath,
                             Vector4 defalutValie) {
    return ToVector(LookupValue(scan, jsonPath), defalutValie);
}

bool JsonPath::objectToBool(const JsonNode& i, bool defaultValue) {
    return ToBool(i.get(), defaultValue);
}

int32_t JsonPath::objectToInt(const JsonNode& i, int32_t detaultValue) {
    return ToInteger<int32_t>(i.get(), detaultValue);
}

int64_t JsonPath::objectToLong(const JsonNode& i, int64_t defaultValue) {
    return ToInteger<int64_t>(i.get(), defaultValue);
}

float JsonPath::objectToFloat(const JsonNode& i, float defaultValue) {
    return ToFloat(i.get(), defaultValue);
}

Color JsonPath::objectToColor(const JsonNode& c) {
    Color color;
    if (!c || !c->isArray()) {
        return color;
    }
    const JsonArray& array = c->asArray();
    // Checked before the loop, because `channels` below has just four entries to index.
    if (array.size() > 4) {
        throw IndexOutOfRangeError("a colour has four channels; the array has " +
                                   std::to_string(array.size()) + " elements");
    }
    float* channels[] = {&color.r, &color.g, &color.b, &color.a};
    // Elements are read as whole numbers on a 0 to 255 scale: 51 gives 0.2, while 0.5 truncates to
    // 0. Results are not clamped, so 510 gives 2. Null or unreadable elements count as 0, and
    // channels past the end of a short array keep the values Color starts with.
    for (size_t k = 0; k < array.size(); ++k) {
        *channels[k] = static_cast<float>(ToInteger<int32_t>(array[k].get(), 0) / 255.0);
    }
    return color;
}

}  // namespace Kesto::Util
