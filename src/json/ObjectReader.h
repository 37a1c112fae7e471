#pragma once

// Strict reading of one JSON object from outside input: every read checks
// the member's kind and range, and a fault stops the read with a message
// that names the input and the member. The reader remembers which members
// were read, so what is left can be refused as a misspelling or reported.

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/JsonValue.h"

namespace Kesto::Util {

class JsonReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ObjectReader {
  public:
    // `where` names the object in messages ("Sounds/Click:", "voice 1"); a
    // message is `where` and the fault, a space between; `noun` is what the
    // messages call a member ("field" for a template's components). Not an
    // object: JsonReadError.
    ObjectReader(const JsonNode& node, std::string where, std::string noun = "member");

    [[noreturn]] void Fail(const std::string& what) const;
    const std::string& where() const { return where_; }
    // How messages name the member: member "key".
    std::string Name(std::string_view key) const;

    // Whether the member is there (null counts); the member counts as read.
    // The typed reads below take a null member for a value of a wrong kind.
    bool Has(std::string_view key);
    // The member's value (null when absent), counted as read.
    const JsonNode& Node(std::string_view key);
    // Counts members as read without reading them.
    void MarkRead(std::string_view key);

    // Typed reads: the fallback when the member is absent; JsonReadError when
    // it has another kind or lies outside [min, max]. The Required forms
    // fail on an absent member too.
    double Number(std::string_view key, double fallback, double min, double max);
    double RequiredNumber(std::string_view key, double min, double max);
    int64_t Integer(std::string_view key, int64_t fallback, int64_t min, int64_t max);
    int64_t RequiredInteger(std::string_view key, int64_t min, int64_t max);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string_view fallback);
    std::string RequiredString(std::string_view key);

    // The same checks for a value inside the object (a list entry); `what`
    // names it in the message ("member \"harmonics\"").
    double NumberIn(const JsonNode& value, std::string_view what, double min, double max) const;
    int64_t IntegerIn(const JsonNode& value, std::string_view what, int64_t min, int64_t max) const;

    // Members not read so far, in the object's order.
    std::vector<std::string> Unread() const;
    // Fails on the first member not read so far.
    void RejectUnread() const;

  private:
    const JsonNode& Required(std::string_view key);

    std::string where_;
    std::string noun_;
    JsonNode node_;  // keeps the object alive
    const JsonObject* object_ = nullptr;
    std::set<std::string, std::less<>> read_;
};

}  // namespace Kesto::Util
