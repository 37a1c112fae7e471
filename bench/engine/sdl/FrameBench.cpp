// Frame time of the SDL backend: a room of 300 lit primitives under 50 UI
// elements at 720 x 1280, drawn by Mesa's software renderer in a virtual X
// display (the program starts one with xvfb-run when it is not already in
// one), with each way of smoothing edges, and with the colour-vision filter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/sdl/VirtualDisplay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "engine/math/ColourFilter.h"
#include "engine/scene/Rendering.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlBackend.h"

namespace {

// Counts for the whole scene, not for the filler alone. The fixed pieces come first and loops fill
// up to these totals: 10 room pieces leave 290 things for the shelves, and 24 slots with one panel
// leave 25 labels.
constexpr int kObjects = 300;
constexpr int kUiElements = 50;

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Create takes no engine argument, so an Engine must already exist when this runs; BenchRoom::Open
// makes it before it calls BuildRoom. The material is shared, not copied, so the 300 objects use
// just eight materials between them.
engine::MeshRenderer* AddMesh(engine::PrimitiveMesh shape, Vector3 position, Vector3 scale,
                              const std::shared_ptr<engine::Material>& material) {
    GameObject* go = GameObject::Create("Thing");
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = shape;
    r->materials = {material};
    return r;
}

// A room like the game's: floor, walls and ceiling, shelves of things along
// the walls, a table with items, a lamp.
int BuildRoom(engine::Engine& engine) {
    engine.renderSettings.ambientLight = Color{0.42f, 0.40f, 0.38f, 1};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 1.5f, -3.2f});
    cam->transform().SetLocalEulerAngles({12, 0, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 70;
    camera->backgroundColor = Color{0.1f, 0.09f, 0.08f, 1};

    // The single lamp reaches the whole room: from (0, 2.6, 0) to a floor corner at (3, 0, 3) is
    // about 5 units, well inside its range of 9.
    GameObject* lamp = GameObject::Create("Light");
    lamp->transform().SetLocalPosition({0, 2.6f, 0});
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Point;
    light->color = Color{1, 0.9f, 0.78f, 1};
    light->intensity = 1.1f;
    light->range = 9;

    std::vector<std::shared_ptr<engine::Material>> materials;
    const Color palette[] = {{0.76f, 0.6f, 0.42f, 1},  {0.55f, 0.35f, 0.22f, 1},
                             {0.85f, 0.82f, 0.74f, 1}, {0.3f, 0.45f, 0.6f, 1},
                             {0.7f, 0.3f, 0.25f, 1},   {0.35f, 0.55f, 0.35f, 1},
                             {0.9f, 0.75f, 0.3f, 1},   {0.5f, 0.5f, 0.55f, 1}};
    for (const Color& c : palette) {
        materials.push_back(std::make_shared<engine::Material>("Bench", c));
    }
    int count = 0;
    // Every mesh has to be added through this lambda, because the shelf loop below stops on its
    // count. The material number wraps at the palette's size, so an index past the end picks an
    // earlier colour.
    auto add = [&](engine::PrimitiveMesh shape, Vector3 p, Vector3 s, int material) {
        AddMesh(shape, p, s, materials[static_cast<size_t>(material) % materials.size()]);
        ++count;
    };
    using engine::PrimitiveMesh;
    add(PrimitiveMesh::Box, {0, -0.05f, 0}, {6, 0.1f, 6}, 1);    // floor
    add(PrimitiveMesh::Box, {0, 3.05f, 0}, {6, 0.1f, 6}, 2);     // ceiling
    // Only three sides get a wall. The side towards negative z stays open, since the camera stands
    // just beyond the floor's edge, at z = -3.2.
    add(PrimitiveMesh::Box, {0, 1.5f, 3.05f}, {6, 3, 0.1f}, 2);  // walls
    add(PrimitiveMesh::Box, {-3.05f, 1.5f, 0}, {0.1f, 3, 6}, 2);
    add(PrimitiveMesh::Box, {3.05f, 1.5f, 0}, {0.1f, 3, 6}, 2);
    add(PrimitiveMesh::Box, {0, 0.75f, 0.6f}, {1.6f, 0.08f, 0.9f}, 0);  // table
    // The low bit of leg picks the side in x and the high bit the one in z: leg 2 stands at x =
    // -0.7, z = 0.95.
    for (int leg = 0; leg < 4; ++leg) {
        add(PrimitiveMesh::Cylinder, {leg % 2 ? 0.7f : -0.7f, 0.37f, leg / 2 ? 0.95f : 0.25f},
            {0.06f, 0.74f, 0.06f}, 1);
    }
    // Shelves with rows of things on the back and side walls.
    int i = 0;
    // Things are dealt to the back, left and right walls in turn, so three successive values of i
    // share a slot. A wall has 16 columns by 6 rows, 96 places, and slots beyond that wrap round:
    // i = 288 gives slot 96, which is column 0 of row 0 again.
    while (count < kObjects) {
        const int wall = i % 3;
        const int slot = i / 3;
        const float u = -2.6f + static_cast<float>(slot % 16) * 0.34f;
        const float h = 0.4f + static_cast<float>((slot / 16) % 6) * 0.42f;
        Vector3 p = wall == 0   ? Vector3{u, h, 2.8f}
                    : wall == 1 ? Vector3{-2.8f, h, u}
                                : Vector3{2.8f, h, u};
        // The test for 5 comes first, so slot 15 is a sphere although it also divides by 3; slot 3
        // is a cylinder and slot 1 a box.
        const auto shape = slot % 5 == 0   ? PrimitiveMesh::Sphere
                           : slot % 3 == 0 ? PrimitiveMesh::Cylinder
                                           : PrimitiveMesh::Box;
        // Shelf things use materials 3 to 7, leaving 0 to 2 to the room and table. Five colours
        // against three walls share no factor, so each wall gets all five.
        add(shape, p, {0.22f, 0.26f, 0.22f}, 3 + i % 5);
        ++i;
    }
    return count;
}

// Returns the number of elements placed under the canvas; the canvas object itself is not counted.
int BuildUi() {
    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    // Sizes and positions below are in units of the 720 x 1280 reference, which the scaler fits to
    // the real window.
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    int count = 0;
    auto place = [](GameObject* go, Vector2 anchor, Vector2 size, Vector2 at) {
        auto* rt = go->GetComponent<engine::RectTransform>();
        // With both anchors at one point the size delta is the element's own size, not a
        // difference from its parent's.
        rt->SetAnchors(anchor, anchor);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
    };
    // A bar of 24 item slots, two rows along the bottom.
    for (int s = 0; s < 24; ++s) {
        GameObject* slot = GameObject::CreateUI("Slot", &root->transform());
        auto* image = slot->AddComponent<engine::Image>();
        image->color = Color{0.15f, 0.13f, 0.12f, 0.8f};
        // Twelve slots a row, 56 apart, so 52-wide slots keep a gap of 4: slot 13 is in column 1
        // of the second row, at (92, 98).
        place(slot, {0, 0}, {52, 52},
              {36 + static_cast<float>(s % 12) * 56.0f, 40 + static_cast<float>(s / 12) * 58.0f});
        ++count;
    }
    GameObject* panel = GameObject::CreateUI("Panel", &root->transform());
    panel->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0.45f};
    place(panel, {0.5f, 1}, {720, 120}, {0, -60});
    ++count;
    const char* words[] = {"Level 12", "残り時間 4:32", "Hint ×3",   "ヒント",
                           "Drawer",   "引き出し",      "Code 4721", "鍵を使う"};
    while (count < kUiElements) {
        GameObject* label = GameObject::CreateUI("Label", &root->transform());
        auto* text = label->AddComponent<engine::Text>();
        // The 25 is the 24 slots plus the panel counted so far. It must change with them: a
        // smaller count would make n negative and index words before its start.
        const int n = count - 25;
        text->text = words[n % 8];
        // Three sizes (22, 28, 34) against eight words share no factor, so all 24 pairs of word
        // and size appear before n = 24 repeats the first. Latin and Japanese text are both drawn.
        text->fontSize = 22 + (n % 3) * 6;
        text->color = Color{1, 0.95f, 0.85f, 1};
        place(label, {0, 1}, {220, 40},
              {120 + static_cast<float>(n % 3) * 230.0f, -170 - static_cast<float>(n / 3) * 48.0f});
        ++count;
    }
    return count;
}

