#include <benchmark/benchmark.h>

#include "engine/All.h"

using namespace engine;

namespace {

// A component that moves its object a little every frame, as game scripts do.
class Spinner : public Behaviour {
  public:
    float speed = 30;

  protected:
    void Update() override {
        Transform& t = transform();
        t.SetLocalRotation(t.localRotation() * Math::Euler(0, speed * Time::deltaTime(), 0));
    }
};

// 1000 objects: 100 groups of a parent and 9 children, each with a Spinner,
// a box collider and a mesh renderer; a main camera. One frame = the engine
// frame (Start/Update/LateUpdate, triggers, destroy flush, canvas layout),
// reading every world position, and one ray cast from the camera.
void BM_Frame1000Objects(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 5, -60});
    Camera* camera = cam->AddComponent<Camera>();
    auto material = std::make_shared<Material>("DefaultMaterial");
    std::vector<Transform*> all;
    for (int g = 0; g < 100; ++g) {
        GameObject* parent = GameObject::Create("Group");
        parent->transform().SetPosition(
            {static_cast<float>(g % 10) * 4 - 18, 0, static_cast<float>(g / 10) * 4});
        for (int c = 0; c < 10; ++c) {
            GameObject* go = c == 0 ? parent : GameObject::Create("Part", &parent->transform());
            if (c > 0) {
                go->transform().SetLocalPosition(
                    {static_cast<float>(c % 3) - 1, static_cast<float>(c / 3), 0});
                go->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
            }
            go->AddComponent<Spinner>()->speed = static_cast<float>(10 + c);
            go->AddComponent<BoxCollider>();
            go->AddComponent<MeshRenderer>()->materials.push_back(material);
            all.push_back(&go->transform());
        }
    }
    engine.Tick();
    Ray ray = camera->ScreenPointToRay({640, 360});
    float sink = 0;
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        for (Transform* t : all) {
            sink += t->position().x;
        }
        RaycastHit hit;
        if (Physics::Raycast(ray, hit)) {
            sink += hit.distance;
        }
    }
    benchmark::DoNotOptimize(sink);
    Log::SetQuiet(false);
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMillisecond);

// The parts on their own.
void BM_Raycast1000Boxes(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->transform().SetPosition(
            {static_cast<float>(i % 32) * 2, static_cast<float>(i / 32) * 2, 10});
        go->AddComponent<BoxCollider>();
    }
    Ray ray({31, 31, -10}, {0, 0, 1});
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
    }
}
BENCHMARK(BM_Raycast1000Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace
