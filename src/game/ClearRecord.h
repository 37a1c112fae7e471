#pragma once

#include <string>
#include <string_view>

// The clear record: one digit per level, index L - 1 for level L; '0' not
// cleared, '1' + n cleared with at best n stars (n = 0..3).
namespace ClearRecord {

// Stars of a 0-based level index: the digit's value (0 not cleared, n + 1
// cleared with n stars); 0 for the index just past the end (the next open
// level); -1 beyond, and for negative indices.
int GetLevelStars(std::string_view record, int level);
// Records `star` stars for the 0-based level index; true when the record
// changed (and must be stored).
bool SetLevelStars(std::string& record, int level, int star);
// A stored value as a usable record: characters that are no digit of the
// record end it, and it is cut at `maxLevels`. `error` says what was wrong.
std::string Sanitize(std::string_view stored, int maxLevels, std::string* error);

}  // namespace ClearRecord
