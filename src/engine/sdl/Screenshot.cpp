/*
 * Moves RGBA pixels between memory and image files through stb, and turns GL read-backs the right
 * way up. Failures come back as false, with the reason in `error` when the caller passed one. A
 * frame read from GL goes through FlipRows before WritePng, since both Bitmap and PNG start at the
 * top row.
 */
#include "engine/sdl/Screenshot.h"

#include "engine/scene/Rendering.h"

#include <algorithm>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine::sdl {

bool WritePng(const std::string& path, const Bitmap& image, std::string* error) {
    // stb reads width * height * 4 bytes straight from the pointer, so a shorter buffer would be
    // read past its end. A 2x2 image must hold exactly 16 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) {
            *error = "empty or inconsistent image for " + path;
        }
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        if (error) {
            *error = "cannot write PNG file " + path;
        }
        return false;
    }
    return true;
}

bool ReadImage(const std::string& path, Bitmap* image, std::string* error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The size first: decoding is where a huge image would take the memory.
    if (stbi_info(path.c_str(), &w, &h, &channels) != 0) {
        if (std::string why = Texture::SizeProblem(w, h); !why.empty()) {
            if (error) {
                *error = "cannot read image " + path + ": " + why;
            }
            return false;
        }
    }
    // A file whose header stbi_info could not read also gets here, so that stb can supply the
    // failure reason. The final 4 asks for RGBA whatever the file holds.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) {
            const char* reason = stbi_failure_reason();
            *error = "cannot read image " + path + ": " + (reason ? reason : "unknown error");
        }
        return false;
    }
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

// Swaps rows from both ends inwards. With height 5, rows 0 and 4 then 1 and 3 change places, and
// row 2 stays.
void FlipRows(Bitmap& image) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* a = image.rgba.data() + stride * y;
        uint8_t* b = image.rgba.data() + stride * (image.height - 1 - y);
        std::swap_ranges(a, a + stride, b);
    }
}

}  // namespace engine::sdl
