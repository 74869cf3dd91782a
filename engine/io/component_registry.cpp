/*
 * Keeps component types in two maps, by name and by type index, where the second holds only the
 * name and a lookup by type goes on through the first. The returned pointers point into map nodes,
 * so they stay valid as more types are added.
 */
#include "engine/io/component_registry.h"

#include <stdexcept>

namespace engine {

void ComponentRegistry::AddType(ComponentType type) {
    auto existing = byName_.find(type.name);
    if (existing != byName_.end()) {
        if (existing->second.type == type.type) return;  // registering twice is harmless
        throw std::logic_error("two component types are registered as '" + type.name + "'");
    }
    byType_.emplace(type.type, type.name);
    // The name is copied first because the next line moves from type.
    const std::string name = type.name;
    byName_.emplace(name, std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_) names.push_back(name);
    return names;
}

}  // namespace engine
