/*
 * Keeps an ordered member list and an optional hash index in step, and compares trees node by
 * node. The vector fixes the member order, while the index maps a key to its position there and
 * exists only above kIndexThreshold members. Lookup by key and set both go through indexOf, so the
 * two forms behave alike and set never adds a key twice.
 */
#include "json/JsonValue.h"

namespace Kesto::Util {

// The index sits in a unique_ptr and cannot be copied, so it is rebuilt. The values are shared
// pointers, so both objects refer to the same nodes afterwards.
JsonObject::JsonObject(const JsonObject& other) : members_(other.members_) {
    rebuildIndex();
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
    if (this != &other) {
        members_ = other.members_;
        rebuildIndex();
    }
    return *this;
}

void JsonObject::rebuildIndex() {
    // Dropped before the size test, because assignment may shrink the object and old positions
    // would then point past the list.
    index_.reset();
    if (members_.size() <= kIndexThreshold) {
        return;
    }
    index_ = std::make_unique<Index>();
    index_->reserve(members_.size());
    for (size_t i = 0; i < members_.size(); ++i) {
        index_->emplace(members_[i].first, i);
    }
}

ptrdiff_t JsonObject::indexOf(std::string_view key) const {
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? -1 : static_cast<ptrdiff_t>(it->second);
    }
    for (size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].first == key) {
            return static_cast<ptrdiff_t>(i);
        }
    }
    return -1;
}

JsonNode JsonObject::get(std::string_view key) const {
    ptrdiff_t i = indexOf(key);
    return i < 0 ? nullptr : members_[static_cast<size_t>(i)].second;
}

void JsonObject::set(std::string_view key, JsonNode value) {
    ptrdiff_t i = indexOf(key);
    if (i >= 0) {
        members_[static_cast<size_t>(i)].second = std::move(value);
        return;
    }
    members_.emplace_back(std::string(key), std::move(value));
    // The ninth member takes the second branch and indexes the whole list; later ones add just
    // their own position.
    if (index_) {
        index_->emplace(members_.back().first, members_.size() - 1);
    } else if (members_.size() > kIndexThreshold) {
        rebuildIndex();
    }
}

bool JsonEquals(const JsonNode& a, const JsonNode& b) {
    // Covers two nulls and shared subtrees without a descent. A NaN node therefore equals itself,
    // while two separate NaN nodes differ.
    if (a == b) {
        return true;
    }
    // Int32 5 and Int64 5 are unequal. Matching kinds also keep the accessors below from throwing.
    if (!a || !b || a->kind() != b->kind()) {
        return false;
    }
    switch (a->kind()) {
        case JsonValue::Kind::Array: {
            const JsonArray& x = a->asArray();
            const JsonArray& y = b->asArray();
            if (x.size() != y.size()) {
                return false;
            }
            for (size_t i = 0; i < x.size(); ++i) {
                if (!JsonEquals(x[i], y[i])) {
                    return false;
                }
            }
            return true;
        }
        case JsonValue::Kind::Object: {
            const JsonObject& x = a->asObject();
            const JsonObject& y = b->asObject();
            if (x.size() != y.size()) {
                return false;
            }
            for (size_t i = 0; i < x.size(); ++i) {
                if (x.at(i).first != y.at(i).first || !JsonEquals(x.at(i).second, y.at(i).second)) {
                    return false;
                }
            }
            return true;
        }
        case JsonValue::Kind::Boolean:
            return a->asBool() == b->asBool();
        case JsonValue::Kind::Int32:
            return a->asInt32() == b->asInt32();
        case JsonValue::Kind::Int64:
            return a->asInt64() == b->asInt64();
        case JsonValue::Kind::Float32:
            return a->asFloat32() == b->asFloat32();
        case JsonValue::Kind::Float64:
            return a->asFloat64() == b->asFloat64();
        case JsonValue::Kind::String:
            return a->asString() == b->asString();
    }
    return false;
}

}  // namespace Kesto::Util
