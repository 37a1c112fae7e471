/*
 * Builds a random digit code and, depending on a draw up to `level`, shows it plainly or hides it
 * behind an equation with one or two variables. MakeMath takes the answer from MakeRandomCode,
 * then picks the other terms to fit it. The equation shows the answer as question marks, one per
 * digit.
 */
#include "generator/GeneraterMath.h"

#include "generator/GenLog.h"
#include "generator/Randomizer.h"

std::string GeneraterMath::MakeRandomCode(IRandomizer& random, int32_t digits,
                                          std::string_view decimalchars, bool zeroAccept) {
    std::string code;
    int32_t length = static_cast<int32_t>(decimalchars.size());
    for (int32_t i = 0; i < digits; ++i) {
        int32_t m = (i == 0 && !zeroAccept) ? 1 : 0;
        code.push_back(decimalchars[static_cast<size_t>(random.Range(m, length))]);
    }
    return code;
}

std::vector<std::string> GeneraterMath::MakeMath(IRandomizer& random, int32_t digits, double level,
                                                 const std::function<std::string()>& valiable) {
    std::string code = MakeRandomCode(random, digits, "0123456789", false);
    double x = random.Range(0.0, level);
    if (x <= 0.5) {
        return {code, code};
    }
    // Callers keep `digits` at 9 or fewer, so the code fits.
    int32_t a = code.empty() ? 0 : std::stoi(code);
    std::string unknown(static_cast<size_t>(digits), '?');
    if (x < 0.75) {
        std::string X = valiable();
        int32_t b = random.Range(0, a);
        return {code, Concat(b, "+", X, "=", unknown), Concat(X, "=", a - b)};
    }
    if (x < 0.9) {
        std::string X = valiable();
        int64_t limit = 1;
        for (int32_t i = 0; i < digits; ++i) {
            limit *= 10;
        }
        // Keeps a + b within `digits` digits: for answer 42, b is at most 57, so the sum is at
        // most 99.
        int32_t b = random.Range(0, static_cast<int32_t>(limit - a - 1));
        return {code, Concat(a + b, "-", X, "=", unknown), Concat(X, "=", b)};
    }
    std::string X = valiable();
    std::string Y = valiable();
    // c and d are each at most half the answer, so the constant a - c - d is never negative.
    int32_t c = random.Range(0, a / 2);
    int32_t d = random.Range(0, a / 2);
    return {code, Concat(X, "+", Y, "+", a - c - d, "=", unknown), Concat(X, "=", c),
            Concat(Y, "=", d)};
}
