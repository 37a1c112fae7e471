/*
 * Paints small textures from JSON descriptions and reads single pixels of the result to check
 * shape, colour and transparency. Descriptions go through Paint, which parses the text and passes
 * it to PaintTexture, and the checks then index the RGBA bytes directly or through Alpha. Sample
 * points sit well inside or well outside a shape, so they hold whatever the exact blending at its
 * edges. Faulty descriptions take the same path and must end in a TextureDescriptionError whose
 * text names the mistake.
 */
#include "engine/sdl/TexturePainter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/JsonReader.h"

namespace engine::sdl {
namespace {

Bitmap Paint(const std::string& json) {
    return PaintTexture(Kesto::Util::ParseJson(json), "test");
}

// Pixels lie row by row with four bytes each, alpha last: (16, 16) in a 32-wide image is byte (16
// * 32 + 16) * 4 + 3 = 2115. Nothing checks x and y against the image, so callers must stay inside
// it.
int Alpha(const Bitmap& image, int x, int y) {
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

TEST(TexturePainter, ShapesCoverTheirInsideWithSoftEdges) {
    const Bitmap circle = Paint(R"({"shape": "circle", "width": 32, "height": 32})");
    ASSERT_EQ(circle.width, 32);
    ASSERT_EQ(circle.rgba.size(), 32u * 32 * 4);
    EXPECT_EQ(Alpha(circle, 16, 16), 255);
    EXPECT_EQ(Alpha(circle, 0, 0), 0);
    // Counts the pixels of the middle row that are neither clear nor opaque; a hard-edged circle
    // would give 0.
    int partial = 0;
    for (int x = 0; x < 32; ++x) {
        const int a = Alpha(circle, x, 16);
        partial += (a > 0 && a < 255) ? 1 : 0;
    }
    EXPECT_GE(partial, 2);  // anti-aliased left and right edges

    const Bitmap ring = Paint(R"({"shape": "ring", "thickness": 4, "width": 32, "height": 32})");
    EXPECT_EQ(Alpha(ring, 16, 16), 0);
    EXPECT_EQ(Alpha(ring, 3, 16), 255);

    // A star points up: ink straight above the centre near the top, none at
    // the same height off to the side.
    const Bitmap star = Paint(R"({"shape": "star", "width": 64, "height": 64})");
    EXPECT_GT(Alpha(star, 32, 6), 128);
    EXPECT_EQ(Alpha(star, 10, 6), 0);
    // Turned by 180 degrees the point is at the bottom.
    const Bitmap down = Paint(R"({"shape": "triangle", "rotation": 180})");
    EXPECT_GT(Alpha(down, 32, 58), 128);
    EXPECT_EQ(Alpha(down, 32, 6), 0);

    const Bitmap rounded =
        Paint(R"({"shape": "roundedRect", "radius": 10, "width": 40, "height": 20, "margin": 0})");
    EXPECT_EQ(Alpha(rounded, 0, 0), 0);     // the corner is cut
    EXPECT_EQ(Alpha(rounded, 20, 0), 255);  // the straight edge is not
    // Three stars side by side, each in its third of the width.
    const Bitmap row = Paint(R"({"shape": "star", "count": 3, "width": 96, "height": 32})");
    // Each third is 32 pixels wide, so the centres are at 16, 48 and 80, and x = 32 and 64 below
    // are the gaps between neighbours.
    for (int x : {16, 48, 80}) {
        EXPECT_EQ(Alpha(row, x, 16), 255) << x;
    }
    EXPECT_EQ(Alpha(row, 32, 4), 0);
    EXPECT_EQ(Alpha(row, 64, 4), 0);
    // One of three lit: the row keeps its three places, the others unlit.
    const Bitmap one = Paint(
        R"({"shape": "star", "count": 3, "lit": 1, "width": 96, "height": 32,
            "color": [1, 0.8, 0.2, 1], "unlitColor": [0, 0, 0, 0.5]})");
    EXPECT_EQ(Alpha(one, 16, 16), 255);
    EXPECT_EQ(one.rgba[(16u * 96 + 16) * 4], 255) << "the first star in colour";
    for (int x : {48, 80}) {
        // An unlit alpha of 0.5 becomes 127.5 of 255, stored rounded up as 128.
        EXPECT_EQ(Alpha(one, x, 16), 128) << x;
        EXPECT_EQ(one.rgba[(16u * 96 + static_cast<size_t>(x)) * 4], 0) << x;
    }
    for (const char* shape : {"rect", "diamond", "heart", "arrow"}) {
        const Bitmap image = Paint(std::string(R"({"shape": ")") + shape + "\"}");
        EXPECT_EQ(Alpha(image, 32, 32), 255) << shape;
    }
}

TEST(TexturePainter, ColoursAndGradientsFillTheShape) {
    const Bitmap red = Paint(R"({"shape": "rect", "color": [1, 0, 0]})");
    // The index is written out for pixel (32, 32) and takes a row as 64 pixels, the width a
    // description gets when it names none.
    EXPECT_EQ(red.rgba[(32 * 64 + 32) * 4 + 0], 255);
    EXPECT_EQ(red.rgba[(32 * 64 + 32) * 4 + 1], 0);
    const Bitmap fade = Paint(R"({"shape": "rect", "gradient": [[1, 1, 1, 1], [0, 0, 0, 1]]})");
    EXPECT_GT(fade.rgba[(2 * 64 + 32) * 4], 240);
    EXPECT_LT(fade.rgba[(61 * 64 + 32) * 4], 15);
}

TEST(TexturePainter, FaultyDescriptionsAreNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"("circle")", "test: is not a JSON object"},
        {R"({})", "test: lacks \"shape\""},
        {R"({"shape": "blob"})", "test: has unknown shape \"blob\""},
        {R"({"shape": "ring"})", "shape \"ring\" needs \"thickness\""},
        {R"({"shape": "circle", "width": 0})", "member \"width\" is out of range"},
        {R"({"shape": "star", "count": 9})", "member \"count\" is out of range"},
        {R"({"shape": "circle", "colour": [1, 1, 1]})", "has unknown member \"colour\""},
        {R"({"shape": "circle", "color": [1, 1]})", "member \"color\" is not a colour"},
        {R"({"shape": "circle", "color": [1, 1, 1], "gradient": []})", "has both"},
        {R"({"kind": "sprite", "shape": "circle"})", "is not a texture description"},
    };
    // A case that is wrongly accepted is recorded without leaving the loop, so the remaining cases
    // still run.
    for (const Case& c : cases) {
        try {
            Paint(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const TextureDescriptionError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message)) << c.json;
        }
    }
}

}  // namespace
}  // namespace engine::sdl
