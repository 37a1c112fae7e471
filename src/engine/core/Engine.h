#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/ColourFilter.h"
#include "engine/math/Math.h"
#include "engine/platform/Backend.h"

namespace engine {

class AudioSystem;
class Behaviour;
class Camera;
class Canvas;
class Collider;
class EventSystem;
struct HeadlessBackend;
class Light;
class Renderer;
class ResourceCache;
class SettingsStorage;
class SettingsStore;

struct EngineOptions {
    // Folder that resource paths are resolved in (see engine/Resources.h).
    std::filesystem::path assetsRoot = "assets";
    // Settings file; empty = the user's configuration folder
    // (SettingsStore::DefaultPath). Tests and tools that write settings
    // point it at a folder of their own.
    std::filesystem::path settingsFile;
    // When set, the settings are kept in the storage it makes instead (the
    // browser's storage; memory only for a run that must not keep any).
    std::function<std::unique_ptr<SettingsStorage>()> settingsStorage;
    // "ja", "en", ...; empty = from the environment (LC_ALL, LC_MESSAGES, LANG).
    std::string language;
    // Screen of the headless display (ignored when a display is given).
    ScreenInfo headlessScreen;
};

// Scene-wide lighting, and the colour filter over the finished frame.
struct RenderSettings {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};  // ambient sky colour
    float ambientIntensity = 1;
    float reflectionIntensity = 1;
    // Applied to the whole finished frame, 3D and UI alike.
    ColourFilter colourFilter;
};

// The running engine: owns the scene's objects and the subsystems and runs
// frames. One engine is current at a time (the last one constructed, until
// it is destroyed); the static facades (Time, Physics, Resources, ...) and
// GameObject::Create talk to it.
//
// A frame, in order:
//  1. time advances (scaled and unscaled frame time); work posted to the
//     main thread since the last frame runs;
//  2. canvases lay out; input events are read and pointer events dispatched;
//  3. Start for components that have not started, then Update;
//  4. delayed calls that are due (Behaviour::Invoke);
//  5. LateUpdate;
//  6. trigger overlaps are checked (OnTriggerEnter / OnTriggerExit);
//  7. objects destroyed during the frame are freed (children with parents);
//  8. canvases lay out again and the renderer draws.
// Making an engine and running its frame draw on every tier of the engine
// (the headless services, resources, audio, the UI's layout and pointer
// events), so they are defined above them all, in
// engine/runtime/EngineFrame.cpp; what objects and components need of the
// engine is defined here in the core.
class Engine {
  public:
    explicit Engine(EngineOptions options = {}, Backend backend = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    // One frame, its length taken from the backend clock.
    void RunFrame();
    // One frame of exactly `unscaledDeltaSeconds` (tests and scripted runs).
    void Tick(float unscaledDeltaSeconds = 1.0f / 60.0f);
    void Tick(int frames, float unscaledDeltaSeconds);
    // Set by Application::Quit or a Quit input event.
    bool quitRequested() const { return quitRequested_; }

    // Destroys every object at once (lifecycle calls included).
    void Clear();

    const std::vector<Transform*>& roots() const { return roots_; }
    const EngineOptions& options() const { return options_; }
    Backend& backend() { return backend_; }
    // The built-in headless services (used for every service the given
    // backend left null), for tests to inspect.
    HeadlessBackend& headless() { return *headless_; }

    RenderSettings renderSettings;

    // Live, enabled parts of the scene in the order they were enabled; what
    // a renderer and the queries walk.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }

    ResourceCache& resources() { return *resources_; }
    SettingsStore& settings() { return *settings_; }
    AudioSystem& audio() { return *audio_; }

    // Work posted from any thread, run at the start of the next frame.
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return mainThread_; }

    // Pushes an input event to be handled in the next frame's input step.
    // A relay, when set, may take the event instead and feed it back through
    // the platform's own input (the browser's touch events): it returns
    // whether it did.
    void InjectInput(const InputEvent& e) {
        if (!inputRelay || !inputRelay(e)) {
            injected_.push_back(e);
        }
    }
    std::function<bool(const InputEvent&)> inputRelay;

    // Time state (read through engine::Time).
    struct TimeState {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float timeScale = 1;
        double time = 0;
        double unscaledTime = 0;
        double realtime = 0;
        int frameCount = 0;
    };
    TimeState& timeState() { return time_; }

  private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class Camera;
    friend class Light;
    friend class Renderer;
    friend class Canvas;
    friend class Collider;
    friend class Input;
    friend class Application;
    friend class Physics;
    friend class EventSystem;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    struct Invocation {
        Ref<Behaviour> owner;
        bool owned = true;
        std::function<void()> fn;
        double due = 0;
        float repeat = 0;
        uint64_t seq = 0;
        int frame = 0;
        std::shared_ptr<bool> live = std::make_shared<bool>(true);
    };
    struct TriggerPair {
        Ref<Collider> trigger;
        Ref<Collider> other;
        bool seen = false;
    };
    struct InputState;

    // Makes `engine` current (null: none) and returns the one that was.
    static Engine* SwapCurrent(Engine* engine);
    void Frame(float unscaledDelta);
    void ProcessInput();
    void RunStarts();
    void RunUpdates(bool late);
    void RunInvokes();
    void CheckTriggers();
    void FlushDestroyed();
    void FreeObject(GameObject* go);
    void FreeComponent(Component* c);
    void AddRoot(Transform* t, int index = -1);
    void RemoveRoot(Transform* t);

    GameObject* NewObject(std::string name);
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    // Runs the lifecycle calls a change of state calls for.
    void Refresh(Behaviour* b);
    void ListEnabled(Behaviour* b, bool enabled);
    void MarkDestroying(GameObject* go);
    // OnDisable if it was enabled, then OnDestroy once; false when one of
    // them destroyed the behaviour.
    bool EndBehaviour(const Ref<Behaviour>& ref);
    void DestroyCallbacks(GameObject* go);
    void Release(GameObject* go);
    void Schedule(Ref<Object> target, Ref<Behaviour> owner, std::function<void()> fn, float delay,
                  float repeat);
    // For the listed kinds (cameras, lights, ...): in or out of their list.
    template <class T>
    static void List(std::vector<T*>& list, T* item, bool listed) {
        if (listed) {
            list.push_back(item);
        } else {
            std::erase(list, item);
        }
    }

    EngineOptions options_;
    Backend backend_;
    std::unique_ptr<HeadlessBackend> headless_;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
    std::string languageOverride_;
    TimeState time_;
    double lastClock_ = -1;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<Canvas*> canvases_;
    std::vector<Collider*> colliders_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Invocation> invocations_;
    std::vector<Invocation> running_;
    size_t holes_ = 0;
    std::vector<TriggerPair> triggerPairs_;
    std::vector<InputEvent> injected_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<ResourceCache> resources_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<AudioSystem> audio_;
    std::shared_ptr<MainThreadQueue> mainThread_ = std::make_shared<MainThreadQueue>();
    uint64_t invocationSeq_ = 0;
};

// Every component of type T on objects of the current engine (active ones
// only unless `includeInactive`), in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Transform* root : Engine::current().roots()) {
        for (T* c : root->gameObject().GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(c);
        }
    }
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Transform* root : Engine::current().roots()) {
        if (T* c = root->gameObject().GetComponentInChildren<T>(includeInactive)) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace engine
