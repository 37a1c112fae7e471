#pragma once

#include <functional>
#include <string>

#include "engine/All.h"

// The full-screen advertisement of the simulated network: a card over
// everything that counts down and can be closed early. Closing before the
// end counts as skipped, staying to the end as watched.
class AdCard : public engine::Behaviour {
  public:
    float seconds = 5;      // length of the advertisement
    bool rewarded = false;  // tells the viewer what watching earns
    engine::Text* countdown = nullptr;
    engine::Text* closeLabel = nullptr;
    // Runs once on the main thread; true when watched to the end.
    std::function<void(bool watched)> onClosed;

    // Button handler "OnClose".
    void OnClose();
    float remaining() const { return remaining_; }

    // Puts a card over the current scene.
    static AdCard* Show(float seconds, bool rewarded, std::function<void(bool watched)> onClosed);
    static void Register();
    // Whether a card is on screen: it takes the back key, as a phone's ad
    // screen does.
    static bool Showing() { return showing_ > 0; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Finish(bool watched);
    void Refresh();
    float remaining_ = 0;
    bool done_ = false;
    bool started_ = false;
    static inline int showing_ = 0;
};
