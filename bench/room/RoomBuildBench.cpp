// Building a level-100 room's scene from its dictionary, and the whole room
// (generation plus building), in the game's content, headless. The budget
// they are measured against is one 60 Hz frame; generation alone is the
// baseline of the same run.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/All.h"
#include "generator/Generater2.h"
#include "room/FocusableScript.h"
#include "room/OpenableScript.h"
#include "room/RoomScript.h"
#include "ui/tween/TweenTemplates.h"

namespace {

constexpr int kLevel = 100;

std::unique_ptr<engine::Engine> MakeEngine() {
    static const bool registered = [] {
        Kesto::UI::RegisterTweenTemplateTypes();
        RegisterRoomTypes();
        return true;
    }();
    (void)registered;
    engine::Log::SetQuiet(true);
    Generater2::SetLogSink([](const std::string&) {});
    engine::EngineOptions o;
    o.assetsRoot = KESTO_ASSETS_DIR;
    o.settingsFile = "/tmp/kesto_bench_room_settings.json";
    return std::make_unique<engine::Engine>(o);
}

// An empty scene and no room state left, outside the timing.
void ClearRoom(benchmark::State& state, engine::Engine& e) {
    state.PauseTiming();
    e.Clear();
    FocusableScript::Clear();
    OpenableScript::Clear();
    state.ResumeTiming();
}

size_t Objects(const engine::Engine& e) {
    size_t n = 0;
    for (engine::Transform* root : e.roots()) {
        n += root->gameObject().GetComponentsInChildren<engine::Transform>(true).size();
    }
    return n;
}

// The scene from a room dictionary made beforehand (the builder reloads the
// catalogue, as it does for every room).
void BM_BuildLevel100(benchmark::State& state) {
    auto e = MakeEngine();
    RoomScript warm;
    const auto room = Generater2::MakeRoomDictionary(kLevel, static_cast<int32_t>(state.range(0)));
    size_t objects = 0;
    for (auto _ : state) {
        ClearRoom(state, *e);
        RoomScript builder;
        UidTable table = builder.CreateRoom(room);
        benchmark::DoNotOptimize(table);
        state.PauseTiming();
        objects = Objects(*e);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_BuildLevel100)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Generation alone: the baseline.
void BM_GenerateLevel100(benchmark::State& state) {
    auto e = MakeEngine();
    RoomScript loaded;
    int32_t seed = 1;
    for (auto _ : state) {
        auto room = Generater2::MakeRoomDictionary(kLevel, seed++);
        benchmark::DoNotOptimize(room);
    }
}
BENCHMARK(BM_GenerateLevel100)->Unit(benchmark::kMillisecond);

// The whole room: generation, then the scene.
void BM_GenerateAndBuildLevel100(benchmark::State& state) {
    auto e = MakeEngine();
    int32_t seed = 1;
    for (auto _ : state) {
        ClearRoom(state, *e);
        RoomScript builder;
        auto room = Generater2::MakeRoomDictionary(kLevel, seed++);
        UidTable table = builder.CreateRoom(room);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_GenerateAndBuildLevel100)->Unit(benchmark::kMillisecond);

}  // namespace
