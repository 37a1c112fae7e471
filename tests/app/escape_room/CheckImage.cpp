// check-image FILE WIDTH HEIGHT: exits 0 when FILE is a PNG of that size
// showing a picture, 1 when it is missing, of another size, or blank (one
// flat colour, or nearly so).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/sdl/Screenshot.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: check-image FILE WIDTH HEIGHT\n");
        return 2;
    }
    engine::sdl::Bitmap image;
    std::string error;
    if (!engine::sdl::ReadImage(argv[1], &image, &error)) {
        std::fprintf(stderr, "check-image: %s\n", error.c_str());
        return 1;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (image.width != width || image.height != height) {
        std::fprintf(stderr, "check-image: %s is %dx%d, expected %dx%d\n", argv[1], image.width,
                     image.height, width, height);
        return 1;
    }
    double sum = 0;
    double sumSq = 0;
    std::map<uint32_t, size_t> colours;
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = image.rgba.data() + i * 4;
        const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += luma;
        sumSq += luma * luma;
        // Colours quantised to 5 bits a channel, so noise does not count.
        ++colours[(uint32_t(p[0] >> 3) << 10) | (uint32_t(p[1] >> 3) << 5) | uint32_t(p[2] >> 3)];
    }
    const double mean = sum / static_cast<double>(pixels);
    const double deviation =
        std::sqrt(std::max(0.0, sumSq / static_cast<double>(pixels) - mean * mean));
    size_t commonest = 0;
    for (const auto& [colour, count] : colours) {
        commonest = std::max(commonest, count);
    }
    const double share = static_cast<double>(commonest) / static_cast<double>(pixels);
    std::printf(
        "check-image: %s %dx%d, luminance mean %.1f deviation %.1f, %zu colours, "
        "commonest covers %.0f%%\n",
        argv[1], image.width, image.height, mean, deviation, colours.size(), share * 100);
    if (deviation < 8 || colours.size() < 32 || share > 0.9) {
        std::fprintf(stderr, "check-image: %s looks blank\n", argv[1]);
        return 1;
    }
    return 0;
}
