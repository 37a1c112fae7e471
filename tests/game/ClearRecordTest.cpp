/*
 * Checks the clear record, a string with one digit per level counted from 0. A digit is 0 for a
 * level not cleared and otherwise the stars plus one, so "1" is a clear without stars and "4" one
 * with three.
 */
#include <gtest/gtest.h>

#include "game/ClearRecord.h"

namespace {

TEST(ClearRecordTest, StarsAreReadPerLevelWithTheNextLevelOpen) {
    const std::string record = "402";
    // Level 3 lies just past the three digits and is open (0); level 4 is further on and gives -1.
    const int expected[] = {4, 0, 2, 0, -1};
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(ClearRecord::GetLevelStars(record, level), expected[level]) << level;
    }
    EXPECT_EQ(ClearRecord::GetLevelStars(record, -1), -1);
    EXPECT_EQ(ClearRecord::GetLevelStars("", 0), 0);
}

TEST(ClearRecordTest, OnlyBetterResultsChangeTheRecord) {
    struct Case {
        std::string before;
        int level, stars;
        std::string after;
        bool changed;
    };
    for (const Case& c :
         {Case{"4", 2, 1, "402", true}, Case{"4", 0, 1, "4", false}, Case{"2", 0, 3, "4", true},
          Case{"", 0, 0, "1", true}, Case{"4", 1, 9, "44", true}, Case{"4", -1, 3, "4", false}}) {
        std::string r = c.before;
        EXPECT_EQ(ClearRecord::SetLevelStars(r, c.level, c.stars), c.changed) << c.before;
        EXPECT_EQ(r, c.after) << c.before << " level " << c.level;
    }
}

TEST(ClearRecordTest, ABrokenStoredValueKeepsItsGoodBeginning) {
    std::string error;
    EXPECT_EQ(ClearRecord::Sanitize("4031", 100, &error), "4031");
    EXPECT_TRUE(error.empty());
    // The cut comes before the first bad character, here at index 2.
    EXPECT_EQ(ClearRecord::Sanitize("43x1", 100, &error), "43");
    EXPECT_NE(error.find("position 2"), std::string::npos);
    EXPECT_EQ(ClearRecord::Sanitize("4444", 3, &error), "444");
    EXPECT_NE(error.find("longer than 3"), std::string::npos);
}

}  // namespace
