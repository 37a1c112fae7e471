/*
 * Looks up the two standard fonts and then a family that does not exist, checking the file and the
 * exact flag of each match. The first test needs both named families installed on the machine.
 */
#include "engine/sdl/FontFinder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine::sdl {
namespace {

TEST(FontFinder, FindsTheJapaneseTextFontAndTheSymbolFont) {
    const FontFinder finder;
    const auto text = finder.FindTextFont();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->exact);
    // The proportional cut of IPA Gothic, so English text is not monospaced.
    EXPECT_EQ(text->family, "IPAPGothic");
    EXPECT_TRUE(std::filesystem::exists(text->file)) << text->file;

    const auto symbol = finder.FindSymbolFont();
    ASSERT_TRUE(symbol.has_value());
    EXPECT_TRUE(symbol->exact);
    EXPECT_EQ(symbol->family, "DejaVu Sans");
    EXPECT_TRUE(std::filesystem::exists(symbol->file)) << symbol->file;
}

TEST(FontFinder, AnUnknownFamilyFallsBackToSomeFontButIsNotExact) {
    const auto match = FontFinder().Find("No Such Family Anywhere");
    ASSERT_TRUE(match.has_value());
    // A match alone does not prove the family was found; callers who need that must check exact.
    EXPECT_FALSE(match->exact);
    EXPECT_FALSE(match->file.empty());
}

}  // namespace
}  // namespace engine::sdl