// The benchmark room in an open window.
struct BenchRoom {
    // Declared before the engine, so it is destroyed after it: the engine is built on this backend
    // and must go first.
    engine::sdl::SdlBackend backend{[](bool, const std::string&) {}};
    std::unique_ptr<engine::Engine> engine;
    int objects = 0;
    int ui = 0;

    // On failure the backend fills in the error and the engine stays null, so Frame may be called
    // only after this has returned true.
    bool Open(engine::sdl::Antialiasing mode, std::string* error) {
        engine::sdl::SdlBackendOptions options;
        // Without vsync a frame's time is its work, not the wait for a display refresh.
        options.window.vsync = false;
        options.antialiasing = mode;
        options.audio = false;
        if (!backend.Open(options, error)) {
            return false;
        }
        engine::EngineOptions eo;
        eo.assetsRoot = KESTO_ASSETS_DIR;
        engine = std::make_unique<engine::Engine>(eo, backend.backend());
        objects = BuildRoom(*engine);
        ui = BuildUi();
        // Unmeasured frames, so that first-use costs such as shader compilation stay out of the
        // results.
        for (int warm = 0; warm < 30; ++warm) {
            Frame();
        }
        return true;
    }
    // Milliseconds of one frame, drawn and shown (not copied from the frame
    // before, though the room stands still).
    double Frame() {
        // Wall time rather than the main thread's CPU, so waiting for the rasteriser's threads
        // counts too.
        const auto t0 = std::chrono::steady_clock::now();
        backend.gl().DrawAfresh();
        engine->Tick(1.0f / 60.0f);
        backend.Present();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    }
};

