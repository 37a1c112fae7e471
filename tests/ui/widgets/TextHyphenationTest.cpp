#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/TextHyphenation.h"

namespace Kesto::UI::Testing {
namespace {

// Headless glyphs: a wide (Japanese) character is as wide as the font size,
// any other half of it. At size 20 a label of 100 holds five kana.
constexpr int kSize = 20;

class TextHyphenationTest : public WidgetTest {
  protected:
    engine::Text* Label(const std::string& text, float width, bool rich = true) {
        engine::GameObject* go = Element("Label", {width, 200});
        auto* label = go->AddComponent<engine::Text>();
        label->fontSize = kSize;
        label->supportRichText = rich;
        label->text = text;
        hyphenation = go->AddComponent<TextHyphenation>();
        return label;
    }
    TextHyphenation* hyphenation = nullptr;
};

struct SplitCase {
    const char* name;
    std::string text;
    bool rich;
    std::vector<std::string> pieces;
};

TEST_F(TextHyphenationTest, SplitsIntoPiecesThatStayTogether) {
    const std::vector<SplitCase> cases = {
        {"latin words and spaces", "Hello  world", true, {"Hello", "  ", "world"}},
        {"each kana alone", "あいう", true, {"あ", "い", "う"}},
        {"full stop joins the character before", "あい。う", true, {"あ", "い。", "う"}},
        {"small kana and long vowel join", "キャッー", true, {"キャッー"}},
        {"bracket takes the next character", "あ「い」う", true, {"あ", "「い」", "う"}},
        {"tags are pieces of their own",
         "<color=#FF0000>赤</color><b>x</b>",
         true,
         {"<color=#FF0000>", "赤", "</color>", "<b>", "x", "</b>"}},
        {"without rich text a tag is a word", "<b>x</b>", false, {"<b>x</b>"}},
        {"line feeds stand alone", "a\nあ\n", true, {"a", "\n", "あ", "\n"}},
        // After a Latin character the second Japanese character takes the
        // Latin class again, so a Latin letter right after it joins it.
        {"class pattern after latin", "ab日本x", true, {"ab", "日", "本x"}},
        {"latin punctuation after latin joins", "Yes! ok", true, {"Yes!", " ", "ok"}},
    };
    for (const SplitCase& c : cases) {
        engine::Text* label = Label("", 100, c.rich);
        Frames(1);
        EXPECT_EQ(hyphenation->SplitWrap(c.text), c.pieces) << c.name;
        engine::DestroyImmediate(&label->gameObject());
    }
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::string wrapped;
};

TEST_F(TextHyphenationTest, WrapsUnderTheLineStartAndLineEndRules) {
    const std::vector<WrapCase> cases = {
        {"fits on one line", "あいう", 100, "あいう"},
        {"full stop never starts a line", "あいうえお。かきくけこ", 100,
         "あいうえ\nお。かきく\nけこ"},
        {"opening bracket moves with the next character", "あいうえ「おか", 100,
         "あいうえ\n「おか"},
        {"closing bracket stays behind", "あいうえ」おか", 100, "あいうえ」\nおか"},
        {"tags take no width and stay whole", "<color=#FF0000>あいうえお</color>かき", 100,
         "<color=#FF0000>あいうえお</color>\nかき"},
        {"a line feed resets the width", "あいう\nえおかきく", 100, "あいう\nえおかきく"},
        {"latin wraps between words", "the quick brown fox", 100, "the quick \nbrown fox"},
        // A piece wider than the label overflows on its own line; no empty
        // line is put above it.
        {"overwide first piece", "abcdefghijklmnopqrstuvwxyz あい", 100,
         "abcdefghijklmnopqrstuvwxyz\n あい"},
        {"overwide piece after a line feed", "あ\nabcdefghijklmnopqrstuvwxyz", 100,
         "あ\nabcdefghijklmnopqrstuvwxyz"},
    };
    for (const WrapCase& c : cases) {
        engine::Text* label = Label(c.text, c.width);
        Frames(1);
        EXPECT_EQ(label->text, c.wrapped) << c.name;
        EXPECT_FALSE(hyphenation->enabled()) << c.name << ": switches off after the first wrap";
        engine::DestroyImmediate(&label->gameObject());
    }
}

// The marks that may not start a line join the piece before them, those that
// may not end one the piece after them, and runs of leaders stay whole; a
// tag between the text and its mark does not part them.
TEST_F(TextHyphenationTest, JapaneseLineBreakingRules) {
    const std::vector<SplitCase> cases = {
        {"iteration marks", "人々あゝアヽ", true, {"人々", "あゝ", "アヽ"}},
        {"full-width tilde, colon, semicolon", "あ～い：う；", true, {"あ～", "い：", "う；"}},
        {"full-width square brackets", "あ［い］う", true, {"あ", "［い］", "う"}},
        {"small katakana for Ainu", "アㇰイㇷ゚", true, {"アㇰ", "イㇷ゚"}},
        {"half-width stop, comma, dot, long vowel", "ｱ｡ｲ､ｳ･ｴｰ", true, {"ｱ｡", "ｲ､", "ｳ･", "ｴｰ"}},
        {"half-width small kana", "ｷｬｯ", true, {"ｷｬｯ"}},
        {"half-width corner brackets", "ｱ｢ｲ｣ｳ", true, {"ｱ", "｢ｲ｣", "ｳ"}},
        {"curly bracket ends no line", "あ｛い｝", true, {"あ", "｛い｝"}},
        {"leaders stay whole", "あ……い‥‥", true, {"あ", "……", "い", "‥‥"}},
        {"dashes stay whole", "あ――い", true, {"あ", "――", "い"}},
        {"a closing tag does not part a full stop",
         "あ<color=#FF0000>い</color>。う",
         true,
         {"あ", "<color=#FF0000>", "い</color>。", "う"}},
        {"nor a comma after two tags",
         "<b><i>あ</i></b>、い",
         true,
         {"<b>", "<i>", "あ</i></b>、", "い"}},
        {"an opening bracket keeps the tag and the character after it",
         "あ「<b>い</b>",
         true,
         {"あ", "「<b>い", "</b>"}},
    };
    for (const SplitCase& c : cases) {
        engine::Text* label = Label("", 100, c.rich);
        Frames(1);
        EXPECT_EQ(hyphenation->SplitWrap(c.text), c.pieces) << c.name;
        engine::DestroyImmediate(&label->gameObject());
    }
    const std::vector<WrapCase> wraps = {
        {"a full stop after a tag moves with its character", "あいうえ<b>お</b>。かき", 100,
         "あいうえ<b>\nお</b>。かき"},
        {"leaders move whole", "あいうえ……か", 90, "あいうえ\n……か"},
    };
    for (const WrapCase& c : wraps) {
        engine::Text* label = Label(c.text, c.width);
        Frames(1);
        EXPECT_EQ(label->text, c.wrapped) << c.name;
        engine::DestroyImmediate(&label->gameObject());
    }
}

TEST_F(TextHyphenationTest, BestFitLabelsAreNeverChanged) {
    engine::Text* label = Label("あいうえおかきくけこ", 100);
    label->resizeTextForBestFit = true;
    Frames(3);
    EXPECT_EQ(label->text, "あいうえおかきくけこ");
    EXPECT_TRUE(hyphenation->enabled());
}

TEST_F(TextHyphenationTest, WrapsOnceUntilSwitchedOnAgain) {
    engine::Text* label = Label("あいうえおかき", 100);
    Frames(1);
    EXPECT_EQ(label->text, "あいうえお\nかき");
    // A later text is left alone while the component is off.
    label->text = "さしすせそたち";
    Frames(1);
    EXPECT_EQ(label->text, "さしすせそたち");
    hyphenation->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(label->text, "さしすせそ\nたち");
    // Its own result is not wrapped a second time.
    hyphenation->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(label->text, "さしすせそ\nたち");
}

TEST_F(TextHyphenationTest, WaitsForALabelWithAWidth) {
    engine::Text* label = Label("あいうえおかき", 0);
    Frames(2);
    EXPECT_EQ(label->text, "あいうえおかき");
    EXPECT_TRUE(hyphenation->enabled());
    label->rectTransform()->SetSizeDelta({100, 200});
    Frames(1);
    EXPECT_EQ(label->text, "あいうえお\nかき");
}

}  // namespace
}  // namespace Kesto::UI::Testing
