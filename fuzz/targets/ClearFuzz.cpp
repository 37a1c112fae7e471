// The stored clear record ("Clear" in the settings) as the game reads it at
// start: cut to what is good, and then its stars read and recorded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzEngine.h"
#include "game/ClearRecord.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "clear fuzz: %s\n", what);
    std::abort();
}

constexpr int kLevels = 100;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string stored(reinterpret_cast<const char*>(data), size);
    engine::Settings::SetString("Clear", stored);
    std::string error;
    std::string record =
        ClearRecord::Sanitize(engine::Settings::GetString("Clear", ""), kLevels, &error);
    if (record.size() > static_cast<size_t>(kLevels)) {
        Fail("a record longer than the levels");
    }
    if (ClearRecord::Sanitize(record, kLevels, &error) != record) {
        Fail("a sanitized record is not left as it is");
    }
    for (int level = -1; level <= kLevels + 1; ++level) {
        const int stars = ClearRecord::GetLevelStars(record, level);
        if (stars < -1 || stars > 4) {
            Fail("stars out of range");
        }
    }
    // Record a result derived from the input and read it back.
    const int level = size > 0 ? data[0] % kLevels : 0;
    const int star = size > 1 ? data[1] % 4 : 3;
    const int before = ClearRecord::GetLevelStars(record, level);
    ClearRecord::SetLevelStars(record, level, star);
    const int after = ClearRecord::GetLevelStars(record, level);
    if (after < star + 1 || (before > 0 && after < before)) {
        Fail("recording stars lost a better result");
    }
    engine::Settings::SetString("Clear", record);
    if (engine::Settings::GetString("Clear", "") != record) {
        Fail("the stored record reads back otherwise");
    }
    return 0;
}
