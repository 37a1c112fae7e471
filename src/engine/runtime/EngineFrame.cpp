// The engine's construction and its frame put every tier of the engine
// together (the headless services, resources, audio, the UI's layout and
// pointer events), so they are defined here, above all of them.
#include "engine/core/Engine.h"

#include <algorithm>
#include <map>

#include "engine/core/EngineScopedState.h"
#include "engine/core/InputState.h"
#include "engine/core/Settings.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/EventSystem.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Headless.h"
#include "engine/scene/Audio.h"

namespace engine {

// ---- construction ----

Engine::Engine(EngineOptions options, Backend backend)
    : options_(std::move(options)),
      backend_(backend),
      headless_(std::make_unique<HeadlessBackend>()) {
    headless_->display.info = options_.headlessScreen;
    // A caller may supply only some services. The gaps are filled from the headless backend, which
    // this engine owns, so later code uses these pointers without null checks.
    Backend h = headless_->backend();
    if (backend_.clock == nullptr)
        backend_.clock = h.clock;
    if (backend_.display == nullptr)
        backend_.display = h.display;
    if (backend_.input == nullptr)
        backend_.input = h.input;
    if (backend_.renderer == nullptr)
        backend_.renderer = h.renderer;
    if (backend_.fonts == nullptr)
        backend_.fonts = h.fonts;
    if (backend_.audio == nullptr)
        backend_.audio = h.audio;
    if (backend_.links == nullptr)
        backend_.links = h.links;
    input_ = std::make_unique<InputState>();
    resources_ = std::make_unique<ResourceCache>(options_.assetsRoot);
    // A storage factory takes precedence over a settings file, and the default path is used when
    // neither is given.
    if (options_.settingsStorage) {
        settings_ = std::make_unique<SettingsStore>(options_.settingsStorage());
    } else {
        settings_ = std::make_unique<SettingsStore>(
            options_.settingsFile.empty() ? SettingsStore::DefaultPath() : options_.settingsFile);
    }
    // Has to follow the filling of the gaps above, because it dereferences the audio service.
    audio_ = std::make_unique<AudioSystem>(*backend_.audio);
    // The new engine stays current after construction. The one it displaces is remembered for the
    // destructor.
    previous_ = SwapCurrent(this);
    EngineScopedState::ResetAll();
}

Engine::~Engine() {
    Engine* saved = SwapCurrent(this);  // callbacks of the objects freed here see this engine
    mainThread_->Close();
    // Objects go first, while this engine is still current; the scoped state they may use is reset
    // after them.
    Clear();
    EngineScopedState::ResetAll();
    // If this engine was the current one, the engine before it takes over again. Otherwise the one
    // that was current is put back.
    SwapCurrent(saved == this ? previous_ : saved);
}

// ---- frames ----

void Engine::RunFrame() {
    double now = backend_.clock->Now();
    // A negative lastClock_ means that no frame has run yet. Clock readings of 10.0 and 10.5 give
    // steps of 0 and 0.5.
    float dt = lastClock_ < 0 ? 0.0f : static_cast<float>(now - lastClock_);
    lastClock_ = now;
    Tick(dt);
}

void Engine::Tick(float unscaledDeltaSeconds) {
    Engine* saved = SwapCurrent(this);
    // Negative steps count as zero, so time never runs backwards.
    Frame(std::max(0.0f, unscaledDeltaSeconds));
    SwapCurrent(saved);
}

void Engine::Tick(int frames, float unscaledDeltaSeconds) {
    for (int i = 0; i < frames; ++i) {
        Tick(unscaledDeltaSeconds);
    }
}

void Engine::Frame(float dt) {
    time_.unscaledDeltaTime = dt;
    // With timeScale 0.5 a step of 0.02 advances time by 0.01, while unscaledTime and realtime
    // advance by the full 0.02.
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    time_.realtime += dt;
    ++time_.frameCount;

    mainThread_->RunPending();
    // Layout runs before input so that pointer events meet up-to-date positions, and again before
    // rendering because updates may have changed it. The loop walks a copy, so changes to the
    // canvas list do not disturb it.
    for (Canvas* c : std::vector<Canvas*>(canvases_)) {
        c->UpdateLayout();
    }
    ProcessInput();
    RunStarts();
    RunUpdates(false);
    RunInvokes();
    RunUpdates(true);
    CheckTriggers();
    FlushDestroyed();
    // Closes the null slots, keeping the order. [A, null, B] becomes [A, B] and B's updateIndex_
    // changes to 1; the index must match the slot. This waits until the update passes are over, as
    // moving entries during one could skip or repeat a behaviour.
    if (holes_ > 0) {
        size_t j = 0;
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            if (Behaviour* b = behaviours_[i]) {
                b->updateIndex_ = j;
                behaviours_[j++] = b;
            }
        }
        behaviours_.resize(j);
        holes_ = 0;
    }
    for (Canvas* c : std::vector<Canvas*>(canvases_)) {
        c->UpdateLayout();
    }
    backend_.renderer->Render(*this);
}

