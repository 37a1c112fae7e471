// escape-room: the game in a window (SDL2 and OpenGL).

// On phones SDL starts the program through its own entry point and renames
// main for it; that takes SDL.h in the file that defines main.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppPaths.h"
#include "app/devtools/RoomViewer.h"
#include "app/devtools/Showroom.h"
#include "app/devtools/WidgetGallery.h"
#include "app/escape_room/GameLaunch.h"
#include "app/escape_room/LaunchOptions.h"
#include "app/escape_room/TerminateRequest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/resources/Template.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/InputScript.h"
#include "engine/sdl/Screenshot.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlPlatform.h"
#include "menus/SettingsMenu.h"
#include "menus/SettingsOptions.h"
#include "room/RoomScript.h"
#include "room/SceneDump.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/TweenTemplates.h"

namespace {

constexpr float kScriptedFrame = 1.0f / 60.0f;
// Without vsync an interactive run would spin a core; this caps it.
constexpr double kMinFrameSeconds = 1.0 / 144.0;

// --view-room and --dump-scene.
ViewerOptions viewerOptions;

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "escape-room: %s\n", message.c_str());
    return code;
}

engine::sdl::SdlBackendOptions WindowOptions(const LaunchOptions& o,
                                             const std::filesystem::path& assets) {
    engine::sdl::SdlBackendOptions bo;
    bo.window.width = o.width;
    bo.window.height = o.height;
    bo.window.hidden = o.hidden;
    // Automated runs go as fast as they can.
    bo.window.vsync = !o.frames && o.script.empty();
    bo.samples = o.samples;
    bo.antialiasing = o.antialiasing == "msaa"     ? engine::sdl::Antialiasing::Multisample
                      : o.antialiasing == "filter" ? engine::sdl::Antialiasing::EdgeFilter
                      : o.antialiasing == "off"    ? engine::sdl::Antialiasing::Off
                                                   : engine::sdl::Antialiasing::Auto;
    bo.audio = !o.mute;
    bo.assetsRoot = assets;
    return bo;
}

engine::EngineOptions EngineOptionsFor(const LaunchOptions& o, const GameOptions& g,
                                       const std::filesystem::path& assets) {
    engine::EngineOptions eo;
    eo.assetsRoot = assets;
    eo.language = o.language;
    if (g.autoplay) {
        eo.settingsStorage = AutoplaySettings;
    }
    return eo;
}

// The player's stored choices first; the command line wins over them for
// this run without changing what is stored.
void ApplySettings(const LaunchOptions& o, engine::Engine& engine) {
    // A given seed makes the visuals' random source repeat too.
    if (o.seed) {
        engine::Random::InitState(*o.seed);
    }
    SettingsOptions::ApplyStored();
    if (o.colourFilter) {
        engine.renderSettings.colourFilter = *o.colourFilter;
    }
}

void RegisterTypes(const LaunchOptions& o, const GameOptions& g) {
    // Thing templates carry tweens (a lock's "Unlock").
    Kesto::UI::RegisterTweenTemplateTypes();
    Kesto::UI::RegisterScreenComponents();
    RegisterSettingsMenu();
    RegisterShowroom();
    RegisterRoomTypes();
    RegisterWidgetGallery();
    RegisterGameTypes();
    PrepareGame(g);
    ShowroomScript::launchLevel = o.level;
    ShowroomScript::launchSeed = o.seed;
}

// The room viewer, or the scene of --scene; a content folder without the
// game's scene opens the showroom. False (and a message) when it cannot open.
bool OpenFirstScene(const LaunchOptions& o, const GameOptions& g, engine::Engine& engine,
                    std::string* error) {
    if (viewerOptions.viewRoom) {
        return OpenRoomViewer(o.level, o.seed, viewerOptions, error);
    }
    std::string scenePath = o.scene;
    if (scenePath.empty()) {
        scenePath = engine.resources().Locate<engine::Template>("Scenes/Game").empty()
                        ? "Scenes/Showroom"
                        : "Scenes/Game";
    }
    const auto scene = engine::Resources::Load<engine::Template>(scenePath);
    if (!scene || !engine::Instantiate(scene)) {
        *error = "cannot open the scene " + scenePath + " (see the log above)";
        return false;
    }
    return scenePath != "Scenes/Game" || ConfigureGame(o, g, error);
}

