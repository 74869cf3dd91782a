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

// A method a scene file may bind a button or slider to: no argument, or one float.
struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;          // set for methods without argument
    std::function<void(Component&, float)> callFloat;  // set for methods taking a float
};

template <class T>
class MethodTable {
public:
    explicit MethodTable(std::map<std::string, MethodInfo, std::less<>>& methods) : methods_(methods) {}
    void Add(const std::string& name, void (T::*method)()) {
        methods_[name] = {name, [method](Component& c) { (static_cast<T&>(c).*method)(); }, nullptr};
    }
    void Add(const std::string& name, void (T::*method)(float)) {
        methods_[name] = {name, nullptr, [method](Component& c, float v) { (static_cast<T&>(c).*method)(v); }};
    }

private:
    std::map<std::string, MethodInfo, std::less<>>& methods_;
};

template <class T>
concept DescribesMethods = requires(MethodTable<T>& m) { T::DescribeMethods(m); };

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    const FieldList* fields;
    std::function<Component*(SceneObject&)> find;  // the component of this type on an object
    std::map<std::string, MethodInfo, std::less<>> methods;
    const MethodInfo* FindMethod(std::string_view method) const {
        auto it = methods.find(method);
        return it == methods.end() ? nullptr : &it->second;
    }
};

// Component types by name. A session reads its scenes with one the host
// hands it (SessionOptions::components); the game's is GameComponentTypes.
class ComponentRegistry {
public:

    template <class T>
    void Add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType type{name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, &FieldsOf<T>(),
                           [](SceneObject& o) -> Component* { return o.GetComponent<T>(); }, {}};
        if constexpr (DescribesMethods<T>) {
            MethodTable<T> table(type.methods);
            T::DescribeMethods(table);
        }
        AddType(std::move(type));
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
