#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// An RGBA image, 8 bits a channel, rows top to bottom.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Writes `image` as PNG. Returns false with a message in `error` when the file
// cannot be written.
bool WritePng(const std::string& path, const Bitmap& image, std::string* error);

// Reads a PNG (or any format stb_image knows) as RGBA; false with a message
// naming the file when it cannot be read.
bool ReadImage(const std::string& path, Bitmap* image, std::string* error);

// Rows of a GL read-back run bottom to top; this puts them top to bottom.
void FlipRows(Bitmap& image);

}  // namespace engine::sdl
