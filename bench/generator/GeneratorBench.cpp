#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/Generater2.h"

namespace {

// The game's catalogue when there is one, else the complete test fixture;
// KESTO_BENCH_CATALOGUE names another file.
std::string CataloguePath() {
    if (const char* path = std::getenv("KESTO_BENCH_CATALOGUE")) {
        return path;
    }
    std::string game = std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json";
    if (std::filesystem::exists(game)) {
        return game;
    }
    return std::string(KESTO_SOURCE_DIR) + "/tests/generator/fixtures/room.json";
}

const std::string& CatalogueText() {
    static const std::string text = [] {
        std::ifstream in(CataloguePath(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    return text;
}

void Quiet() {
    Generater2::SetLogSink([](const std::string&) {});
}

// Text to indexed catalogue. Two texts that differ by a trailing blank take
// turns, so every load reads and indexes the whole catalogue.
void BM_LoadCatalogue(benchmark::State& state) {
    Quiet();
    const std::string texts[2] = {CatalogueText(), CatalogueText() + " "};
    size_t turn = 0;
    for (auto _ : state) {
        bool loaded = Generater2::LoadMaster(texts[turn]);
        benchmark::DoNotOptimize(loaded);
        Generater2::LogClear();
        turn ^= 1;
    }
    state.SetLabel(CataloguePath().substr(CataloguePath().rfind('/') + 1));
    state.counters["bytes"] = static_cast<double>(texts[0].size());
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMicrosecond);

// The room builder's case: the same text again before every room.
void BM_LoadCatalogueAgain(benchmark::State& state) {
    Quiet();
    const std::string& text = CatalogueText();
    for (auto _ : state) {
        bool loaded = Generater2::LoadMaster(text);
        benchmark::DoNotOptimize(loaded);
        Generater2::LogClear();
    }
}
BENCHMARK(BM_LoadCatalogueAgain)->Unit(benchmark::kMicrosecond);

// One room per iteration, each with the next seed, retries included; the
// median over the seeds is reported beside the mean.
void BM_GenerateRoom(benchmark::State& state) {
    Quiet();
    if (!Generater2::LoadMaster(CatalogueText())) {
        state.SkipWithError(Generater2::LastError().c_str());
        return;
    }
    const int32_t level = static_cast<int32_t>(state.range(0));
    std::vector<double> times;
    int32_t seed = 0;
    int64_t retries = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Kesto::Util::JsonNode room = Generater2::MakeRoomDictionary(level, seed);
        auto end = std::chrono::steady_clock::now();
        if (!room) {
            state.SkipWithError(Generater2::LastError().c_str());
            return;
        }
        retries += room->asObject().get("Seed")->asInt32() - seed;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        seed += 1;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
    state.counters["retries"] = static_cast<double>(retries) / static_cast<double>(times.size());
}
BENCHMARK(BM_GenerateRoom)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
