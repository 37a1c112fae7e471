#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// Regular expressions over UTF-8 text with positions in code points. The
// syntax is ECMAScript's, plus the escapes \< and \> as plain angle brackets
// (so patterns written for other dialects read the same).
class Regex {
  public:
    struct Group {
        bool matched = false;
        size_t index = 0;   // code points from the start of the input
        size_t length = 0;  // code points
        std::string value;
    };
    struct Match {
        size_t index = 0;
        size_t length = 0;
        std::string value;
        std::vector<Group> groups;  // group 0 is the whole match
    };

    // Throws std::invalid_argument for a malformed pattern.
    explicit Regex(std::string_view pattern, bool ignoreCase = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool IsMatch(std::string_view input) const;
    std::optional<Match> MatchFirst(std::string_view input) const;
    std::vector<Match> Matches(std::string_view input) const;
    // $0..$9 and $& in `replacement` stand for groups.
    std::string Replace(std::string_view input, std::string_view replacement) const;
    std::vector<std::string> Split(std::string_view input) const;

    static std::string Escape(std::string_view text);

  private:
    struct Impl;
    Impl* impl_;
};

std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);

}  // namespace engine
