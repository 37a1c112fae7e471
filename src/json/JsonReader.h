#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "json/JsonValue.h"

namespace Kesto::Util {

// Malformed JSON text. what() names the source, the line and the column.
class JsonParseError : public std::runtime_error {
  public:
    JsonParseError(const std::string& message, size_t line, size_t column)
        : std::runtime_error(message), line_(line), column_(column) {}
    size_t line() const { return line_; }
    size_t column() const { return column_; }

  private:
    size_t line_;
    size_t column_;
};

// What a number beyond the double range (1e400) reads as.
enum class HugeNumbers { AreErrors, AreInfinite };

// Reads JSON text into a tree. Integer text becomes a 64-bit integer (a
// 64-bit float beyond that range), text with '.', 'e' or 'E' a 64-bit float;
// members keep text order (a repeated
// key keeps its first place and takes the later value). Strings must be valid
// UTF-8; a leading byte-order mark is skipped; nesting deeper than 1000 levels
// is an error, and so are numbers beyond the double range unless `huge` makes
// them infinite floats (for readers that judge each value on its own). Throws
// JsonParseError and never returns a partial tree. `sourceName` only labels
// the error.
JsonNode ParseJson(std::string_view text, std::string_view sourceName = "JSON text",
                   HugeNumbers huge = HugeNumbers::AreErrors);

// Reads a whole file; an unreadable file throws JsonParseError too.
JsonNode ParseJsonFile(const std::string& path);

}  // namespace Kesto::Util
