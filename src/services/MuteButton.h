#pragma once

#include <memory>

#include "engine/All.h"

// A button that switches all sound off and on; the choice is kept in the
// settings store under "MuteOption" (1 muted, 0 not).
class MuteButton : public engine::Behaviour {
  public:
    engine::Image* buttonImage = nullptr;
    std::shared_ptr<engine::Sprite> muteOnImage;   // shown while muted
    std::shared_ptr<engine::Sprite> muteOffImage;  // shown while sound is on
    bool isMute = false;

    // Button handler "OnMute".
    void OnMute();
    static void Register();

  protected:
    void OnEnable() override;

  private:
    void Apply();
};
