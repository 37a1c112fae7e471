#pragma once

#include <vector>

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

// The screens that end a level: the result after the exit, the game over
// after the countdown.

class ResultViewController : public Kesto::UI::TweenViewController {
  public:
    engine::Text* resultText = nullptr;
    engine::Text* timeText = nullptr;
    // Faces of the next button: the next level, or the store after the last.
    engine::GameObject* nextImage = nullptr;
    engine::GameObject* starImage = nullptr;
    std::vector<engine::GameObject*> stars;

    void OnRetry();
    void OnNext();
    void OnOtherGames();
    bool OnBack() override;
    void OnStarSound();
    void OnAdShow();

    static void Register();

  protected:
    void Start() override;
};

class OverViewController : public Kesto::UI::TweenViewController {
  public:
    // Seconds until the background turns back to the demo room.
    float delatTime = 2.5f;

    void OnRetry();
    void OnOtherGames();
    bool OnBack() override;
    void OnAdShow();

    static void Register();

  protected:
    void Start() override;
    void Update() override;
};
