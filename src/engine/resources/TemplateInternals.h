#pragma once

// What the template registry, the field reader and the builder share
// (engine-internal).

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/resources/FieldReader.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateRegistry.h"

namespace engine {

namespace detail {
struct TemplateRegistryData {
    std::map<std::string, TemplateRegistry::Factory> factories;
    std::map<std::type_index, std::string> names;
    std::multimap<std::string, TemplateRegistry::HandlerEntry> handlers;
    TemplateRegistry::RectReader readRect;
};
// The process-wide registry.
TemplateRegistryData& Reg();
}  // namespace detail

struct FieldReader::Context {
    const Template* tmpl = nullptr;
    GameObject* root = nullptr;
    TemplateShared* shared = nullptr;
};

// State of one instantiation, shared by the template and the templates it
// nests.
struct TemplateShared {
    std::vector<std::function<void()>> resolvers;
    std::vector<GameObject*> staged;
    std::set<const Template*> active;
    std::vector<std::string> warnings;
    std::deque<FieldReader::Context> contexts;
};

}  // namespace engine
