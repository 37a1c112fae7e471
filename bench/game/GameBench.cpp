// The loading screen from its start to "READY!" at level 1 (the baseline)
// and level 100, in frames and milliseconds; and the memory a process holds
// after one level load against after fifty.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/All.h"
#include "game/GameComponents.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"

namespace {

struct Game {
    explicit Game(int level, int seed) {
        settings = std::filesystem::temp_directory_path() /
                   ("game-bench-" + std::to_string(::getpid()) + ".json");
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        o.settingsFile = settings;
        o.headlessScreen = {720, 1280, 320};
        o.language = "en";
        e = std::make_unique<engine::Engine>(o);
        engine::Log::SetQuiet(true);
        RegisterGameComponents();
        AdMobUtil::Reset();
        AdServices::InstallSimulated(AdsMode::None);
        engine::Instantiate(engine::Resources::Load<engine::Template>("Scenes/Game"));
        game = GameScript::Instance;
        game->gameLevel = level;
        game->genRoomSeed = seed;
        game->bootScreen = "Menu/LoadingMenu";
    }
    ~Game() {
        e.reset();
        AdMobUtil::Reset();
        AdServices::Reset();
        std::filesystem::remove(settings);
    }
    // Frames from the loading screen's first frame to READY.
    int LoadToReady() {
        int frames = 0;
        for (; frames < 100000; ++frames) {
            e->Tick(1.0f / 60.0f);
            auto* loading = engine::FindObjectOfType<LoadingViewController>();
            if (loading && loading->ready()) {
                break;
            }
        }
        return frames;
    }
    std::filesystem::path settings;
    std::unique_ptr<engine::Engine> e;
    GameScript* game = nullptr;
};

// The screen waits a second (60 frames) before it starts building.
constexpr int kStartDelayFrames = 60;

void LoadToReady(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    int frames = 0;
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<Game>(level, seed++);
        // Past the screen's one-second wait, which is not building.
        for (int i = 0; i < kStartDelayFrames; ++i) {
            g->e->Tick(1.0f / 60.0f);
        }
        state.ResumeTiming();
        frames += g->LoadToReady();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LoadToReady)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Rooms built one after another in one process, as a player going from
// level to level does: what stays behind grows the process.
void MemoryAfterLevelLoads(benchmark::State& state) {
    for (auto _ : state) {
        Game g(20, 1);
        auto load = [&](int seed) {
            g.game->genRoomSeed = seed;
            g.game->SetupRoomAsync();
            for (int i = 0; i < 100000 && g.game->UpdateRoomAsync() < 1; ++i) {
                g.e->Tick(1.0f / 60.0f);
            }
            g.e->Tick(1.0f / 60.0f);
        };
        load(1);
        const long afterOne = ResidentKiB();
        for (int seed = 2; seed <= 50; ++seed) {
            load(seed);
        }
        const long afterFifty = ResidentKiB();
        state.counters["KiB_after_1"] = static_cast<double>(afterOne);
        state.counters["KiB_after_50"] = static_cast<double>(afterFifty);
        state.counters["ratio"] = static_cast<double>(afterFifty) / static_cast<double>(afterOne);
    }
}
BENCHMARK(MemoryAfterLevelLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
