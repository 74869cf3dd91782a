#pragma once
// What a button or slider calls: methods of components, bound in scene files
//     "onClick": [{"target": {"ref": "start"}, "component": "UIStartController", "method": "btnHide_Click"}]
// and listeners that code adds.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"

namespace engine {

class UIEvent {
public:
    struct Binding {
        Ref<SceneObject> target;
        const ComponentType* type = nullptr;
        const MethodInfo* method = nullptr;
    };

    void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
    void Invoke(World& world, float value = 0) const;
    const std::vector<Binding>& Bindings() const { return bindings_; }
    std::vector<Binding>& MutableBindings() { return bindings_; }

private:
    std::vector<Binding> bindings_;
    std::vector<std::function<void(float)>> listeners_;
};

template <>
struct FieldCodec<UIEvent> {
    static constexpr const char* kName = "event";
    static bool Read(const JsonNode& n, UIEvent& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const UIEvent&) { w.BeginArray().EndArray(); }
};

}  // namespace engine
