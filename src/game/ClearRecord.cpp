/*
 * Reads, raises and cleans a per-level digit string owned by the caller; nothing is kept between
 * calls, and the digit arithmetic relies on the characters that Sanitize lets through.
 */
#include "game/ClearRecord.h"

#include <algorithm>

namespace ClearRecord {

int GetLevelStars(std::string_view record, int level) {
    if (level < 0) {
        return -1;
    }
    const auto n = static_cast<int>(record.size());
    if (level < n) {
        return record[static_cast<size_t>(level)] - '0';
    }
    return level == n ? 0 : -1;
}

bool SetLevelStars(std::string& record, int level, int star) {
    if (level < 0) {
        return false;
    }
    star = std::clamp(star, 0, 3);
    bool changed = false;
    // Skipped levels are filled in as not cleared: level 3 on "2" pads the record to "2000" first.
    while (static_cast<int>(record.size()) <= level) {
        record.push_back('0');
        changed = true;
    }
    char& digit = record[static_cast<size_t>(level)];
    // A result can only rise: with '3' stored (2 stars), a star of 1 would mean '2' and changes
    // nothing.
    if (digit - '0' < star + 1) {
        digit = static_cast<char>('1' + star);
        changed = true;
    }
    return changed;
}

std::string Sanitize(std::string_view stored, int maxLevels, std::string* error) {
    size_t end = 0;
    while (end < stored.size() && stored[end] >= '0' && stored[end] <= '4') {
        ++end;
    }
    // "34x1" gives "34", or "3" when maxLevels is 1.
    std::string out(stored.substr(0, std::min(end, static_cast<size_t>(std::max(maxLevels, 0)))));
    if (error) {
        error->clear();
        if (end < stored.size()) {
            *error = "unexpected character at position " + std::to_string(end);
        } else if (out.size() < stored.size()) {
            *error = "longer than " + std::to_string(maxLevels) + " levels";
        }
    }
    return out;
}

}  // namespace ClearRecord
