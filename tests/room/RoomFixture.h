#pragma once

// Room tests: an engine over an assets folder, a game controller that
// records what the room reports, rooms built from the game's catalogue, and
// touches through the engine's pointer path.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/All.h"
#include "engine/testing/PointerDriver.h"
#include "json/JsonValue.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/RoomGame.h"
#include "room/RoomScript.h"
#include "room/ThingScript.h"

namespace room_test {

// A folder with the game's catalogue and a plain template for every kind:
// a box of the kind's size with a collider, the lock inputs its lock type
// names, an "Unlock" tween on locks, the cards' text, a light in the room.
// Rules tests use it so they do not depend on how the content looks.
std::filesystem::path PlainAssets();

// Records what the room asks of the game; takes every item offered.
class RecordingGame : public RoomGame {
  public:
    std::vector<std::string> sounds;
    std::vector<std::string> events;
    std::vector<int> seen;
    std::vector<int> unlocked;
    std::vector<GetableScript*> taken;
    GetableScript* useItem = nullptr;
    GetableScript* focusItem = nullptr;
    bool acceptItems = true;
    engine::GameObject* inventory = nullptr;

    void GameEvent(engine::GameObject* obj, const std::string& eventType) override;
    GetableScript* GetFocusItem() override { return focusItem; }
    GetableScript* GetUseItem() override { return useItem; }
    bool GetItem(GetableScript& item, bool isSwap) override;
    void ProgressKeyLockArr(int uid, bool used) override;
    void OnUnlocked(int uid) override;
    void PlaySound(const std::string& name) override { sounds.push_back(name); }
    int Count(const std::string& sound) const;
};

// An engine with a camera, an event system and the room's state cleared;
// builds rooms and taps things on screen.
class RoomTest : public ::testing::Test {
  protected:
    explicit RoomTest(std::filesystem::path assets = PlainAssets());
    ~RoomTest() override;

    // Builds a room dictionary given as JSON text (or a tree).
    UidTable Build(const std::string& json);
    UidTable Build(const Kesto::Util::JsonNode& room);
    // The first built thing with this object name.
    ThingScript* Thing(const std::string& name);
    // Runs frames, stepping the camera towards its goal as the game does.
    void Frames(int n);
    // Frames until the camera has arrived and nothing moves.
    void Settle();
    // Screen point of a world position through the main camera.
    engine::Vector2 ScreenOf(const engine::Vector3& world);
    // Taps the middle of the front of an object's collider (or its position).
    void Tap(const engine::GameObject& go);
    void TapAt(engine::Vector2 screen);

    std::unique_ptr<engine::Engine> engine;
    engine::Camera* camera = nullptr;
    std::unique_ptr<engine::PointerDriver> pointer;
    RecordingGame game;
    engine::LogCapture log;
    engine::GameObject* roomRoot = nullptr;
};

}  // namespace room_test
