/*
 * Looks up and drops entries in one process-wide map, created on first use. A failed load is an
 * entry holding null, so IsDone can be true while GetAsset returns null; an absent path is simply
 * ignored by Unload.
 */
#include "ui/screens/ResourceManager.h"

std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>>& ResourceManager::resources() {
    static std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>> map;
    return map;
}

bool ResourceManager::IsDone(std::string_view path) {
    return resources().find(path) != resources().end();
}

std::shared_ptr<engine::Asset> ResourceManager::GetAsset(std::string_view path) {
    auto it = resources().find(path);
    return it == resources().end() ? nullptr : it->second;
}

void ResourceManager::Unload(std::string_view path) {
    auto it = resources().find(path);
    if (it != resources().end()) {
        resources().erase(it);
    }
}
