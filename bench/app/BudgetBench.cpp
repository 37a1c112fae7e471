// bench_budgets [--runs N] [--phases blank,title,level,autoplay]: what the
// game costs a phone-sized machine, each figure beside a baseline measured in
// the same run (medians over N runs, 3 by default; each run's play and blank
// frame are printed too, since the blank frame's cost varies between runs),
// in a 720 x 1280 window of Mesa's software renderer in a virtual display.
// Every phase runs in a process of its own, so resident memory and caches of
// one do not flow into the next. KESTO_BENCH_PLAY_FRAMES sets how many play
// frames are measured (240), for a profiler to see more of them.
//
// - frame: main-thread CPU of a level-100 play frame against a blank frame's
//   (a window whose only camera clears it); a frame that asks for the same
//   picture as the one before is a copy of it, so the frames that were drawn
//   are shown apart too
// - memory: resident memory in level-100 play against the title's, and the
//   bytes the glyph atlases hold (in memory and as textures)
// - start: the worst main-thread frame from pressing Start to the first
//   playable frame at level 100 (and, for the record, of the loading before
//   and of the frames showing READY, which prepare play)
// - filter: rasteriser CPU (all threads but the main one) of a level-100 frame
//   with the colour-vision filter against one without it, idle (the 3D layer
//   mostly kept from the frame before) and with the view changing every frame
// - autoplay: the headless autoplayer's time for a level-100 room, and its
//   cost a frame against the game's own headless play frame
// - startup: time to the title's first frame, and how much of it is shader
//   compilation (the first frame of a blank window)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/devtools/Showroom.h"
#include "app/devtools/WidgetGallery.h"
#include "app/escape_room/GameLaunch.h"
#include "bench/engine/sdl/VirtualDisplay.h"
#include "engine/All.h"
#include "engine/resources/Template.h"
#include "engine/sdl/FontAtlas.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlFonts.h"
#include "game/GamePlayViewController.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "menus/SettingsMenu.h"
#include "room/RoomScript.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/TweenTemplates.h"

namespace {

using Figures = std::map<std::string, double>;

double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// One frame's cost: main-thread CPU, and CPU of every other thread (the
// software rasteriser's), in milliseconds.
struct FrameCost {
    double main = 0;
    double others = 0;
};

struct Window {
    engine::sdl::SdlBackend backend{[](bool, const std::string&) {}};
    std::unique_ptr<engine::Engine> engine;
    std::filesystem::path settings;

    ~Window() {
        engine.reset();
        if (!settings.empty()) {
            std::error_code ignored;
            std::filesystem::remove(settings, ignored);
        }
    }

    bool Open() {
        engine::sdl::SdlBackendOptions options;
        options.window.width = 720;
        options.window.height = 1280;
        options.window.vsync = false;
        options.audio = false;
        options.assetsRoot = KESTO_ASSETS_DIR;
        std::string error;
        if (!backend.Open(options, &error)) {
            std::fprintf(stderr, "bench_budgets: %s\n", error.c_str());
            return false;
        }
        engine::EngineOptions eo;
        eo.assetsRoot = KESTO_ASSETS_DIR;
        eo.language = "ja";
        settings = std::filesystem::temp_directory_path() /
                   ("bench-budgets-" + std::to_string(::getpid()) + ".json");
        eo.settingsFile = settings;
        engine = std::make_unique<engine::Engine>(eo, backend.backend());
        return true;
    }

    FrameCost Frame() {
        const double m0 = Now(CLOCK_THREAD_CPUTIME_ID);
        const double p0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        engine->Tick(1.0f / 60.0f);
        backend.Present();
        const double m = Now(CLOCK_THREAD_CPUTIME_ID) - m0;
        const double p = Now(CLOCK_PROCESS_CPUTIME_ID) - p0;
        return {m, std::max(0.0, p - m)};
    }

