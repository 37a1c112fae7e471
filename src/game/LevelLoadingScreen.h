#pragma once

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

// A small loading screen: the level's number, a progress bar while the room
// is built a step per frame, then "READY!" and a pulsing start button that
// swaps in the gameplay screen. A failed build is retried by the controller;
// after kMaxRestarts failures in a row the screen says so and goes back.
class LevelLoadingScreen : public Kesto::UI::TweenViewController {
  public:
    static constexpr int kMaxRestarts = 3;

    engine::Text* levelText = nullptr;
    engine::Text* loadingText = nullptr;
    engine::Image* progressFill = nullptr;
    engine::GameObject* progressBar = nullptr;
    engine::Button* startButton = nullptr;
    float startDelay = 1;
    bool loading = false;
    // Swap in the gameplay screen by itself once ready (automated runs).
    static inline bool autoStart = false;

    void OnStart();
    bool OnBack() override;
    bool ready() const { return ready_; }

    static void Register();

  protected:
    void Start() override;
    void Update() override;

  private:
    void GiveUp();
    bool ready_ = false;
    bool failed_ = false;
};
