#include "ui/widgets/TextHyphenation.h"

#include <optional>

namespace Kesto::UI {

// The lazy .*? ends a tag at its first closing bracket, so two colour tags on one line give two
// matches.
const std::string TextHyphenation::RITCH_TEXT_REPLACE =
    R"((\<color=.*?\>|</color>|\<size=.*?\>|</size>|<b>|</b>|<i>|</i>))";

// The rules of Japanese line breaking: besides closing brackets, small kana
// and sentence marks, the iteration marks, the full-width tilde, colon,
// semicolon and square bracket, the small katakana for Ainu and the
// half-width forms of all of these.
const std::u32string TextHyphenation::HYP_FRONT =
    U",)]｝、。）〕〉》」』】〙〗〟’”｠»ァィゥェォッャュョヮヵヶっぁぃぅぇぉっゃゅょゎ‐゠–〜ー?!"
    U"！？‼⁇⁈⁉・:;。."
    U"\u3099\u309aゕゖㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻ゝゞヽヾ〃゛゜～：；］，．⦆"
    U"｡､｣･ｰｧｨｩｪｫｬｭｮｯﾞﾟ";
const std::u32string TextHyphenation::HYP_BACK = U"(（[｛〔〈《「『【〘〖〝‘“｟«［｢⦅";
// Runs of these are never parted: "……", "‥‥", "——".
const std::u32string TextHyphenation::HYP_INSEPARABLE = U"…‥—―";

namespace {

// Compiled on the first call and kept, since WrapText tests pieces against it in a loop.
const engine::Regex& TagPattern() {
    static const engine::Regex pattern(TextHyphenation::RITCH_TEXT_REPLACE);
    return pattern;
}

}  // namespace

const std::unordered_set<char32_t>& TextHyphenation::frontmap() {
    static const std::unordered_set<char32_t> set(HYP_FRONT.begin(), HYP_FRONT.end());
    return set;
}

const std::unordered_set<char32_t>& TextHyphenation::backmap() {
    static const std::unordered_set<char32_t> set(HYP_BACK.begin(), HYP_BACK.end());
    return set;
}

engine::Text* TextHyphenation::Label() const {
    if (!_Text) {
        _Text = GetComponent<engine::Text>();
    }
    return _Text.get();
}

namespace {

bool IsTagPiece(const std::string& piece) {
    return !piece.empty() && piece[0] == '<' && TagPattern().IsMatch(piece);
}

}  // namespace

std::vector<std::string> TextHyphenation::SplitWrap(std::string_view txt) const {
    const std::u32string text = engine::Utf8ToUtf32(txt);
    std::vector<engine::Regex::Match> tags;
    if (Label() == nullptr || _Text->supportRichText) {
        tags = TagPattern().Matches(txt);
    }
    std::vector<std::string> pieces;
    std::u32string buffer;
    auto close = [&] {
        if (!buffer.empty()) {
            pieces.push_back(engine::Utf32ToUtf8(buffer));
            buffer.clear();
        }
    };
    size_t nextTag = 0;
    int a = 0;
    bool afterOpening = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (nextTag < tags.size() && i >= tags[nextTag].index) {
            const engine::Regex::Match& tag = tags[nextTag];
            if (i + 1 < tag.index + tag.length) {
                continue;
            }
            // A tag right after an opening bracket stays with the bracket.
            if (afterOpening) {
                buffer += engine::Utf8ToUtf32(tag.value);
            } else {
                close();
                pieces.push_back(tag.value);
            }
            ++nextTag;
            continue;
        }
        const char32_t ch = text[i];
        if (ch == U'\n') {
            close();
            pieces.emplace_back("\n");
            continue;
        }
        // Latin words keep one class; every other character differs from
        // the one before it, so each stands alone.
        int b = ch == U' ' ? 1 : ch < 256 ? 2 : ~a;
        const int c = afterOpening ? b : a;
        const bool keepsWithBefore =
            frontmap().contains(ch) ||
            (HYP_INSEPARABLE.find(ch) != std::u32string::npos && i > 0 && text[i - 1] == ch);
        if (buffer.empty() && keepsWithBefore && !pieces.empty() && IsTagPiece(pieces.back())) {
            // A closing tag must not part the punctuation from the text
            // before it: the text, its tags and the mark become one piece.
            size_t first = pieces.size();
            while (first > 0 && IsTagPiece(pieces[first - 1])) {
                --first;
            }
            if (first > 0 && pieces[first - 1] != "\n") {
                --first;
            }
            for (size_t k = first; k < pieces.size(); ++k) {
                buffer += engine::Utf8ToUtf32(pieces[k]);
            }
            pieces.resize(first);
        }
        if (b != c) {
            if (keepsWithBefore) {
                b = c;
            } else {
                close();
            }
        }
        buffer.push_back(ch);
        afterOpening = backmap().contains(ch);
        a = b;
    }
    close();
    return pieces;
}

std::string TextHyphenation::WrapText(float rectwidth) {
    if (Label() == nullptr) {
        return {};
    }
    const std::string original = _Text->text;
    const std::vector<std::string> pieces = SplitWrap(original);
    std::vector<float> widths;
    widths.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        const bool control = piece.empty() || static_cast<unsigned char>(piece[0]) < 32;
        if (control || IsTagPiece(piece)) {
            widths.push_back(0);
            continue;
        }
        // Tags held inside a piece take no width.
        _Text->text = _Text->supportRichText ? TagPattern().Replace(piece, "") : piece;
        widths.push_back(_Text->preferredWidth());
    }
    _Text->text = original;

    std::string output;
    std::string line;
    float s = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const float width = widths[i];
        if (width == 0 && pieces[i].find('\n') != std::string::npos) {
            output += line;
            line.clear();
            s = 0;
        } else if (s > 0 && s + width > rectwidth) {
            // Only a line that holds something breaks: a piece wider than the
            // label at the start of a line overflows there instead of leaving
            // an empty line above it.
            output += line;
            output += '\n';
            line.clear();
            s = 0;
        }
        line += pieces[i];
        s += width;
    }
    output += line;
    return output;
}

void TextHyphenation::DirtyLayoutCallback() {
    if (Label() == nullptr) {
        return;
    }
    engine::RectTransform* rt = _Text->rectTransform();
    const float w = rt != nullptr ? rt->rect().width : 0;
    if (doCallbackProc || _Text->resizeTextForBestFit) {
        return;
    }
    if (w <= 0 || _Text->text == proctext) {
        return;
    }
    doCallbackProc = true;
    if (w > _Text->preferredWidth()) {
        proctext = _Text->text;
    } else {
        proctext = WrapText(w);
        _Text->text = proctext;
    }
    doCallbackProc = false;
    doFirstWrap = true;
}

void TextHyphenation::Update() {
    _Text = GetComponent<engine::Text>();
    DirtyLayoutCallback();
    // doFirstWrap is never reset, so a component switched on again gets a single Update to wrap
    // its new text.
    if (doFirstWrap) {
        SetEnabled(false);
    }
}

}  // namespace Kesto::UI