    // Glyph atlas bytes: each image is held in memory and once more as a texture.
    double AtlasMiB() {
        double bytes = 0;
        for (uint64_t id = 1; auto* atlas = backend.fonts().AtlasById(id); ++id) {
            bytes += 2.0 * static_cast<double>(atlas->bytes());
        }
        return bytes / (1024.0 * 1024.0);
    }
};

bool OpenGame(std::optional<int> level) {
    Kesto::UI::RegisterTweenTemplateTypes();
    Kesto::UI::RegisterScreenComponents();
    RegisterSettingsMenu();
    RegisterShowroom();
    RegisterRoomTypes();
    RegisterWidgetGallery();
    RegisterGameTypes();
    GameOptions g;
    g.ads = "ready";
    PrepareGame(g);
    const auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
    if (!scene || !engine::Instantiate(scene)) {
        std::fprintf(stderr, "bench_budgets: cannot open the game scene\n");
        return false;
    }
    LaunchOptions o;
    o.level = level;
    o.seed = 1;
    std::string error;
    if (!ConfigureGame(o, g, &error)) {
        std::fprintf(stderr, "bench_budgets: %s\n", error.c_str());
        return false;
    }
    return true;
}

void Blank(Figures& out) {
    Window w;
    const double t0 = WallMs();
    if (!w.Open()) {
        return;
    }
    const double opened = WallMs();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    const double first = w.Frame().main;
    out["startup_open_ms"] = opened - t0;
    out["startup_blank_first_frame_ms"] = first;
    for (int i = 0; i < 30; ++i) {
        w.Frame();
    }
    std::vector<double> main;
    std::vector<double> others;
    for (int i = 0; i < 240; ++i) {
        const FrameCost c = w.Frame();
        main.push_back(c.main);
        others.push_back(c.others);
    }
    out["blank_main_ms"] = Median(main);
    out["blank_raster_ms"] = Median(others);
}

void Title(Figures& out) {
    const double t0 = WallMs();
    Window w;
    if (!w.Open() || !OpenGame(std::nullopt)) {
        return;
    }
    w.Frame();
    out["startup_title_first_frame_ms"] = WallMs() - t0;
    std::vector<double> main;
    for (int i = 0; i < 300; ++i) {
        const FrameCost c = w.Frame();
        if (i >= 180) {
            main.push_back(c.main);
        }
    }
    out["title_main_ms"] = Median(main);
    out["title_rss_mib"] = ResidentMiB();
    out["title_atlas_mib"] = w.AtlasMiB();
}

void Level(Figures& out) {
    Window w;
    if (!w.Open() || !OpenGame(100)) {
        return;
    }
    LoadingViewController* loading = nullptr;
    double loadingWorst = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        loadingWorst = std::max(loadingWorst, w.Frame().main);
        loading = engine::FindObjectOfType<LoadingViewController>();
        if (loading && loading->ready() &&
            Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
            break;
        }
    }
    if (!loading || !loading->ready()) {
        std::fprintf(stderr, "bench_budgets: the level-100 room did not load\n");
        return;
    }
    // Waiting for the player to press Start, while the screen prepares play.
    const bool trace = std::getenv("KESTO_BENCH_TRACE") != nullptr;
    double readyWorst = 0;
    for (int i = 0; i < 30; ++i) {
        const double ms = w.Frame().main;
        if (trace) {
            std::fprintf(stderr, "ready frame %d: %.2f ms\n", i, ms);
        }
        readyWorst = std::max(readyWorst, ms);
    }
    // The tap on Start belongs to the first frame of the span.
    const double tap0 = Now(CLOCK_THREAD_CPUTIME_ID);
    loading->OnStart();
    double tap = Now(CLOCK_THREAD_CPUTIME_ID) - tap0;
    double startWorst = 0;
    int startFrames = 0;
    for (int i = 0; i < 600; ++i) {
        const double at = Now(CLOCK_MONOTONIC);
        const double ms = w.Frame().main + tap;
        tap = 0;
        if (trace) {
            std::fprintf(stderr, "start frame %d: %.2f ms (%.6f..%.6f s)\n", i, ms, at * 1e-3,
                         Now(CLOCK_MONOTONIC) * 1e-3);
        }
        startWorst = std::max(startWorst, ms);
        ++startFrames;
        auto* play = engine::FindObjectOfType<GamePlayViewController>();
        if (play && play->playing && Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
            break;
        }
    }
    out["loading_worst_main_ms"] = loadingWorst;
    out["ready_worst_main_ms"] = readyWorst;
    out["start_worst_main_ms"] = startWorst;
    out["start_frames"] = startFrames;
    for (int i = 0; i < 120; ++i) {
        w.Frame();
    }
    std::vector<double> main;
    std::vector<double> others;
    const int reused = w.backend.gl().scenesReused();
    const int copied = w.backend.gl().framesCopied();
    // More play frames for a profiler to see.
    const char* frames = std::getenv("KESTO_BENCH_PLAY_FRAMES");
    const int playFrames = frames != nullptr ? std::max(1, std::atoi(frames)) : 240;
    // Frames that changed are drawn, the others copied from the frame before.
    std::vector<double> drawn;
    for (int i = 0; i < playFrames; ++i) {
        const int before = w.backend.gl().framesCopied();
        const FrameCost c = w.Frame();
        main.push_back(c.main);
        others.push_back(c.others);
        if (w.backend.gl().framesCopied() == before) {
            drawn.push_back(c.main);
        }
    }
    out["play_drawn_main_ms"] = Median(drawn);
    out["play_raster_ms"] = Median(others);
    out["play_scenes_reused"] = w.backend.gl().scenesReused() - reused;
    out["play_frames_copied"] = w.backend.gl().framesCopied() - copied;
    out["play_main_ms"] = Median(main);
    out["play_rss_mib"] = ResidentMiB();
    out["play_atlas_mib"] = w.AtlasMiB();
    // With and without the colour filter in turn, so both see the same load.
    const engine::ColourFilter filter{engine::ColourDeficiency::Deuteranopia, 0.7f};
    std::vector<double> plain;
    std::vector<double> filtered;
    for (int i = 0; i < 120; ++i) {
        w.engine->renderSettings.colourFilter = {};
        plain.push_back(w.Frame().others);
        w.engine->renderSettings.colourFilter = filter;
        filtered.push_back(w.Frame().others);
    }
    out["filter_off_raster_ms"] = Median(plain);
    out["filter_on_raster_ms"] = Median(filtered);
    // The same while the view changes a hair every frame (its far plane, out
    // of sight), so the 3D layer is drawn and smoothed anew each time instead
    // of kept from the frame before.
    plain.clear();
    filtered.clear();
    if (engine::Camera* camera = engine::Camera::main()) {
        const float far = camera->farClipPlane;
        const int drawn = w.backend.gl().scenesDrawn();
        for (int i = 0; i < 120; ++i) {
            w.engine->renderSettings.colourFilter = {};
            camera->farClipPlane = far + 0.01f;
            plain.push_back(w.Frame().others);
            w.engine->renderSettings.colourFilter = filter;
            camera->farClipPlane = far;
            filtered.push_back(w.Frame().others);
        }
        out["filter_redrawn_scenes"] = w.backend.gl().scenesDrawn() - drawn;
    }
    out["filter_redrawn_off_raster_ms"] = Median(plain);
    out["filter_redrawn_on_raster_ms"] = Median(filtered);
}

