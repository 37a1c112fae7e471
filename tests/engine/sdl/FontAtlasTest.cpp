/*
 * Checks the glyph atlas against real font files: which face supplies a glyph, where it sits
 * relative to the baseline, and how pages fill up and start over. The fixture starts SDL_ttf and
 * looks up a text and a symbol font, and each test builds its own atlas from those paths.
 * Placement is judged by reading the page's pixels back through the texture coordinates the atlas
 * returned, so wrong coordinates show up as missing ink.
 */
#include "engine/sdl/FontAtlas.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/FontFinder.h"

namespace engine::sdl {
namespace {

class FontAtlasTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here makes gtest skip the test body, so no atlas is built without
        // SDL_ttf.
        ASSERT_EQ(TTF_Init(), 0);
        const FontFinder finder;
        text_ = finder.FindTextFont()->file;
        symbol_ = finder.FindSymbolFont()->file;
    }
    // Each atlas is a local of its test body, so it is destroyed before SDL_ttf shuts down.
    void TearDown() override { TTF_Quit(); }

    // Largest coverage inside the glyph's texture rectangle.
    static int InkIn(const FontAtlas& atlas, const AtlasGlyph& g) {
        const int n = FontAtlas::kPageSize;
        const std::vector<uint8_t>& page = atlas.page(g.page);
        int ink = 0;
        // Texture coordinates are fractions of the page, so multiplying by its side gives texels;
        // rows count from vTop down to vBottom, and an empty rectangle yields 0.
        for (int y = static_cast<int>(g.vTop * n); y < static_cast<int>(g.vBottom * n); ++y) {
            for (int x = static_cast<int>(g.u0 * n); x < static_cast<int>(g.u1 * n); ++x) {
                ink = std::max<int>(ink, page[static_cast<size_t>(y) * n + x]);
            }
        }
        return ink;
    }

    std::string text_;
    std::string symbol_;
};

TEST_F(FontAtlasTest, GlyphsComeFromTheFirstFaceThatHasThemAndSitOnTheBaseline) {
    FontAtlas atlas({text_, symbol_});
    const AtlasGlyph a = atlas.Glyph(U'A', 40);
    ASSERT_TRUE(a.present && a.inAtlas);
    EXPECT_GT(a.advance, 10);
    EXPECT_NEAR(a.bottom, 0, 3);  // capitals stand on the baseline
    EXPECT_GT(a.height, 20);
    EXPECT_EQ(InkIn(atlas, a), 255);

    const AtlasGlyph g = atlas.Glyph(U'g', 40);
    EXPECT_LT(g.bottom, -3);  // the descender reaches below

    const AtlasGlyph kana = atlas.Glyph(U'あ', 40);
    EXPECT_TRUE(kana.present && kana.inAtlas);
    // Only the symbol face has the flag; the text face lacks it.
    const AtlasGlyph flag = atlas.Glyph(U'\u2691', 40);
    EXPECT_TRUE(flag.present && flag.inAtlas);
    EXPECT_GT(InkIn(atlas, flag), 128);
    EXPECT_TRUE(atlas.Has(U'\u2691'));

    // A space has nothing to draw but must still move the pen.
    const AtlasGlyph space = atlas.Glyph(U' ', 40);
    EXPECT_TRUE(space.present);
    EXPECT_FALSE(space.inAtlas);
    EXPECT_GT(space.advance, 0);

    EXPECT_FALSE(atlas.Glyph(U'\U0001F511', 40).present);
    EXPECT_FALSE(atlas.Has(U'\U0001F511'));

    const AtlasMetrics m = atlas.Metrics(40);
    EXPECT_GT(m.ascent, 20);
    EXPECT_GT(m.descent, 0);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent - 1);
}

TEST_F(FontAtlasTest, AFullPageIsFollowedByANewOneAndPlacedGlyphsStayWhereTheyAre) {
    FontAtlas atlas({text_});
    const AtlasGlyph first = atlas.Glyph(U'漢', 120);
    ASSERT_TRUE(first.inAtlas);
    EXPECT_EQ(first.page, 0);
    // Clears the dirty rows left by the first glyph, so the range checked below comes from later
    // glyphs.
    atlas.MarkUploaded(0);
    const uint32_t generation = atlas.generation();
    // Kanji at a large size soon fill the first page.
    char32_t c = U'一';
    while (atlas.pageCount() < 2) {
        atlas.Glyph(c++, 120);
    }
    // Adding a page keeps the generation, so coordinates handed out earlier remain valid.
    EXPECT_EQ(atlas.generation(), generation);
    const AtlasGlyph again = atlas.Glyph(U'漢', 120);
    EXPECT_EQ(again.page, 0);
    EXPECT_EQ(again.u0, first.u0);
    EXPECT_EQ(again.vTop, first.vTop);
    EXPECT_EQ(InkIn(atlas, again), 255);
    // Only the rows written since the upload are to be sent again.
    EXPECT_GT(atlas.dirtyBottom(0), atlas.dirtyTop(0));
    EXPECT_LE(atlas.dirtyBottom(0), FontAtlas::kPageSize);
    // The loop stepped c past the character that opened the second page, so c - 1 is that
    // character.
    const AtlasGlyph onNext = atlas.Glyph(c - 1, 120);
    EXPECT_EQ(onNext.page, 1);
    EXPECT_EQ(InkIn(atlas, onNext), 255);
    EXPECT_EQ(atlas.bytes(), 2u * FontAtlas::kPageSize * FontAtlas::kPageSize);

    // Sizes past the cap share the capped bitmaps; a full last page starts
    // the atlas afresh, which the generation tells.
    EXPECT_EQ(FontAtlas::ClampSize(1000), FontAtlas::kMaxPixelSize);
    // c keeps advancing, so every request is for a new glyph and uses up more space.
    while (atlas.generation() == generation) {
        atlas.Glyph(c++, 1000);
    }
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_LE(atlas.bytes(), static_cast<size_t>(FontAtlas::kMaxPages) * FontAtlas::kPageSize *
                                 FontAtlas::kPageSize);
}

TEST_F(FontAtlasTest, AMissingFaceFileIsReportedAndTheNextFaceServes) {
    FontAtlas atlas({"/nonexistent/font.ttf", text_});
    EXPECT_TRUE(atlas.Glyph(U'A', 20).present);
    ASSERT_FALSE(atlas.problems().empty());
    EXPECT_NE(atlas.problems().front().find("/nonexistent/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace engine::sdl
