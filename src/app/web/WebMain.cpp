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
#include <string_view>
#include <vector>

#include "app/escape_room/GameLaunch.h"
#include "app/escape_room/LaunchOptions.h"
#include "app/web/WebPage.h"
#include "engine/All.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/RectTransform.h"
#include "engine/resources/Template.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "game/GameScript.h"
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

namespace {

// The path starts at any active object's name and follows child names
// ("TitleMenu/Levels", "Content/1").
engine::GameObject* FindElement(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (engine::RectTransform* root : engine::FindObjectsOfType<engine::RectTransform>()) {
        if (root->gameObject().name() != first) {
            continue;
        }
        engine::Transform* t =
            slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy() && t->gameObject().rectTransform()) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace

// For the page's tests: where an element is on the screen, as "left bottom
// right top" in drawable pixels from the lower left; empty when it is not
// shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebElementRect(const char* path) {
    static std::string answer;
    answer.clear();
    engine::GameObject* go = FindElement(path);
    if (!go) {
        return "";
    }
    engine::Vector3 corners[4];
    go->rectTransform()->GetWorldCorners(corners);
    engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>();
    const engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    const engine::Vector2 a = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
    const engine::Vector2 b = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
    answer = std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
             std::to_string(b.y);
    return answer.c_str();
}

// For the page's tests: the text an element shows (its own or its first
// child's with text); empty when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebElementText(const char* path) {
    static std::string answer;
    answer.clear();
    if (engine::GameObject* go = FindElement(path)) {
        if (auto* text = go->GetComponentInChildren<engine::Text>()) {
            answer = text->text;
        }
    }
    return answer.c_str();
}

// For the page's tests: 1 while a level is being played, 2 once escaped.
extern "C" EMSCRIPTEN_KEEPALIVE int WebPlayState() {
    const GameScript* g = GameScript::Instance;
    if (!g) {
        return 0;
    }
    return g->isExit ? 2 : g->isPlaying() ? 1 : 0;
}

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