void Autoplay(Figures& out) {
    const auto settings = std::filesystem::temp_directory_path() /
                          ("bench-budgets-autoplay-" + std::to_string(::getpid()) + ".json");
    auto run = [&](bool autoplay, int maxFrames, double* ms, int* frames) {
        engine::EngineOptions eo;
        eo.assetsRoot = KESTO_ASSETS_DIR;
        eo.language = "en";
        eo.settingsFile = settings;
        eo.headlessScreen = {720, 1280, 320};
        engine::Engine engine(eo);
        RegisterGameTypes();
        GameOptions g;
        g.autoplay = autoplay;
        PrepareGame(g);
        const auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        if (!scene || !engine::Instantiate(scene)) {
            return false;
        }
        LaunchOptions o;
        o.level = 100;
        o.seed = 1;
        std::string error;
        if (!ConfigureGame(o, g, &error)) {
            return false;
        }
        GamePlayViewController* play = nullptr;
        if (!autoplay) {
            // The game's own play frames: load, press Start, then idle.
            for (int i = 0; i < 60 * 60 && !play; ++i) {
                engine.Tick(1.0f / 60.0f);
                auto* loading = engine::FindObjectOfType<LoadingViewController>();
                if (loading && loading->ready() &&
                    Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
                    loading->OnStart();
                    for (int k = 0; k < 120; ++k) {
                        engine.Tick(1.0f / 60.0f);
                    }
                    play = engine::FindObjectOfType<GamePlayViewController>();
                }
            }
        }
        const double t0 = WallMs();
        int n = 0;
        for (; n < maxFrames && !engine.quitRequested(); ++n) {
            engine.Tick(1.0f / 60.0f);
            if (autoplay && GameExitCode(-1) >= 0) {
                break;
            }
        }
        *ms = WallMs() - t0;
        *frames = n;
        AdMobUtil::Reset();
        AdServices::Reset();
        return true;
    };
    engine::Log::SetQuiet(true);
    double autoMs = 0;
    int autoFrames = 0;
    double idleMs = 0;
    int idleFrames = 0;
    if (run(true, 60 * 60 * 60, &autoMs, &autoFrames) && run(false, 1200, &idleMs, &idleFrames)) {
        out["autoplay_ms"] = autoMs;
        out["autoplay_frames"] = autoFrames;
        out["autoplay_frame_ms"] = autoFrames > 0 ? autoMs / autoFrames : 0;
        out["headless_play_frame_ms"] = idleFrames > 0 ? idleMs / idleFrames : 0;
        out["autoplay_escaped"] = GameExitCode(1) == 0 ? 1 : 0;
    }
    std::filesystem::remove(settings);
}

