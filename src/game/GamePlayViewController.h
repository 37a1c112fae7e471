#pragma once

#include <cstdint>
#include <vector>

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

class GameScript;

// The screen shown while a room is played: the HUD over the 3D room. It
// holds no game state; it starts the level, mirrors the controller's
// counters and watches for the level's end.
class GamePlayViewController : public Kesto::UI::TweenViewController {
  public:
    engine::Text* timeText = nullptr;
    engine::Text* timeLimmitText = nullptr;
    engine::Text* hintNumText = nullptr;
    engine::Text* timeNumText = nullptr;
    engine::GameObject* backButton = nullptr;
    engine::GameObject* leftButton = nullptr;
    engine::GameObject* rightButton = nullptr;
    engine::GameObject* backImage = nullptr;
    engine::GameObject* closeImage = nullptr;
    engine::Image* starImage = nullptr;
    // What only a timed level has (the clock, the time-item button): free
    // play hides it rather than showing it empty.
    std::vector<engine::Ref<engine::GameObject>> timedOnly;
    bool backButtonEnable = true;
    bool closeButtonImage = true;
    bool playing = false;
    int32_t hintItemDisp = 0;
    int32_t timeItemDisp = 0;

    void OnPause();
    void OnTime();
    void OnHint();
    void OnBackButton();
    void OnLeft();
    void OnRight();
    void OnClick();
    void OnPointerClick(engine::PointerEventData& e);
    void OnPointerDown(engine::PointerEventData& e);
    void OnPointerUp(engine::PointerEventData& e);

    bool OnBack() override;
    void NotificationStackRemove() override;

    static void Register();

    // The gameplay screen shown now (the last enabled one), or null.
    static GamePlayViewController* Current();

  protected:
    void Start() override;
    void Update() override;

  private:
    void Listed(bool listed) override;
    // The steps of Update.
    void EndEscaped();
    void EndTimedOut(GameScript& game);
    void HideHud();
    void ShowItemCounts(const GameScript& game);
    void ShowClock(const GameScript& game);
    void ChangeButton();
    // Puts the buttons beside the room's edges where the slot bar is: above
    // it when it runs along the bottom, in its column when it stands at the
    // side.
    void FitToSlotBar(bool side);
    struct Placement {
        engine::Vector2 anchor, position;
    };
    // Left, right, back, time and hint buttons, the clock and the warning
    // clock as the template places them.
    std::vector<Placement> bottomPlacement_;
    bool barAtSide_ = false;
};
