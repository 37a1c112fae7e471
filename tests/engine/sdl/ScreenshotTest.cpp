/*
 * Writes small bitmaps to PNG, reads them back and reverses their row order, checking bytes
 * exactly. Failed writes and reads must return false and put the path into the caller's error
 * string.
 */
#include "engine/sdl/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine::sdl {
namespace {

TEST(Screenshot, PngRoundTripKeepsPixelsAndFlipPutsTheLastRowFirst) {
    Bitmap image;
    image.width = 3;
    image.height = 2;
    // One red, green and blue row above a row of distinct values, so a swapped channel or row
    // shows up.
    image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                  10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
    const auto path = std::filesystem::temp_directory_path() / "kesto_screenshot_test.png";
    std::string error;
    ASSERT_TRUE(WritePng(path.string(), image, &error)) << error;
    Bitmap back;
    ASSERT_TRUE(ReadImage(path.string(), &back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    std::filesystem::remove(path);

    FlipRows(image);
    // A row is 3 * 4 = 12 bytes, so byte 12 starts the second row, which now holds the old first
    // one.
    EXPECT_EQ(image.rgba[0], 10);
    EXPECT_EQ(image.rgba[12], 255);
}

TEST(Screenshot, UnwritablePathAndUnreadableFileAreReportedWithTheirNames) {
    Bitmap image{1, 1, {0, 0, 0, 255}};
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-dir/shot.png", image, &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
    Bitmap back;
    EXPECT_FALSE(ReadImage("/nonexistent-dir/shot.png", &back, &error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
    // 2 x 2 pixels need 16 bytes but only 4 are given, so the write must be refused.
    Bitmap inconsistent{2, 2, {0, 0, 0, 255}};
    EXPECT_FALSE(WritePng("/tmp/never-written.png", inconsistent, &error));
}

}  // namespace
}  // namespace engine::sdl