// Sorts its own copy and takes the element at the rounded-down index, without interpolating: of
// 300 frames, q = 0.5 gives index 149 and q = 0.9 index 269. q must lie between 0 and 1. The empty
// case is caught because size() - 1 would wrap round.
double Quantile(std::vector<double> frames, double q) {
    std::sort(frames.begin(), frames.end());
    return frames.empty() ? 0.0 : frames[static_cast<size_t>(q * (frames.size() - 1))];
}

void BM_RoomFrame(benchmark::State& state) {
    BenchRoom room;
    std::string error;
    // The argument is cast straight to the enum, so the registered range 0 to 3 has to match the
    // enumerators' values. Opening and warming up happen before the timed loop.
    if (!room.Open(static_cast<engine::sdl::Antialiasing>(state.range(0)), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        frames.push_back(room.Frame());
    }
    auto& backend = room.backend;
    state.counters["median_ms"] = Quantile(frames, 0.5);
    state.counters["p90_ms"] = Quantile(frames, 0.9);
    state.counters["objects"] = room.objects;
    state.counters["ui"] = room.ui;
    // Read back from the renderer rather than from the argument, since with 0 the backend chooses
    // the mode itself.
    state.counters["samples"] = backend.gl().samples();
    state.counters["filter"] = backend.gl().antialiasing() == engine::sdl::Antialiasing::EdgeFilter;
    const auto& stats = backend.renderer().stats();
    state.counters["meshes_drawn"] = stats.meshes;
    state.counters["ui_commands"] = stats.uiCommands;
    state.SetLabel(backend.gl().driverDescription());
}
// Arguments: 0 auto (the edge filter on a software renderer), 1 4x
// multisampling, 2 the edge filter, 3 none.
BENCHMARK(BM_RoomFrame)
    ->ArgName("aa")
    ->DenseRange(0, 3)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// What the colour-vision filter adds: frames with and without it taken in
// turn in the same window, so both see the same machine load.
void BM_ColourFilterCost(benchmark::State& state) {
    BenchRoom room;
    std::string error;
    if (!room.Open(static_cast<engine::sdl::Antialiasing>(state.range(0)), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const engine::ColourFilter filter{engine::ColourDeficiency::Deuteranopia, 0.7f};
    std::vector<double> plain;
    std::vector<double> filtered;
    // Each iteration draws two frames, so the benchmark's own time column is the sum of both. The
    // filter's cost is in the counters: medians of 10 ms without and 12 ms with give a ratio of
    // 1.2.
    for (auto _ : state) {
        room.engine->renderSettings.colourFilter = {};
        plain.push_back(room.Frame());
        room.engine->renderSettings.colourFilter = filter;
        filtered.push_back(room.Frame());
    }
    const double without = Quantile(plain, 0.5);
    const double with = Quantile(filtered, 0.5);
    state.counters["without_ms"] = without;
    state.counters["with_ms"] = with;
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.SetLabel(room.backend.gl().driverDescription());
}
// Arguments as for BM_RoomFrame.
BENCHMARK(BM_ColourFilterCost)
    ->ArgName("aa")
    ->DenseRange(0, 3)
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Comes before Initialize, which removes the flags it recognises from argv; a start under
    // xvfb-run needs the whole command line.
    bench::EnsureVirtualDisplay(argc, argv);
    engine::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
