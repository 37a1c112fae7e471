#pragma once

#include <optional>
#include <utility>

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

// The first screen: free play, the level select, resuming a level left
// unfinished, the publisher's other games and the rating page, over the
// turning demo room.
class TitleViewController : public Kesto::UI::TweenViewController {
  public:
    void OnStart();
    // Carries on the level left unfinished when the game last closed.
    void OnResume();
    void OnMission();
    void OnOtherGames();
    void OnRate();
    void OnSettings();
    void OnFocusChanged(bool setfocus) override;
    // Asks whether to quit instead of leaving the stack without a screen.
    bool OnBack() override;

    static void Register();

  protected:
    // The demo room turns in the space between the heading and the buttons.
    void Update() override;
    void OnDisable() override;

  private:
    // The resume button shows only while a level is stored.
    void ShowResumeOffer();
    void PlaceBesideLevelsWhenWide(engine::Transform& button);
    // The button's place in the template (for a tall screen).
    std::optional<std::pair<engine::Vector2, engine::Vector2>> tallPlace_;
};

// Asked on the title's back press: quit the game or stay.
class QuitViewController : public Kesto::UI::TweenViewController {
  public:
    void OnQuit();

    static void Register();
};

// The same two ways to play as the title screen, as a screen of its own.
class ModeViewController : public Kesto::UI::TweenViewController {
  public:
    // 0: free play; anything else: the level select.
    void OnPlay(int mode);
    bool OnBack() override;

    static void Register();

  protected:
    void Start() override;
};
