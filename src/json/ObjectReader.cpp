/*
 * Reads members of one JSON object under kind and range checks, and turns a failed check into a
 * JsonReadError through Fail. Lookups go through Has or Node, which record the key in read_, and
 * the typed reads are built on those two. Unread compares that record with the object's members,
 * so RejectUnread belongs after the last read; called earlier, it would refuse members that are
 * still to be read.
 */
#include "json/ObjectReader.h"

#include <cmath>

#include "json/JsonAccess.h"

namespace Kesto::Util {
namespace {

// Node returns a reference, so an absent member needs a null node that outlives the call.
const JsonNode kNull;

// Bounds as short as they read: 0.5, not 0.500000.
std::string Format(double v) {
    // to_string gives six decimals. 10 becomes "10.000000", is cut to "10." and then loses the
    // point; the point stops the cut, so the zero of 10 survives.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') {
        s.pop_back();
    }
    return s;
}

}  // namespace

ObjectReader::ObjectReader(const JsonNode& node, std::string where, std::string noun)
    : where_(std::move(where)), noun_(std::move(noun)), node_(node) {
    // Fail can be used this early because where_ is already initialised. object_ is set after the
    // check and points into the value that node_ holds.
    if (!node || !node->isObject()) {
        Fail("is not a JSON object");
    }
    object_ = &node->asObject();
}

void ObjectReader::Fail(const std::string& what) const {
    throw JsonReadError(where_.empty() ? what : where_ + " " + what);
}

std::string ObjectReader::Name(std::string_view key) const {
    return noun_ + " \"" + std::string(key) + "\"";
}

bool ObjectReader::Has(std::string_view key) {
    MarkRead(key);
    return object_->hasKey(key);
}

const JsonNode& ObjectReader::Node(std::string_view key) {
    MarkRead(key);
    const ptrdiff_t i = object_->indexOf(key);
    return i < 0 ? kNull : object_->at(static_cast<size_t>(i)).second;
}

void ObjectReader::MarkRead(std::string_view key) {
    // The set compares string_view keys directly, so a std::string is built just for a key's first
    // read. Absent keys are recorded too, without effect on Unread, which walks the object's own
    // members.
    if (read_.find(key) == read_.end()) {
        read_.emplace(key);
    }
}

const JsonNode& ObjectReader::Required(std::string_view key) {
    if (!Has(key)) {
        Fail("lacks \"" + std::string(key) + "\"");
    }
    return Node(key);
}

double ObjectReader::NumberIn(const JsonNode& value, std::string_view what, double min,
                              double max) const {
    const std::optional<double> number = NumberOf(value);
    if (!number) {
        Fail(std::string(what) + " is not a number");
    }
    // A NaN compares false with both bounds, so the finite test is what rejects it. The bounds
    // themselves are allowed values.
    if (!std::isfinite(*number) || *number < min || *number > max) {
        Fail(std::string(what) + " is out of range [" + Format(min) + ", " + Format(max) + "]");
    }
    return *number;
}

int64_t ObjectReader::IntegerIn(const JsonNode& value, std::string_view what, int64_t min,
                                int64_t max) const {
    const std::optional<int64_t> integer = IntegerOf(value);
    if (!integer) {
        Fail(std::string(what) + " is not an integer");
    }
    if (*integer < min || *integer > max) {
        Fail(std::string(what) + " is out of range [" + std::to_string(min) + ", " +
             std::to_string(max) + "]");
    }
    return *integer;
}

double ObjectReader::Number(std::string_view key, double fallback, double min, double max) {
    // The fallback is returned without a range check: Number("x", -1, 0, 1) gives -1 when x is
    // absent, though a stored -1 fails.
    return Has(key) ? NumberIn(Node(key), Name(key), min, max) : fallback;
}

double ObjectReader::RequiredNumber(std::string_view key, double min, double max) {
    return NumberIn(Required(key), Name(key), min, max);
}

int64_t ObjectReader::Integer(std::string_view key, int64_t fallback, int64_t min, int64_t max) {
    return Has(key) ? IntegerIn(Node(key), Name(key), min, max) : fallback;
}

int64_t ObjectReader::RequiredInteger(std::string_view key, int64_t min, int64_t max) {
    return IntegerIn(Required(key), Name(key), min, max);
}

bool ObjectReader::Bool(std::string_view key, bool fallback) {
    if (!Has(key)) {
        return fallback;
    }
    const JsonNode& value = Node(key);
    if (!value || !value->isBool()) {
        Fail(Name(key) + " is not true or false");
    }
    return value->asBool();
}

std::string ObjectReader::String(std::string_view key, std::string_view fallback) {
    return Has(key) ? RequiredString(key) : std::string(fallback);
}

std::string ObjectReader::RequiredString(std::string_view key) {
    const JsonNode& value = Required(key);
    if (!value || !value->isString()) {
        Fail(Name(key) + " is not a string");
    }
    return value->asString();
}

std::vector<std::string> ObjectReader::Unread() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : *object_) {
        if (read_.find(key) == read_.end()) {
            out.push_back(key);
        }
    }
    return out;
}

void ObjectReader::RejectUnread() const {
    const std::vector<std::string> unread = Unread();
    if (!unread.empty()) {
        Fail("has unknown member \"" + unread.front() + "\"");
    }
}

}  // namespace Kesto::Util
