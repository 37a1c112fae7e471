// escape-room in a browser: the SDL backend over WebGL 2, driven by the
// browser's animation frames, with the saved state in IndexedDB.
//
// The page's query string stands in for the command line: lang, level,
// seed, ads, autoplay (=1), from-title (=1), colour-filter, mute (=1),
// keep (=1: an autoplayed run saves to the player's store) and hold (lock
// or result: an autoplayed run stops there and stays).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/escape_room/GameLaunch.h"
#include "app/escape_room/LaunchOptions.h"
#include "app/web/PageHold.h"
#include "app/web/WebPage.h"
#include "engine/All.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/RectTransform.h"
#include "engine/resources/Template.h"
#include "engine/sdl/GlApi.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/web/WebSettingsStorage.h"
#include "game/GameScript.h"
#include "menus/SettingsMenu.h"
#include "menus/SettingsOptions.h"
#include "menus/TitleViewController.h"
#include "players/Autoplayer.h"
#include "room/RoomScript.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/TweenTemplates.h"

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
// How long the undrawn steps of an autoplayed frame may take, at most how many.
constexpr double kAutoplayStepMs = 30;
constexpr int kAutoplayMaxSteps = 15;
constexpr const char* kSaveFolder = "/save";

struct WebGame {
    LaunchOptions launch;
    GameOptions game;
    engine::sdl::SdlBackend backend;
    std::unique_ptr<engine::Engine> engine;
    std::filesystem::path settingsFile;
    std::optional<PageHold> hold;
    bool held = false;
    bool titleSeen = false;
    int frame = 0;
};

WebGame* game = nullptr;

// Frame timing for the benchmark: `frames` frames of the scene as it is,
// then as many with every root object switched off (a blank frame in the
// same page), each timed through glFinish so the drawing counts.
struct FrameBench {
    int frames = 0;
    int done = 0;
    double scene = 0;
    double blank = 0;
    std::vector<engine::GameObject*> hidden;
};
std::unique_ptr<FrameBench> bench;

void BenchFrame(double ms) {
    FrameBench& b = *bench;
    (b.done < b.frames ? b.scene : b.blank) += ms;
    if (++b.done == b.frames) {
        const std::vector<engine::Transform*> roots = game->engine->roots();
        for (engine::Transform* t : roots) {
            if (t->gameObject().activeSelf()) {
                b.hidden.push_back(&t->gameObject());
                t->gameObject().SetActive(false);
            }
        }
    } else if (b.done == 2 * b.frames) {
        for (engine::GameObject* go : b.hidden) {
            go->SetActive(true);
        }
        std::printf("bench: %d frames, scene %.3f ms a frame, blank %.3f ms a frame, ratio %.2f\n",
                    b.frames, b.scene / b.frames, b.blank / b.frames,
                    b.blank > 0 ? b.scene / b.blank : 0.0);
        std::fflush(stdout);
        bench.reset();
    }
}

// One step of an autoplayed run, drawn or not; true once it reaches the
// place the page holds it at.
bool AutoplayStep(engine::Engine& engine) {
    engine.Tick(kFixedFrame);
    if (game->hold && game->hold->Reached()) {
        game->held = true;
        // The step number matches a desktop run's --frames.
        std::printf("held at %s, step %d\n", game->hold->what().c_str(),
                    engine::Time::frameCount());
        std::fflush(stdout);
    }
    return game->held;
}

void Frame() {
    engine::Engine& engine = *game->engine;
    const double start = bench ? emscripten_get_now() : 0;
    engine::IRenderer* renderer = engine.backend().renderer;
    if (game->held) {
        // The same state drawn again, so the page always shows it.
        renderer->Render(engine);
    } else if (game->game.autoplay) {
        // Autoplayed runs repeat exactly, as on the desktop, and go faster
        // than the screen: a few fixed steps undrawn, then one drawn. The
        // touches they relay are polled by the step after, as in one step
        // an animation frame.
        struct : engine::IRenderer {
            void Render(engine::Engine&) override {}
        } static undrawn;
        engine.backend().renderer = &undrawn;
        const double until = emscripten_get_now() + kAutoplayStepMs;
        bool held = false;
        for (int i = 0; i < kAutoplayMaxSteps && emscripten_get_now() < until &&
                        !engine.quitRequested() && !held;
             ++i) {
            held = AutoplayStep(engine);
        }
        engine.backend().renderer = renderer;
        if (held) {
            renderer->Render(engine);
        } else {
            AutoplayStep(engine);
        }
    } else {
        engine.RunFrame();
    }
    game->backend.Present();
    if (bench) {
        glFinish();
        BenchFrame(emscripten_get_now() - start);
    }
    ++game->frame;
    if (game->frame == 1) {
        web::ReportFirstFrame();
    }
    if (!game->titleSeen && engine::FindObjectOfType<TitleViewController>()) {
        game->titleSeen = true;
        web::ReportTitle();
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
    // WebGL hides the renderer's name from the backend's own check.
    bo.antialiasing = web::SoftwareRenderer() ? engine::sdl::Antialiasing::EdgeFilter
                                              : engine::sdl::Antialiasing::Auto;
    if (!game->backend.Open(bo, error)) {
        return false;
    }
    engine::Log::Info("escape-room: " + game->backend.gl().driverDescription());

    engine::EngineOptions eo;
    eo.assetsRoot = "/assets";
    eo.language = game->launch.language.empty() ? web::BrowserLanguage() : game->launch.language;
    // An autoplayed run keeps its record apart from the player's, unless the
    // page asks it to keep it (keep=1).
    const bool scratch = game->game.autoplay && !web::QueryFlag("keep");
    game->settingsFile = scratch ? std::filesystem::path("/tmp/autoplay.json")
                                 : std::filesystem::path(kSaveFolder) / "settings.json";
    eo.settingsStorage = [file = game->settingsFile] {
        return std::make_unique<engine::web::WebSettingsStorage>(file);
    };
    game->engine = std::make_unique<engine::Engine>(eo, game->backend.backend());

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
        // The page goes on after the level: the result comes as in play.
        if (auto* player = engine::FindObjectOfType<Autoplayer>()) {
            player->quitWhenDone = false;
        }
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

// For the benchmark: switches every root object off (a blank frame in the
// same page) or back on, so the page can time animation frames of both.
extern "C" EMSCRIPTEN_KEEPALIVE void WebBlank(int blank) {
    static std::vector<engine::GameObject*> hidden;
    if (blank && hidden.empty()) {
        const std::vector<engine::Transform*> roots = game->engine->roots();
        for (engine::Transform* t : roots) {
            if (t->gameObject().activeSelf()) {
                hidden.push_back(&t->gameObject());
                t->gameObject().SetActive(false);
            }
        }
    } else if (!blank) {
        for (engine::GameObject* go : hidden) {
            go->SetActive(true);
        }
        hidden.clear();
    }
}

// For the benchmark: times the next `frames` frames, then as many blank
// ones, and prints both.
extern "C" EMSCRIPTEN_KEEPALIVE void WebBench(int frames) {
    bench = std::make_unique<FrameBench>();
    bench->frames = std::max(1, frames);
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
    if (const std::string hold = web::QueryValue("hold"); !hold.empty()) {
        const std::optional<PageHold::At> at = PageHold::Parse(hold);
        if (!at || !game->game.autoplay) {
            web::ReportFailure(at ? std::string("hold is for autoplay=1 runs")
                                  : "hold takes lock or result, not \"" + hold + "\"");
            return 2;
        }
        game->hold.emplace(*at);
    }
    web::MountSaves(kSaveFolder);  // calls WebStart when the saves are read
    return 0;
}
