/*
 * Opens the game scene once per process and plays every room file on that one controller, so
 * whatever a run leaves in it is there for the next.
 */
#include "FuzzGame.h"

#include <cstdio>
#include <cstdlib>

#include "FuzzEngine.h"
#include "game/GameComponents.h"
#include "game/LevelResume.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"

GameScript& FuzzGame() {
    static GameScript* game = [] {
        engine::Engine& engine = FuzzEngine();
        KeepFuzzEngineAtExit();
        RegisterGameComponents();
        AdMobUtil::Reset();
        AdServices::InstallSimulated(AdsMode::None);
        auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        // Instantiate runs only if the template loaded, and Instance is tested after it; the lines
        // below dereference Instance unchecked.
        if (!scene || !engine::Instantiate(scene) || !GameScript::Instance) {
            std::fprintf(stderr, "fuzz: the game's scene cannot be opened\n");
            std::abort();
        }
        // No screens: the inputs drive the controller themselves.
        GameScript::Instance->bootScreen = "Menu/NoScreenWhileFuzzing";
        engine.Tick();
        return GameScript::Instance;
    }();
    return *game;
}

void FuzzPlayRoomFile(const std::string& file) {
    GameScript& game = FuzzGame();
    game.gameLevel = 1;
    game.debugBoot = true;
    game.loadRoomPath = file;
    game.GameStart();
    // The resume step: what the level would store, replayed onto its room.
    std::string error;
    (void)LevelResume::Apply(game, LevelResume::Capture(game), &error);
    // The replay's result is ignored, so these frames run whether or not Apply succeeded, and
    // after it so that they cover the replayed state.
    FuzzEngine().Tick(3, 0.25f);
}
