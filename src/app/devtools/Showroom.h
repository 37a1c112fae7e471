#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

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
    // The scene's ambient light, set when the showroom starts.
    engine::Color ambient{0.45f, 0.43f, 0.41f, 1};
    engine::Text* headline = nullptr;
    engine::Text* soundLabel = nullptr;
    engine::Text* detail = nullptr;

    // The level and seed asked for on the command line, shown under the
    // headline until the game takes them.
    static std::optional<int> launchLevel;
    static std::optional<uint32_t> launchSeed;

    // Button handler "OnPlaySound".
    void OnPlaySound();
    // Button handler "OnSettings": the settings overlay on the "root" stack.
    void OnSettings();

  protected:
    void Start() override;
    void Update() override;

  private:
    size_t nextSound_ = 0;
};

// Makes "ShowroomScript" and its handler known to templates.
void RegisterShowroom();
