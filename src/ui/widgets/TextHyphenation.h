#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/All.h"

namespace Kesto::UI {

// Wraps the label on its object once, the first time it has a width: cuts
// the text into pieces that must stay together (words, runs of spaces,
// single Japanese characters with the punctuation that may not start or end
// a line, rich-text tags, line feeds), measures them with the label's font
// and puts line feeds where the next piece would overflow. Then it switches
// itself off; switch it on again to wrap a new text.
class TextHyphenation : public engine::Behaviour {
  public:
    static const std::string RITCH_TEXT_REPLACE;
    // Characters that may not begin a line, and that may not end one.
    static const std::u32string HYP_FRONT;
    static const std::u32string HYP_BACK;
    // Characters that may not be parted from the same character before them.
    static const std::u32string HYP_INSEPARABLE;

    // Pieces of `txt`, tags found only when the label takes rich text.
    std::vector<std::string> SplitWrap(std::string_view txt) const;
    // The label's text with line feeds so no line passes `rectwidth`.
    std::string WrapText(float rectwidth);
    // Wraps the label when its text is new to this component.
    void DirtyLayoutCallback();

    bool doneFirstWrap() const { return doFirstWrap; }

  protected:
    void Update() override;

  private:
    // The label on the same object, found on first use.
    engine::Text* Label() const;
    static const std::unordered_set<char32_t>& frontmap();
    static const std::unordered_set<char32_t>& backmap();

    bool doCallbackProc = false;
    bool doFirstWrap = false;
    mutable engine::Ref<engine::Text> _Text;
    std::string proctext;
};

}  // namespace Kesto::UI
