#pragma once

#include <functional>

// Hands work from any thread to the engine's main thread, where it runs at
// the start of a later frame in posting order. This is the executor the ad
// services use for their callbacks before touching game state.
namespace MainThread {

void Post(std::function<void()> fn);
// Runs what has been posted so far (the frame step calls this); returns the
// number of calls run.
int RunPending();
// Drops everything still waiting (a new engine starts clean).
void Clear();

}  // namespace MainThread

// Makes sure something runs MainThread::RunPending once per frame in the
// current engine (a hidden object, created on first use).
void EnsureMainThreadPump();
