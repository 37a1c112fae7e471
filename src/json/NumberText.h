#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kesto::Util {

// Text-to-number rules shared by the path index, the typed getters and the
// conversions. They never depend on the locale.

// Optional surrounding white space, one optional sign, decimal digits; a
// value outside the range fails.
std::optional<int32_t> ParseInt32Text(std::string_view text);
std::optional<int64_t> ParseInt64Text(std::string_view text);

// Optional surrounding white space, one optional sign, digits with ',' group
// separators in the integral part, an optional '.' fraction and an optional
// exponent; also "Infinity"/"inf" and "NaN" in any case, so the default text
// form of every float reads back. Overflow gives an infinity.
std::optional<float> ParseFloatText(std::string_view text);

// Appends the default text form (shortest text that reads back to the same
// value) to `out`; the allocation-free form of NumberText for the writers.
void AppendNumberText(std::string& out, int64_t value);
void AppendNumberText(std::string& out, float value);
void AppendNumberText(std::string& out, double value);

}  // namespace Kesto::Util
