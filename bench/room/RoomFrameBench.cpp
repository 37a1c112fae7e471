// Frame time of a level-100 room in the real window at 720 x 1280 (the room
// viewer's scene: the room, its light, the slot bar), next to a blank frame
// (a camera clearing the screen) measured in the same run, with the main
// thread's CPU time per frame. Mesa's software renderer in a virtual X
// display draws both (the program starts one with xvfb-run when it is not
// already in one).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/devtools/RoomViewer.h"
#include "bench/engine/sdl/VirtualDisplay.h"
#include "engine/All.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "room/RoomScript.h"
#include "ui/tween/TweenTemplates.h"

namespace {

double g_blankMedian = 0;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Frames(benchmark::State& state, bool room) {
    engine::sdl::SdlBackend backend([](bool, const std::string&) {});
    engine::sdl::SdlBackendOptions options;
    options.window.width = 720;
    options.window.height = 1280;
    options.window.vsync = false;
    options.audio = false;
    options.assetsRoot = KESTO_ASSETS_DIR;
    std::string error;
    if (!backend.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::EngineOptions eo;
    eo.assetsRoot = KESTO_ASSETS_DIR;
    eo.settingsFile = "/tmp/kesto_bench_room_frame_settings.json";
    engine::Engine engine(eo, backend.backend());
    static const bool registered = [] {
        Kesto::UI::RegisterTweenTemplateTypes();
        RegisterRoomTypes();
        return true;
    }();
    (void)registered;
    if (room) {
        ViewerOptions vo;
        vo.viewRoom = true;
        if (!OpenRoomViewer(100, 1u, vo, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    } else {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }
    for (int warm = 0; warm < 30; ++warm) {
        engine.Tick(1.0f / 60.0f);
        backend.Present();
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadSeconds();
        engine.Tick(1.0f / 60.0f);
        backend.Present();
        cpu.push_back((ThreadSeconds() - c0) * 1000);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    const double median = Median(wall);
    state.counters["median_ms"] = median;
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["meshes_drawn"] = backend.renderer().stats().meshes;
    if (!room) {
        g_blankMedian = median;
    } else if (g_blankMedian > 0) {
        state.counters["x_blank"] = median / g_blankMedian;
    }
    state.SetLabel(backend.gl().driverDescription());
}

void BM_BlankFrame(benchmark::State& state) {
    Frames(state, false);
}
void BM_Level100Frame(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_BlankFrame)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level100Frame)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::EnsureVirtualDisplay(argc, argv);
    engine::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
