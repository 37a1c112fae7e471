#pragma once

#include <string>
#include <vector>

#include "engine/All.h"
#include "generator/ThingInfo.h"

class FocusableScript;
class LockScript;
class ThingScript;

// A door, drawer, lid or flap: moves its object between the closed and the
// open placement in a quarter of a second, shows its contents while open,
// stays shut while a lock is locked, closes an open neighbour of the same
// view, and opens and closes with the other members of its group.
class OpenableScript : public engine::Behaviour {
  public:
    // Open or opening and still closable, in the order they began to open.
    static std::vector<OpenableScript*> crntOpenables;
    // Moving.
    static std::vector<OpenableScript*> actionOpenables;

    static constexpr float kSpeed = 4;  // travel per second
    // Openables busy longer than this many seconds are let go (the touches
    // they hold back work again).
    static constexpr float kBusyLimit = 3;

    std::vector<LockScript*> Locks;
    ThingScript* thing = nullptr;
    const Generater2::ThingInfo::Openable* openable = nullptr;
    bool isOpen = false;
    float openValue = 0;
    engine::Vector3 orgPosition{0, 0, 0};
    engine::Vector3 orgRotation{0, 0, 0};
    std::vector<engine::Ref<ThingScript>> dependency;

    static bool IsBussy() { return !actionOpenables.empty(); }
    engine::Vector3 OpenPosition() const;
    engine::Vector3 OpenRotation() const;
    std::string Opened() const;
    bool CloseVisible() const;

    void Open(bool open);
    bool GroupOpen(bool open);
    bool Action(bool isItem);
    bool CanOpen() const;
    bool CanGroupOpen();
    bool FindGroupDependency(const ThingScript* sthing);
    bool IsInfluenceFocus(const FocusableScript* focus) const;
    bool IsGroupInfluenceFocus(const FocusableScript* focus);
    void AddDependency(ThingScript* obj);
    void RemoveDependency(ThingScript* obj);
    void AddLock(LockScript* ls);
    void DispDependency(bool disp);
    void CloseBrother();
    bool InAction() const { return openValue > 0 && openValue < 1; }
    bool IsOpen() const { return isOpen; }
    void UpdateStep(float tm);

    static void CloseExceptFocusable(FocusableScript* focus);
    static void CloseItem();
    static void AbortClose();
    // Counts in `busySeconds` (the caller's) how long openables have been
    // busy, and lets them go once that passes kBusyLimit.
    static void AbortWhenStuck(float& busySeconds, float dt);
    static void Clear();
    // The enabled openables, kept as they come and go.
    static const std::vector<OpenableScript*>& Enabled();

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  public:
    ~OpenableScript() override;
    // The openables of this one's group (itself when it has none).
    std::vector<OpenableScript*> GroupOpenables();

  private:
    void Listed(bool listed) override;
    void PreOpen();
    void PreClose();
    void PostOpen();
    void PostClose();
    std::string Sound(const char* key) const;
    bool HasSound(const char* key) const;
    void Leave();

    bool updating_ = false;
    bool started_ = false;
};
