#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

// A small hand-over cache in front of the engine's resources: a loader puts
// an asset (or nothing, when loading failed) under its path, and the caller
// takes it and drops the entry. The assets themselves stay with the engine,
// which frees them once nothing holds them.
class ResourceManager {
  public:
    // Loads `path` as a T now and stores the result (null on failure) under
    // `path`, replacing an older entry.
    template <class T = engine::Template>
    static void LoadImmediate(std::string_view path) {
        std::shared_ptr<engine::Asset> asset = engine::Resources::Load<T>(path);
        resources()[std::string(path)] = std::move(asset);
    }
    // Whether an entry (a loaded asset or a failed load) exists.
    static bool IsDone(std::string_view path);
    // The stored asset, null when absent or when loading failed.
    static std::shared_ptr<engine::Asset> GetAsset(std::string_view path);
    // Removes the entry; the asset is left to the engine.
    static void Unload(std::string_view path);

  private:
    static std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>>& resources();
};
