// What 2000 UI particles cost in the real window: frames of a screen of UI
// (backdrop, panels, labels) at 720 x 1280 drawn by Mesa's software renderer
// in a virtual display, without the particle layer and then with it
// (textured, additive, stepped and meshed every frame), in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ParticleField.h"
#include "bench/engine/sdl/VirtualDisplay.h"
#include "engine/All.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "ui/widgets/UiParticles.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr int kParticles = 2000;
constexpr int kFrames = 200;

// Both anchors are set to the same point, so the size delta is the object's full size and not a
// margin added to a stretched parent. Returns `go` so that creation and placing fit in one
// expression.
GameObject* Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 at) {
    auto* rt = go->rectTransform();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return go;
}

// A menu-like screen: a backdrop, six panels, a dozen labels.
GameObject* BuildScreen() {
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* back = Place(GameObject::CreateUI("Backdrop", &canvas->transform()), {0.5f, 0.5f},
                       {720, 1280}, {0, 0});
    back->AddComponent<engine::Image>()->color = Color{0.09f, 0.1f, 0.16f, 1};
    for (int i = 0; i < 6; ++i) {
        // Panels hang from the top centre at y = -120, -300, ... -1020. At 150 high and 180 apart
        // they leave gaps of 30.
        auto* panel = Place(GameObject::CreateUI("Panel", &canvas->transform()), {0.5f, 1},
                            {620, 150}, {0, -120.0f - 180.0f * static_cast<float>(i)});
        panel->AddComponent<engine::Image>()->color = Color{0.3f, 0.4f, 0.7f, 0.8f};
    }
    const char* words[] = {"LEVEL 12", "ステージ選択", "ヒント ×3", "残り時間 4:32"};
    for (int i = 0; i < 12; ++i) {
        // Even labels go to x = -150 and odd ones to x = 150. Each is 300 wide, so the two columns
        // meet at the centre without overlapping. Rows step down by 90, from -120 to -1110.
        auto* label =
            Place(GameObject::CreateUI("Label", &canvas->transform()), {0.5f, 1}, {300, 50},
                  {(i % 2 ? 150.0f : -150.0f), -120.0f - 90.0f * static_cast<float>(i)});
        auto* text = label->AddComponent<engine::Text>();
        text->text = words[i % 4];
        text->fontSize = 30;
    }
    return canvas;
}

// Adds the layer as the canvas's last child, after the whole screen has been built. The fixed seed
// gives the same particle field on each run.
Kesto::UI::uGuiParticleBase* BuildParticles(GameObject* canvas) {
    auto* go = Place(GameObject::CreateUI("Particles", &canvas->transform()), {0.5f, 0.5f},
                     {720, 1280}, {0, 0});
    auto* layer = go->AddComponent<Kesto::UI::uGuiParticleBase>();
    layer->texture = engine::Resources::Load<engine::Texture>("Textures/Sparkles");
    layer->material = engine::Resources::Load<engine::Material>("Materials/UIAdditive");
    layer->divide = 4;
    FillParticleField(*layer, kParticles, 3);
    return layer;
}

// Takes a copy, so sorting leaves the caller's samples in order. With 200 samples it returns index
// 100, the upper of the two middle values, and with none it returns 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The results are the counters: the time the library reports covers the whole alternating
// sequence. One iteration draws 4 rounds × 2 states × (10 + 50) = 480 frames, of which 200 per
// state are kept.
void BM_ParticleFrameCost(benchmark::State& state) {
    engine::sdl::SdlBackend backend([](bool, const std::string&) {});
    engine::sdl::SdlBackendOptions options;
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
    // Needs the backend already open. Being declared after it, the engine is also destroyed before
    // it.
    engine::Engine engine(eo, backend.backend());
    GameObject* canvas = BuildScreen();
    Kesto::UI::uGuiParticleBase* layer = BuildParticles(canvas);
    // Times the tick and the present together. Vsync is off, so waiting for the display's refresh
    // should not hide the drawing cost.
    auto frame = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Tick(1.0f / 60.0f);
        backend.Present();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    std::vector<double> without, with;
    for (auto _ : state) {
        // Alternating runs of frames, so both see the same machine load.
        for (int round = 0; round < 4; ++round) {
            layer->gameObject().SetActive(false);
            // Ten untimed frames after each switch keep the cost of turning the layer on or off
            // out of the samples.
            for (int i = 0; i < 10; ++i)
                frame();
            for (int i = 0; i < kFrames / 4; ++i)
                without.push_back(frame());
            layer->gameObject().SetActive(true);
            for (int i = 0; i < 10; ++i)
                frame();
            for (int i = 0; i < kFrames / 4; ++i)
                with.push_back(frame());
        }
    }
    const double a = Median(without);
    const double b = Median(with);
    state.counters["without_ms"] = a;
    state.counters["with_ms"] = b;
    // A zero median would make the division meaningless, so the ratio is then reported as 0.
    state.counters["ratio"] = a > 0 ? b / a : 0;
    state.counters["particles"] = static_cast<double>(layer->particles().size());
    state.SetLabel(backend.gl().driverDescription());
}
BENCHMARK(BM_ParticleFrameCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Comes first because opening the backend's window needs a display.
    bench::EnsureVirtualDisplay(argc, argv);
    engine::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
