// UI particles without a window: 2000 live particles stepped and meshed, as
// one frame needs (goal: under 0.5 ms), and a headless UI frame with and
// without them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "ParticleField.h"
#include "engine/All.h"
#include "ui/widgets/UiParticles.h"

namespace {

constexpr int kParticles = 2000;
constexpr float kFrame = 1.0f / 60.0f;

// The base step made callable.
class SteppedParticles : public Kesto::UI::uGuiParticleBase {
  public:
    void Step() { Update(); }
};

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.assetsRoot = KESTO_ASSETS_DIR;
    o.settingsFile = std::filesystem::temp_directory_path() / "kesto-widgets-bench-settings.json";
    o.headlessScreen = {720, 1280, 326};
    return o;
}

// A full-screen particle layer of `count` particles that outlive the run,
// spread over the screen, turning, growing and fading, cycling sprites.
SteppedParticles* MakeLayer(int count) {
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::GameObject::CreateUI("Particles", &canvas->transform());
    go->rectTransform()->SetSizeDelta({720, 1280});
    auto* layer = go->AddComponent<SteppedParticles>();
    layer->divide = 4;
    FillParticleField(*layer, count, 1);
    return layer;
}

void BM_StepAndMesh2000(benchmark::State& state) {
    engine::Engine engine(Options());
    SteppedParticles* layer = MakeLayer(kParticles);
    engine.Tick(kFrame);
    std::vector<engine::UIVertex> mesh;
    for (auto _ : state) {
        layer->Step();
        layer->BuildMesh(mesh);
        benchmark::DoNotOptimize(mesh.data());
    }
    state.counters["live"] = static_cast<double>(layer->particles().size());
    state.counters["vertices"] = static_cast<double>(mesh.size());
}
BENCHMARK(BM_StepAndMesh2000)->Unit(benchmark::kMillisecond);

// A whole headless frame of a canvas holding the layer (the particles' step,
// the canvas collecting every mesh in world space), with 0 particles as the
// baseline.
void BM_HeadlessUiFrame(benchmark::State& state) {
    engine::Engine engine(Options());
    engine.headless().renderer.collectUi = true;
    MakeLayer(static_cast<int>(state.range(0)));
    engine.Tick(kFrame);
    for (auto _ : state) {
        engine.Tick(kFrame);
    }
    state.counters["ui_vertices"] = static_cast<double>(engine.headless().renderer.uiVertices);
}
BENCHMARK(BM_HeadlessUiFrame)->Arg(0)->Arg(kParticles)->Unit(benchmark::kMillisecond);

}  // namespace
