/*
 * Keeps the process-wide tables that template loading and building look up by component type or
 * name.
 */
#include "engine/resources/TemplateRegistry.h"

#include "engine/resources/TemplateInternals.h"

namespace engine {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

namespace detail {

TemplateRegistryData& Reg() {
    // Created on first use, so registrations that run before main find it ready whatever the
    // initialization order.
    static TemplateRegistryData r;
    return r;
}

}  // namespace detail

using detail::Reg;

void TemplateRegistry::RegisterFactory(const std::string& typeName, Factory factory) {
    // Registering a name again replaces the earlier factory.
    Reg().factories[typeName] = std::move(factory);
}

bool TemplateRegistry::IsRegistered(const std::string& typeName) {
    return Reg().factories.count(typeName) > 0;
}

void TemplateRegistry::RegisterTypeName(std::type_index type, const std::string& name) {
    Reg().names[type] = name;
}

std::string TemplateRegistry::TypeNameOf(const Component& c) {
    auto& names = Reg().names;
    auto it = names.find(typeid(c));
    return it == names.end() ? std::string() : it->second;
}

void TemplateRegistry::SetRectReader(RectReader read) {
    Reg().readRect = std::move(read);
}

void TemplateRegistry::RegisterHandlerEntry(const std::string& name, HandlerEntry entry) {
    // Entries with the same name are all kept, so different component types can share a handler
    // name.
    Reg().handlers.emplace(name, std::move(entry));
}

}  // namespace engine
