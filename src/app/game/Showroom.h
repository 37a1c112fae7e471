#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The scene the executable opens until the game's own scene exists: lit
// primitives turning slowly, English and Japanese text, and a button that
// plays the game's sounds one after another. The back key quits.
class ShowroomScript : public engine::Behaviour {
  public:
    std::vector<engine::GameObject*> spinners;
    float spinSpeed = 18;  // degrees per second about the vertical axis
    engine::Text* headline = nullptr;
    engine::Text* soundLabel = nullptr;
    engine::Text* detail = nullptr;

    // A line about the launch (level, seed) shown under the headline.
    static std::string launchInfo;

    // Button handler "OnPlaySound".
    void OnPlaySound();

  protected:
    void Start() override;
    void Update() override;

  private:
    size_t nextSound_ = 0;
};

// Makes "ShowroomScript" and its handler known to templates.
void RegisterShowroom();
