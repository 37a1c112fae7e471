#pragma once

#include <functional>

#include "engine/All.h"

// Moves an object's local position and scale to a goal over a short time
// with a cubic in-out ease: the flights of items between the room, the slot
// bar and the item view. A new goal starts from wherever the object is.
class ItemMotion : public engine::Behaviour {
  public:
    static ItemMotion* Of(engine::GameObject& go);

    void MoveTo(engine::Vector3 position, engine::Vector3 scale, float duration,
                std::function<void()> onFinished = {});
    // Jumps to the goal (and cancels a flight in progress).
    void Set(engine::Vector3 position, engine::Vector3 scale);
    bool moving() const { return duration_ > 0; }
    // Whether any enabled motion is in flight (kept as motions come and go,
    // so asking costs no scene search).
    static bool AnyMoving();

  protected:
    void Update() override;

  private:
    void Listed(bool listed) override;
    engine::Vector3 fromPos_{0, 0, 0}, toPos_{0, 0, 0};
    engine::Vector3 fromScale_{1, 1, 1}, toScale_{1, 1, 1};
    float elapsed_ = 0;
    float duration_ = 0;
    std::function<void()> onFinished_;
};
