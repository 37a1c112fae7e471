#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/All.h"
#include "game/GameScript.h"

class GetableScript;
class LoadingViewController;
class ThingScript;

// The game scene in a headless engine with settings of its own and no ads.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the game scene (again after CloseScene, with the same settings).
    void OpenScene();
    void CloseScene();
    void Frames(int n, float dt = 1.0f / 60.0f);
    std::string StoredClear() const;
    // Runs frames until the loading screen the scene opens on has built the
    // room of the controller's level and seed (at most 30 s); its screen, or
    // none when it did not get there.
    LoadingViewController* LoadUntilReady();

    // A bare thing with a uid (and a record "Thing" kind) under `parent`.
    ThingScript* MakeThing(const std::string& name, int uid, const std::string& kind = "",
                           engine::Transform* parent = nullptr);
    // A collectible thing.
    GetableScript* MakeItem(const std::string& name, int uid, engine::Transform* parent = nullptr);
    // Gives the controller a room of these things (uid 0 is made as the room).
    void Standby(const std::vector<ThingScript*>& things);

    // The headless screen the scene opens on.
    engine::ScreenInfo screen_{720, 1280, 320};
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    GameScript* game = nullptr;
    ThingScript* room = nullptr;
};
