#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class IRandomizer;

// Number codes hidden behind small equations with letter variables.
class GeneraterMath {
  public:
    // `digits` characters of `decimalchars`; the first is never the first
    // character unless `zeroAccept`.
    static std::string MakeRandomCode(IRandomizer& random, int32_t digits,
                                      std::string_view decimalchars, bool zeroAccept);
    // The answer, then the texts of the keys that reveal it: the answer
    // itself when `level` draws 0.5 or less, else an equation and the values
    // of its variables. `valiable` gives the next variable letter.
    static std::vector<std::string> MakeMath(IRandomizer& random, int32_t digits, double level,
                                             const std::function<std::string()>& valiable);
};
