#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Kesto::Util {

class JsonValue;

// Nodes are shared between trees (merges and stores never copy), so a tree is
// a graph of shared pointers. An empty pointer is the JSON null: a member that
// holds null and an absent member read the same everywhere.
using JsonNode = std::shared_ptr<JsonValue>;

// Members keep insertion order; a hash index makes lookup constant-time once
// an object grows past a few members (catalogue objects hold hundreds).
class JsonObject {
  public:
    using Member = std::pair<std::string, JsonNode>;

    JsonObject() = default;
    JsonObject(const JsonObject& other);
    JsonObject& operator=(const JsonObject& other);
    JsonObject(JsonObject&&) noexcept = default;
    JsonObject& operator=(JsonObject&&) noexcept = default;

    size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }

    // Index of the member with exactly this key, or -1.
    ptrdiff_t indexOf(std::string_view key) const;
    bool hasKey(std::string_view key) const { return indexOf(key) >= 0; }
    // The member's value, or null when absent (or when it holds null).
    JsonNode get(std::string_view key) const;
    // Replaces the value in place when the key is present, else appends.
    void set(std::string_view key, JsonNode value);

    const Member& at(size_t i) const { return members_[i]; }
    JsonNode& valueAt(size_t i) { return members_[i].second; }

    std::vector<Member>::const_iterator begin() const { return members_.begin(); }
    std::vector<Member>::const_iterator end() const { return members_.end(); }

  private:
    static constexpr size_t kIndexThreshold = 8;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Index = std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>>;
    void rebuildIndex();

    std::vector<Member> members_;
    // Held by pointer: most objects are small and never build one, and every
    // node of every kind is as large as the largest alternative.
    std::unique_ptr<Index> index_;
};

using JsonArray = std::vector<JsonNode>;

class JsonValue {
  public:
    enum class Kind { Boolean, Int32, Int64, Float32, Float64, String, Array, Object };

    using Storage =
        std::variant<bool, int32_t, int64_t, float, double, std::string, JsonArray, JsonObject>;

    explicit JsonValue(Storage value) : value_(std::move(value)) {}

    static JsonNode Bool(bool v) { return std::make_shared<JsonValue>(Storage{v}); }
    static JsonNode Int(int32_t v) { return std::make_shared<JsonValue>(Storage{v}); }
    static JsonNode Long(int64_t v) { return std::make_shared<JsonValue>(Storage{v}); }
    static JsonNode Float(float v) { return std::make_shared<JsonValue>(Storage{v}); }
    static JsonNode Double(double v) { return std::make_shared<JsonValue>(Storage{v}); }
    static JsonNode String(std::string v) {
        return std::make_shared<JsonValue>(Storage{std::move(v)});
    }
    static JsonNode Array(JsonArray v = {}) {
        return std::make_shared<JsonValue>(Storage{std::move(v)});
    }
    static JsonNode Object() { return std::make_shared<JsonValue>(Storage{JsonObject{}}); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isInteger() const { return kind() == Kind::Int32 || kind() == Kind::Int64; }
    bool isFloating() const { return kind() == Kind::Float32 || kind() == Kind::Float64; }
    bool isNumber() const { return isInteger() || isFloating(); }

    // Accessors of the held kind; asking for another kind is a programming
    // error and throws std::bad_variant_access.
    bool asBool() const { return std::get<bool>(value_); }
    int32_t asInt32() const { return std::get<int32_t>(value_); }
    int64_t asInt64() const { return std::get<int64_t>(value_); }
    float asFloat32() const { return std::get<float>(value_); }
    double asFloat64() const { return std::get<double>(value_); }
    const std::string& asString() const { return std::get<std::string>(value_); }
    std::string& asString() { return std::get<std::string>(value_); }
    const JsonArray& asArray() const { return std::get<JsonArray>(value_); }
    JsonArray& asArray() { return std::get<JsonArray>(value_); }
    const JsonObject& asObject() const { return std::get<JsonObject>(value_); }
    JsonObject& asObject() { return std::get<JsonObject>(value_); }

    const Storage& storage() const { return value_; }

  private:
    Storage value_;
};

// Structural equality (same kinds, same values, same member order); for tests
// and for comparing generated rooms.
bool JsonEquals(const JsonNode& a, const JsonNode& b);

}  // namespace Kesto::Util
