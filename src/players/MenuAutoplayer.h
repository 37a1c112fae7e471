#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/All.h"

class Autoplayer;

// Plays one level from the title screen the way a person would, by taps at
// screen positions: the title's level button, the level in the grid, the
// loading screen's start, the level itself (handed to the game's
// autoplayer), the result screen's way back to the grid, where it checks
// that the stars just earned are shown. Prints one line and reports an exit
// code: 0 when all of it worked.
class MenuAutoplayer : public engine::Behaviour {
  public:
    int level = 1;
    std::function<void(int code)> onFinished;

  protected:
    void Update() override;

  private:
    enum class Stage { Title, Grid, Loading, Playing, Result, Check, Done };

    void Step();
    bool TapUI(engine::GameObject* go);
    bool TapChild(engine::Component* screen, const std::string& path);
    // Drags the level grid so the button of `level` is inside its viewport.
    bool ShowInGrid(engine::GameObject& button);
    void Finish(bool ok, const std::string& line);

    Stage stage_ = Stage::Title;
    std::deque<engine::InputEvent> pending_;
    // The element the pending tap is for.
    engine::Ref<engine::GameObject> tapTarget_;
    int wait_ = 0;
    int framesInStage_ = 0;
    int taps_ = 0;
    int stars_ = -1;
    bool escaped_ = false;
    std::string playLine_;
    engine::Ref<Autoplayer> player_;
};
