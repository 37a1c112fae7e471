#pragma once

#include <filesystem>

#include "engine/All.h"

// One headless engine for a whole fuzzing run, quiet, with its settings in a
// folder of its own and resources under `assets`.
engine::Engine& FuzzEngine(const std::filesystem::path& assets = KESTO_ASSETS_DIR);

// Sends the engine's log lines nowhere: bad input logs on every run.
void DropLogLines();

// A folder of this process under the temporary folder, made on first use.
const std::filesystem::path& FuzzScratch();

// At exit the engine is left standing instead of destroyed: a game scene's
// teardown would reach statics of the game that are already gone.
void KeepFuzzEngineAtExit();