// Runs one phase in a child process and reads back what it found.
Figures InChild(const std::function<void(Figures&)>& phase) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Log::SetQuiet(true);
        Figures f;
        phase(f);
        FILE* out = fdopen(fds[1], "w");
        for (const auto& [k, v] : f) {
            std::fprintf(out, "%s %.6f\n", k.c_str(), v);
        }
        std::fclose(out);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    FILE* in = fdopen(fds[0], "r");
    char key[128];
    double value = 0;
    while (std::fscanf(in, "%127s %lf", key, &value) == 2) {
        f[key] = value;
    }
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    // --phases blank,level runs only those (the frame goal needs both).
    std::string phases = "blank,title,level,autoplay";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::string(argv[i]) == "--phases" && i + 1 < argc) {
            phases = argv[++i];
        }
    }
    if (std::getenv("KESTO_BENCH_ONLY_LEVEL") != nullptr) {
        phases = "level";
    }
    const std::pair<const char*, void (*)(Figures&)> named[] = {
        {"blank", Blank}, {"title", Title}, {"level", Level}, {"autoplay", Autoplay}};
    bench::EnsureVirtualDisplay(argc, argv);
    std::map<std::string, std::vector<double>> all;
    for (int r = 0; r < runs; ++r) {
        for (const auto& [name, phase] : named) {
            if (("," + phases + ",").find("," + std::string(name) + ",") == std::string::npos) {
                continue;
            }
            for (const auto& [k, v] : InChild(phase)) {
                all[k].push_back(v);
            }
        }
        // Each run's frame figures, so the spread of the blank baseline shows.
        if (all["play_main_ms"].size() == static_cast<size_t>(r + 1) &&
            all["blank_main_ms"].size() == static_cast<size_t>(r + 1)) {
            const double play = all["play_main_ms"].back();
            const double blank = all["blank_main_ms"].back();
            std::printf("run %d: play L100 main %.3f ms, blank main %.3f ms, ratio %.2f\n", r + 1,
                        play, blank, blank > 0 ? play / blank : 0.0);
            std::fflush(stdout);
        }
    }
    auto m = [&](const std::string& k) { return Median(all[k]); };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("bench_budgets: medians of %d runs\n", runs);
    std::printf("%-48s %10s %10s %8s %8s\n", "goal", "figure", "baseline", "ratio", "goal");
    auto row = [&](const char* name, double v, double base, const char* goal) {
        std::printf("%-48s %10.3f %10.3f %8.3f %8s\n", name, v, base, ratio(v, base), goal);
    };
    row("frame: play L100 main ms / blank main ms", m("play_main_ms"), m("blank_main_ms"), "<=6");
    row("frame, drawn (not copied) play frames / blank", m("play_drawn_main_ms"),
        m("blank_main_ms"), "");
    row("memory: play L100 RSS MiB / title RSS MiB", m("play_rss_mib"), m("title_rss_mib"),
        "<=1.25");
    row("memory: glyph atlases MiB (L100) / 16 MiB", m("play_atlas_mib"), 16, "<=1");
    row("start: worst main ms Start..playable / 16 ms", m("start_worst_main_ms"), 16, "<=1");
    row("filter: raster ms with / without", m("filter_on_raster_ms"), m("filter_off_raster_ms"),
        "<=1.2");
    row("filter, 3D redrawn each frame: with / without", m("filter_redrawn_on_raster_ms"),
        m("filter_redrawn_off_raster_ms"), "<=1.2");
    row("autoplay: ms a frame / headless play frame", m("autoplay_frame_ms"),
        m("headless_play_frame_ms"), "");
    row("startup: title first frame ms / blank window", m("startup_title_first_frame_ms"),
        m("startup_open_ms") + m("startup_blank_first_frame_ms"), "");
    std::printf("\nother figures (medians):\n");
    for (const auto& [k, v] : all) {
        std::printf("  %-34s %10.3f\n", k.c_str(), Median(v));
    }
    return 0;
}
