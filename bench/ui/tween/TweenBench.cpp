/*
 * Measures what 10 000 playing position tweens cost, once through a whole engine frame and once by
 * calling each tween's step directly. Both benchmarks build an engine, create the tweens and tick
 * once before the timed loop, so the loop meets tweens already under way. The difference between
 * the two results is roughly the frame loop's share.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/tween/TweenKinds.h"

namespace {

using Kesto::UI::Tween;
using Kesto::UI::TweenPosition;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.assetsRoot = KESTO_ASSETS_DIR;
    o.settingsFile = std::filesystem::temp_directory_path() / "kesto-tween-bench-settings.json";
    return o;
}

// 10 000 looping position tweens, one per object, all playing.
std::vector<Tween*> MakePlayingTweens() {
    std::vector<Tween*> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Moving");
        auto* t = go->AddComponent<TweenPosition>();
        t->to = {1.0f, 2.0f, 3.0f};
        t->style = Tween::Style::PingPongLoop;
        t->easing = Tween::Easing::BackInOut;
        // Durations run from 0.5 s up to about 1.5 s (0.5 + 0.0001 × 9999), so the tweens drift
        // apart and don't all turn round in the same frame.
        t->duration = 0.5f + 0.0001f * static_cast<float>(i);
        tweens.push_back(t);
    }
    return tweens;
}

// One whole engine frame with the tweens as its only work.
void BM_FrameWith10000PlayingTweens(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine eng(Options());
    MakePlayingTweens();
    eng.Tick(kFrame);  // starts them
    for (auto _ : state) {
        eng.Tick(kFrame);
    }
    // Counts one item per tween per iteration, so the reported rate is tweens stepped per second.
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FrameWith10000PlayingTweens)->Unit(benchmark::kMicrosecond);

// The tweens' own step for one frame, without the engine's frame loop.
void BM_Step10000PlayingTweens(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine eng(Options());
    std::vector<Tween*> tweens = MakePlayingTweens();
    eng.Tick(kFrame);
    for (auto _ : state) {
        for (Tween* t : tweens) {
            t->ExecPlay(kFrame, false);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Step10000PlayingTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
