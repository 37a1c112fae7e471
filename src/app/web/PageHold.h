#pragma once

#include <optional>
#include <string>
#include <string_view>

// A place where an autoplayed run in the page stops and stays, so that a
// screenshot shows it exactly (the page's hold=lock or hold=result): the
// first lock with controls whose view the camera has come to rest at, or
// the result screen once its card and stars have come in and no other card
// covers it.
class PageHold {
  public:
    enum class At { Lock, Result };

    // "lock" or "result"; nothing for any other name.
    static std::optional<At> Parse(std::string_view name);

    explicit PageHold(At at) : at_(at) {}

    // Checked after each engine step; once true it stays true.
    bool Reached();
    // What it stopped at, for the page's console ("lock 3 (Number)").
    const std::string& what() const { return what_; }

  private:
    At at_;
    bool reached_ = false;
    std::string what_;
};
