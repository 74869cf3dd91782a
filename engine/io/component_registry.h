#pragma once
// The component types that scene and template files may name, with their
// serialized fields. Each type registers once, at start-up:
//     registry.Add<GameManager>("GameManager");

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    const FieldList* fields;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Global();

    template <class T>
    void Add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        AddType(ComponentType{name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, &FieldsOf<T>()});
    }
    void AddType(ComponentType type);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ComponentType, std::less<>> byName_;
    std::map<std::type_index, std::string> byType_;
};

}  // namespace engine