// Runs frames until the game quits, the script ends or --frames are done;
// returns how many ran.
int RunFrames(const LaunchOptions& o, const GameOptions& g, engine::Engine& engine,
              engine::sdl::SdlBackend& backend) {
    engine::sdl::SdlInput& input = backend.input();
    const bool fixedStep = o.frames.has_value() || !o.script.empty() || g.autoplay;
    const bool wantShot = !o.screenshot.empty();
    // Reading a frame back is slow: only the last one when it is known,
    // every one when the run may end sooner (a quit, a script).
    backend.renderer().SetCapture(wantShot && (!o.frames || !o.script.empty()));
    int frame = 0;
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        if (wantShot && o.frames && frame == *o.frames - 1) {
            backend.renderer().SetCapture(true);
        }
        input.SetFrame(frame, frame * static_cast<double>(kScriptedFrame));
        if (TakeTerminateRequest()) {
            engine::Application::Quit();
        }
        if (fixedStep) {
            engine.Tick(kScriptedFrame);
        } else {
            engine.RunFrame();
        }
        backend.Present();
        ++frame;
        if (engine.quitRequested() || input.scriptQuit() || (o.frames && frame >= *o.frames)) {
            return frame;
        }
        if (!fixedStep) {
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (spent < kMinFrameSeconds) {
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(kMinFrameSeconds - spent));
            }
        }
    }
}

// The scene description and the screenshot the options ask for after the
// last frame; false (and a message) when one cannot be written.
bool WriteResults(const LaunchOptions& o, engine::sdl::SdlBackend& backend, int frame,
                  std::string* error) {
    if (!viewerOptions.dumpScene.empty()) {
        if (!WriteSceneDump(viewerOptions.dumpScene, error)) {
            return false;
        }
        engine::Log::Info("escape-room: described the scene in " + viewerOptions.dumpScene);
    }
    if (!o.screenshot.empty()) {
        const engine::sdl::Bitmap& shot = backend.renderer().lastFrame();
        if (!engine::sdl::WritePng(o.screenshot, shot, error)) {
            return false;
        }
        engine::Log::Info("escape-room: wrote " + o.screenshot + " (" + std::to_string(shot.width) +
                          "x" + std::to_string(shot.height) + ", frame " + std::to_string(frame) +
                          ")");
    }
    return true;
}

int Run(const LaunchOptions& o, const GameOptions& g) {
    const std::filesystem::path assets =
        o.assets.empty() ? DefaultAssetsFolder() : std::filesystem::path(o.assets);
    if (!std::filesystem::is_directory(assets)) {
        return Fail("content folder " + assets.string() + " not found");
    }
    engine::sdl::SdlBackend backend;
    std::string error;
    if (!backend.Open(WindowOptions(o, assets), &error)) {
        return Fail(error);
    }
    engine::Log::Info("escape-room: " + backend.gl().driverDescription());
    engine::Engine engine(EngineOptionsFor(o, g, assets), backend.backend());
    InstallTerminateRequest();
    ApplySettings(o, engine);
    RegisterTypes(o, g);
    if (!OpenFirstScene(o, g, engine, &error)) {
        return Fail(error);
    }
    if (!o.script.empty()) {
        try {
            backend.input().SetScript(engine::sdl::InputScript::Load(o.script));
        } catch (const engine::sdl::ScriptError& e) {
            return Fail(e.what(), 2);
        }
    }
    const int frames = RunFrames(o, g, engine, backend);
    if (!WriteResults(o, backend, frames, &error)) {
        return Fail(error);
    }
    return GameExitCode(0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    GameOptions game;
    if (!TakeViewerOptions(args, viewerOptions, &error) || !TakeGameOptions(args, game, &error)) {
        std::fprintf(stderr, "escape-room: %s\n", error.c_str());
        return 2;
    }
    const auto options = ParseLaunchOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "escape-room: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(LaunchUsage().c_str(), stdout);
        std::fputs(ViewerUsage().c_str(), stdout);
        std::fputs(GameUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(VersionText("escape-room", options->assets).c_str(), stdout);
        return 0;
    }
    if (options->storeDump) {
        return DumpStore(engine::SettingsStore::DefaultPath(), stdout, stderr);
    }
    if (game.monkey) {
        return RunMonkeyPlayer(*options, game);
    }
    if (game.autoplay && game.headless) {
        return RunHeadlessAutoplay(*options, game);
    }
    return Run(*options, game);
}