void Engine::ProcessInput() {
    InputState& in = *input_;
    // These hold for one frame, unlike held and mouseHeld, which last until the release.
    in.mouseDown = in.mouseUp = false;
    in.down.clear();
    in.up.clear();
    // An ended touch stays visible for the frame in which it ended and is dropped at the start of
    // the next.
    std::erase_if(in.touches, [](const InputState::TouchState& t) { return t.ended; });
    for (auto& t : in.touches) {
        t.touch.phase = Input::TouchPhase::Stationary;
        t.touch.deltaPosition = {0, 0};
    }

    std::vector<InputEvent> events;
    backend_.input->Poll(events);
    // Injected events come after the polled ones and are delivered once.
    events.insert(events.end(), injected_.begin(), injected_.end());
    injected_.clear();

    EventSystem::RunPendingCancels();
    if (EventSystem* es = EventSystem::current()) {
        es->BeginFrame();
    }
    // Pointer handlers see one move per pointer and frame, the last before
    // its next press or release, carrying the frame's whole movement.
    std::vector<bool> superseded(events.size(), false);
    {
        std::map<int, InputEvent::Type> next;  // next pointer event, per pointer
        // Walking backwards makes the following event of the same pointer known. In Move1, Move2,
        // Down, Move3, Up only Move1 is superseded, since another move follows it directly.
        for (size_t i = events.size(); i-- > 0;) {
            const InputEvent& e = events[i];
            if (e.type != InputEvent::Type::PointerDown &&
                e.type != InputEvent::Type::PointerMove && e.type != InputEvent::Type::PointerUp) {
                continue;
            }
            auto it = next.find(e.pointerId);
            superseded[i] = e.type == InputEvent::Type::PointerMove && it != next.end() &&
                            it->second == InputEvent::Type::PointerMove;
            next[e.pointerId] = e.type;
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                // A repeated KeyDown for a key already held is not a new press. A key pressed and
                // released within one frame appears in both down and up, but not in held.
                if (!in.held.count(e.key)) {
                    in.down.insert(e.key);
                }
                in.held.insert(e.key);
                break;
            case InputEvent::Type::KeyUp:
                in.held.erase(e.key);
                in.up.insert(e.key);
                break;
            case InputEvent::Type::Quit:
                quitRequested_ = true;
                break;
            default:
                break;
        }
        if (e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
            e.type == InputEvent::Type::PointerUp) {
            if (e.pointerId == kMousePointerId) {
                in.mousePosition = e.position;
                if (e.type == InputEvent::Type::PointerDown) {
                    // A click that begins and ends within one frame leaves mouseDown and mouseUp
                    // both true and mouseHeld false.
                    in.mouseHeld = in.mouseDown = true;
                } else if (e.type == InputEvent::Type::PointerUp) {
                    in.mouseHeld = false;
                    in.mouseUp = true;
                }
            } else {
                // Ended touches are skipped because a finger id can come back in the same frame;
                // the new press then gets its own entry.
                auto it = std::find_if(in.touches.begin(), in.touches.end(), [&](const auto& t) {
                    return t.touch.fingerId == e.pointerId && !t.ended;
                });
                if (e.type == InputEvent::Type::PointerDown) {
                    InputState::TouchState ts;
                    ts.touch = {e.pointerId, e.position, {0, 0}, Input::TouchPhase::Began};
                    in.touches.push_back(ts);
                } else if (it != in.touches.end()) {
                    // Movement adds up over the frame: from 10 to 14 to 20 gives 4 + 6 = 10. The
                    // old position is needed for this, so it is overwritten afterwards.
                    it->touch.deltaPosition += e.position - it->touch.position;
                    it->touch.position = e.position;
                    // A release always shows as Ended, even in the frame of the press. A move
                    // leaves Began in place, so the start of a touch is not lost.
                    if (e.type == InputEvent::Type::PointerUp) {
                        it->touch.phase = Input::TouchPhase::Ended;
                        it->ended = true;
                    } else if (it->touch.phase != Input::TouchPhase::Began) {
                        it->touch.phase = Input::TouchPhase::Moved;
                    }
                }
            }
        }
        // Superseded moves have already updated the input state above; they are only kept from the
        // event system.
        if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp ||
            e.type == InputEvent::Type::Quit || superseded[i]) {
            continue;
        }
        EventSystem::RunPendingCancels();
        // Looked up again for each event, since a handler of an earlier one may have changed the
        // current event system.
        if (EventSystem* es = EventSystem::current()) {
            es->Process(e);
        }
    }
}

}  // namespace engine
