#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/All.h"

class GetableScript;
class LockScript;
class ThingScript;

// The press and the release of a tap at `p` (pointer 0).
std::array<engine::InputEvent, 2> TapEvents(engine::Vector2 p);

// Plays the level the way a person would: it looks at the screen (what the
// cameras show, where things are) and at the room dictionary (the solution),
// and acts only by taps and drags at screen positions, which go through the
// engine's pointer input like a finger's. It opens, takes, selects, works
// each lock in the order the chain asks for, walks to the exit and takes a
// hint when it gets stuck. At the end it prints one line and reports an exit
// code: 0 escaped, 1 anything else.
class Autoplayer : public engine::Behaviour {
  public:
    std::function<void(int code)> onFinished;
    // Ends the run when the level is over; off when a caller goes on after it.
    bool quitWhenDone = true;
    // Gives up after this many taps without a change of the game's state.
    int stuckTaps = 160;
    // Taps without a change before it asks for a hint.
    int hintAfter = 40;

    int taps() const { return taps_; }
    int hints() const { return hints_; }
    const std::string& result() const { return result_; }
    bool done() const { return done_; }

  protected:
    void Update() override;

  private:
    void Decide();
    void Trace(const std::string& what) const;
    bool Idle() const;
    void Finish(bool escaped, const std::string& why);

    // Input.
    void Tap(engine::Vector2 p);
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps);
    bool TapUI(engine::GameObject* go);
    bool TapObject(engine::GameObject& go);
    bool TapSlotOf(GetableScript* item);
    bool TapBack();

    // Reaching things.
    bool Work(ThingScript* lock);
    bool WorkDial(LockScript& ls);
    bool Fetch(const std::string& name, int count);
    bool Reach(GetableScript* item);
    bool TapThing(ThingScript* t, engine::GameObject* part = nullptr);
    bool Turn(const engine::Vector3& towards);
    bool VisiblePoint(engine::GameObject& go, engine::Vector2& out) const;
    GetableScript* HeldItem(const std::string& name) const;
    engine::GameObject* Child(engine::GameObject& root, const std::string& name) const;
    std::string Signature() const;

    struct Pending {
        engine::InputEvent event;
    };
    std::deque<Pending> pending_;
    int wait_ = 0;
    int taps_ = 0;
    int hints_ = 0;
    int sinceChange_ = 0;
    int framesWaiting_ = 0;
    std::string lastSignature_;
    std::string stuckAt_;
    std::string budgetFor_;
    int budgetStart_ = 0;
    engine::Vector3 lastCamPos_{0, 0, 0};
    engine::Vector3 lastCamDir_{0, 0, 0};
    std::string result_;
    bool done_ = false;
    bool levelStarted_ = false;
    bool turnPending_ = false;
    const engine::GameObject* blindTapped_ = nullptr;
    int turnFrom_ = 0;
};
