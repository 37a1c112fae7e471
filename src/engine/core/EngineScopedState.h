#pragma once

namespace engine {

// Class-wide state that belongs to the engine it was made in (the lists of
// open things, a focus chain's view, a service's fields): a class registers
// the function that resets it, and every engine runs those functions when it
// is made and again when it is destroyed, after its objects are gone. So one
// engine's state never reaches the next, and no test fixture has to
// remember to clear it.
class EngineScopedState {
  public:
    // Registers `reset` once (a second call with it changes nothing); true,
    // for use in a namespace-scope initialiser.
    static bool Register(void (*reset)());
    // Runs every registered reset (the engine's construction and teardown).
    static void ResetAll();
};

}  // namespace engine
