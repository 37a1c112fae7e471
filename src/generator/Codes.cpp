/*
 * Draws random digit codes, shuffled colour lists and slider strings from the context's seeded
 * generator, and gives one kind of thing a picture text made from such a code. The draws share one
 * random stream, so adding or reordering one changes what follows for the same seed.
 */
#include <algorithm>

#include "generator/Context.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

using Context = Generater2::Context;

std::string Context::MakeRandomCode(int32_t digits, int32_t codeMax, bool accecpContinuity) {
    std::string code;
    int32_t prev = 0;
    for (int32_t i = 0; i < digits; ++i) {
        int32_t j = random.Range(0, codeMax - 1);
        // A leading zero is turned into 1.
        if (i == 0 && j == 0) {
            j = 1;
        } else if (i > 0 && j == prev && !accecpContinuity) {
            // Without repeats, a drawn digit equal to the one before moves up by one and wraps:
            // with codeMax 4, a 2 after a 2 becomes (2 + 1) % 4 = 3.
            j = codeMax > 0 ? (prev + 1) % codeMax : prev + 1;
        }
        generator_log::Append(code, j);
        prev = j;
    }
    return code;
}

JsonNode Context::MakeRandomColorSlot(int32_t codeMax) {
    // More colours than the catalogue has cannot be shown.
    int32_t count = std::min<int32_t>(codeMax, static_cast<int32_t>(master->colorNames.size()));
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < count; ++i) {
        indexes.push_back(i);
    }
    Kesto::Util::JsonArray colours;
    while (!indexes.empty()) {
        int32_t k = random.Range(0, static_cast<int32_t>(indexes.size()));
        colours.push_back(JsonValue::String(
            master->colorNames[static_cast<size_t>(indexes[static_cast<size_t>(k)])]));
        // Erasing the drawn index keeps a colour slot from being used twice: from [0, 1, 2], k = 1
        // takes colour 1 and leaves [0, 2].
        indexes.erase(indexes.begin() + k);
    }
    return JsonValue::Array(std::move(colours));
}

std::string Context::MakeRandomSlider(int32_t digits) {
    // Two of each digit go into the shuffle, so a digit occurs at most twice and the result has at
    // most 8 characters.
    std::vector<char> values{'1', '2', '3', '4', '1', '2', '3', '4'};
    ArrayShuffle(values);
    size_t count = static_cast<size_t>(std::clamp<int32_t>(digits, 0, 8));
    return std::string(values.begin(), values.begin() + static_cast<ptrdiff_t>(count));
}

std::string Context::ValiableChar() {
    // Letters run from A to Z and then start over: a count of 27 gives 65 + 1, which is B.
    char letter = static_cast<char>(65 + (ValiableCharCount % 26));
    ValiableCharCount += 1;
    return std::string(1, letter);
}

void Context::PostProc(std::string_view thingname, const JsonNode& jobj) {
    if (thingname != "PictureDummy") {
        return;
    }
    int32_t n = random.Range(1, 2);
    int32_t m = static_cast<int32_t>(master->codeSetInfo.size());
    int32_t a = random.Range(0, m);
    for (int32_t i = 0; i < m; ++i) {
        // Starts at a random set and goes round once, stopping at the first with the wanted font;
        // if there is none, jobj stays as it is. The index also fits CodeGlyphs, which the
        // constructor fills in the same order.
        size_t index = static_cast<size_t>((a + i) % m);
        if (master->codeSetInfo[index].font != "Pict") {
            continue;
        }
        const std::vector<std::string>& glyphs = CodeGlyphs[index];
        std::string code = MakeRandomCode(n, static_cast<int32_t>(glyphs.size()), false);
        std::string text;
        for (char digit : code) {
            text += glyphs[static_cast<size_t>(digit - '0')];
        }
        generator_json::Set(jobj, "String", JsonValue::String(std::move(text)));
        generator_json::Set(jobj, "Font", JsonValue::String("Pict"));
        return;
    }
}
