#pragma once

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

// Builds the room a step per frame under a progress bar, then says it is
// ready and lets the player start. A room that cannot be built after a few
// fresh tries is reported and the screen goes back.
class LoadingViewController : public Kesto::UI::TweenViewController {
  public:
    static constexpr int kMaxRestarts = 3;

    engine::Text* loadingText = nullptr;
    engine::Text* levelText = nullptr;
    // Shown instead of the level caption in free play (an untimed room).
    engine::GameObject* freePlayCaption = nullptr;
    engine::Button* startButton = nullptr;
    // The bar's fill; its parent object is the bar's frame.
    engine::Image* progress = nullptr;
    float startDelay = 1.0f;
    bool loading = false;

    void OnStart();
    bool OnBack() override;
    bool ready() const { return ready_; }

    static void Register();
    // The loading screen shown now (the last enabled one), or null.
    static LoadingViewController* Current();
    // Characters of one size and style, to rasterise ahead of their text.
    struct Glyphs {
        std::u32string text;
        int size = 0;
        engine::FontStyle style = engine::FontStyle::Normal;
    };

  protected:
    void Start() override;
    void Update() override;

  private:
    void Listed(bool listed) override;
    void PrepareForPlay();
    void Fail();
    void GiveUp();
    bool ready_ = false;
    bool failed_ = false;
    std::vector<engine::Ref<engine::Text>> unprepared_;
    std::shared_ptr<engine::Template> gameMenu_;  // kept loaded until the swap
    // The gameplay screen's images, to paint while READY shows, and painted.
    std::vector<std::shared_ptr<engine::Sprite>> unpainted_;
    std::vector<std::shared_ptr<engine::Sprite>> painted_;
    // And its texts' glyphs, to rasterise then.
    std::vector<Glyphs> unrasterised_;
};
