#pragma once

#include <memory>
#include <vector>

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

// The grid of the 100 levels: locked ones greyed, cleared ones with the
// stars earned, the next one pulsing and scrolled into view. Rebuilt every
// time the screen gains the focus, so it shows what was just won.
class SelectViewController : public Kesto::UI::TweenViewController {
  public:
    static constexpr int kColumns = 5;

    // One level button: an image, a child "Text" and an inactive child "Icon".
    std::shared_ptr<engine::Template> buttonPrefab;
    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scrollrect = nullptr;
    // Result icons by the stars earned (0 to 3).
    std::vector<std::shared_ptr<engine::Sprite>> gemImage;
    // A locked level's number: readable on the locked colour, and quieter
    // than an open level's. Its lock icon is the button's child "Lock".
    engine::Color lockedTextColor{0.66f, 0.69f, 0.78f, 1};

    void OnStart(int level);
    bool OnBack() override;
    void OnFocusChanged(bool setfocus) override;

    static void Register();

  private:
    void BuildGrid();
};
