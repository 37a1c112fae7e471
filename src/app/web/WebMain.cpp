// escape-room in a browser: the SDL backend over WebGL 2, driven by the
// browser's animation frames, with the saved state in IndexedDB.
//
// The page's query string stands in for the command line: lang, level,
// seed, ads, autoplay (=1), from-title (=1), colour-filter, mute (=1).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game/GameLaunch.h"
#include "app/game/LaunchOptions.h"
#include "app/web/WebPage.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "menus/SettingsMenu.h"
#include "menus/SettingsOptions.h"
#include "menus/TitleViewController.h"
#include "room/RoomScript.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/TweenTemplates.h"

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr const char* kSaveFolder = "/save";

struct WebGame {
    LaunchOptions launch;
    GameOptions game;
    engine::sdl::SdlBackend backend;
    std::unique_ptr<engine::Engine> engine;
    std::filesystem::path settingsFile;
    std::filesystem::file_time_type savedAt{};
    bool titleSeen = false;
    int frame = 0;
};

WebGame* game = nullptr;

// The store replaces its file whole on every change; a changed file is
// copied into IndexedDB in one transaction, so a closed tab keeps the old
// record or the new one.
void SaveIfChanged() {
    std::error_code ec;
    const auto at = std::filesystem::last_write_time(game->settingsFile, ec);
    if (ec || at == game->savedAt) {
        return;
    }
    game->savedAt = at;
    web::SyncSaves();
}

void Frame() {
    engine::Engine& engine = *game->engine;
    if (game->game.autoplay) {
        // Autoplayed runs repeat exactly, as on the desktop.
        engine.Tick(kFixedFrame);
    } else {
        engine.RunFrame();
    }
    game->backend.Present();
    ++game->frame;
    if (game->frame == 1) {
        web::ReportFirstFrame();
    }
    if (!game->titleSeen && engine::FindObjectOfType<TitleViewController>()) {
        game->titleSeen = true;
        web::ReportTitle();
    }
    if (!game->game.autoplay) {
        SaveIfChanged();
    }
    if (engine.quitRequested()) {
        emscripten_cancel_main_loop();
        web::ReportExit(GameExitCode(0));
    }
}

bool Start(std::string* error) {
    engine::sdl::SdlBackendOptions bo;
    web::CanvasCssSize(&bo.window.width, &bo.window.height);
    bo.window.resizable = true;
    bo.window.vsync = true;
    bo.audio = !game->launch.mute;
    bo.assetsRoot = "/assets";
    bo.antialiasing = engine::sdl::Antialiasing::Auto;
    if (!game->backend.Open(bo, error)) {
        return false;
    }
    engine::Log::Info("escape-room: " + game->backend.gl().driverDescription());

    engine::EngineOptions eo;
    eo.assetsRoot = "/assets";
    eo.language = game->launch.language.empty() ? web::BrowserLanguage() : game->launch.language;
    // An autoplayed run keeps its record apart from the player's.
    game->settingsFile = game->game.autoplay ? std::filesystem::path("/tmp/autoplay.json")
                                             : std::filesystem::path(kSaveFolder) / "settings.json";
    eo.settingsFile = game->settingsFile;
    game->engine = std::make_unique<engine::Engine>(eo, game->backend.backend());
    std::error_code ec;
    game->savedAt = std::filesystem::last_write_time(game->settingsFile, ec);

    SettingsOptions::ApplyStored();
    if (game->launch.colourFilter) {
        game->engine->renderSettings.colourFilter = *game->launch.colourFilter;
    }
    Kesto::UI::RegisterTweenTemplateTypes();
    Kesto::UI::RegisterScreenComponents();
    RegisterSettingsMenu();
    RegisterRoomTypes();
    RegisterGameTypes();
    PrepareGame(game->game);

    const auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
    if (!scene || !engine::Instantiate(scene)) {
        *error = "cannot open the scene Scenes/Game (see the log above)";
        return false;
    }
    if (!ConfigureGame(game->launch, game->game, error)) {
        return false;
    }
    if (game->game.autoplay) {
        web::RelayInjectedTouches(*game->engine);
    }
    return true;
}

}  // namespace

// Runs once the saved state has been read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void WebStart() {
    std::string error;
    if (!Start(&error)) {
        std::fprintf(stderr, "escape-room: %s\n", error.c_str());
        web::ReportFailure(error);
        return;
    }
    // One engine frame per animation frame; the browser keeps the loop.
    emscripten_set_main_loop(Frame, 0, 0);
}

int main() {
    std::vector<std::string> args = web::QueryArguments();
    std::string error;
    game = new WebGame();
    if (!TakeGameOptions(args, game->game, &error)) {
        web::ReportFailure(error);
        return 2;
    }
    auto options = ParseLaunchOptions(args, &error);
    if (!options) {
        web::ReportFailure(error);
        return 2;
    }
    game->launch = *options;
    web::MountSaves(kSaveFolder);  // calls WebStart when the saves are read
    return 0;
}
